#include <QtTest>

#include "widgets/windowfont.h"

#include <QFontDatabase>
#include <QFontInfo>

class TestWindowFont : public QObject {
    Q_OBJECT

private slots:
    // A design family that is not installed is drawn in its stand-in of the same
    // metrics; any other family is left as asked. Always at the asked pixel size.
    void drawnIn_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("drawnIn");
        QTest::newRow("System") << "System" << 13 << "Liberation Sans";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << 11 << "Liberation Sans";
        QTest::newRow("Arial") << "Arial" << 21 << "Liberation Sans";
        QTest::newRow("MS Serif") << "MS Serif" << 13 << "Liberation Serif";
        QTest::newRow("Times New Roman") << "Times New Roman" << 13 << "Liberation Serif";
        QTest::newRow("not a design family") << "Liberation Mono" << 12 << "Liberation Mono";
    }
    void drawnIn()
    {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(QString, drawnIn);
        if (family != drawnIn && QFontDatabase::families().contains(family, Qt::CaseInsensitive))
            QSKIP("the design family is installed on this machine");
        const QFontInfo info(windowFont(family, pixels));
        QCOMPARE(info.family(), drawnIn);
        QCOMPARE(info.pixelSize(), pixels);
    }
};

QTEST_MAIN(TestWindowFont)
#include "tst_windowfont.moc"
