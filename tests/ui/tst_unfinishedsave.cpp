#include "uitest.h"

#include "fixtures.h"
#include "desktop/errorboundary.h"

#include "sheet/registrationsheet.h"
#include "widgets/lyricpadedit.h"
#include "mainwindow/unfinishedsave.h"

#include "core/fileplace.h"
#include "core/keptcopies.h"

#include <QComboBox>
#include <QPushButton>

#include <sys/stat.h>

namespace KeptCopies = FileWrite::KeptCopies;

// What a save that wrote over the file in place and did not finish leaves:
// the copy of the old bytes, and the file holding what the save got to write.
static bool cutOffSave(const QString &file, const QByteArray &old, const QByteArray &mixed)
{
    const std::string name = QFile::encodeName(file).toStdString();
    std::string copyPath;
    struct stat st {};
    const std::optional<FileWrite::FilePlace> place = FileWrite::FilePlace::find(name);
    return Fixture::write(file, old) && place && ::stat(name.c_str(), &st) == 0
           && KeptCopies::Keeping::make(*place, st, old.toStdString(), copyPath) && Fixture::write(file, mixed);
}

static QString question(const QString &file)
{
    return "A save of \u2068" + file + "\u2069 did not finish. Put the file back as it was before?";
}

static QStringList titles()
{
    QStringList list;
    for (int i = 0; i < LSheet->Judul->count(); ++i)
        list << LSheet->Judul->itemText(i);
    return list;
}

class TestUnfinishedSave : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir; // a fresh folder for each case, the state folder in it

    void show(const QString &file)
    {
        RegSheet->AppendRecord("Song", QFile::encodeName(file).toStdString());
        LSheet->FormActivate();
        LSheet->Judul->setFocus();
        LSheet->Judul->setCurrentIndex(-1);
        QTest::keyClick(LSheet->Judul, Qt::Key_Down);
        QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton);
    }
    // The boxes shown since the last call, the question's and others.
    static QStringList boxes()
    {
        QStringList list;
        for (const MessageBox::Shown &box : MessageBox::takeShown())
            list << QString("%1: %2%3").arg(box.caption, box.text,
                                            box.buttons == MessageBox::Buttons::YesNo ? " (Yes, No)" : "");
        return list;
    }

private slots:
    void initTestCase() { UiTest::initialiseOnce(); }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir->filePath("state")));
        QVERIFY(UiTest::startWithMainWindow());
    }
    void cleanup() { QVERIFY(UiTest::endCase().isEmpty()); }

    // Load of a catalogue, or Show of a lyric, whose last save did not
    // finish: the copy is offered first. Yes puts the file back, byte for
    // byte, and what is then read is the old file; No reads the file as the
    // save left it and keeps the copy, until a save of that file writes it.
    void offeredOnLoadAndShow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<MessageBox::Result>("answer");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QString>("shown"); // the titles loaded, or the pad's text
        QTest::newRow("Load, Yes") << "Load" << MessageBox::Result::Yes
                                   << QByteArray("Old one;a.txt\r\nOld two;b.txt\r\n") << "Old one|Old two";
        QTest::newRow("Load, No") << "Load" << MessageBox::Result::No
                                  << QByteArray("New one;a.txt\r\nOld two;b.txt\r\n") << "New one|Old two";
        QTest::newRow("Show, Yes") << "Show" << MessageBox::Result::Yes << QByteArray("Old words\r\nold end\r\n")
                                   << "Old words\nold end\n";
        QTest::newRow("Show, No") << "Show" << MessageBox::Result::No << QByteArray("New words\r\nold end\r\n")
                                  << "New words\nold end\n";
    }
    void offeredOnLoadAndShow()
    {
        QFETCH(QString, command);
        QFETCH(MessageBox::Result, answer);
        QFETCH(QByteArray, read);
        QFETCH(QString, shown);
        const bool load = command == "Load";
        const QString file = dir->filePath(load ? "cat.ldb" : "song.txt");
        const QByteArray old = load ? "Old one;a.txt\r\nOld two;b.txt\r\n" : "Old words\r\nold end\r\n";
        const QByteArray mixed = load ? "New one;a.txt\r\nOld two;b.txt\r\n" : "New words\r\nold end\r\n";
        QVERIFY(cutOffSave(file, old, mixed));

        MessageBox::answerNext(answer);
        if (load) {
            FileDialog::answerNext(file);
            LSheet->Load1->trigger();
        } else {
            show(file);
        }
        QCOMPARE(boxes(), QStringList{"Confirm: " + question(file) + " (Yes, No)"});
        QCOMPARE(Fixture::contents(file), read);
        QCOMPARE(load ? titles().join('|') : LSheet->LyricPad->toPlainText(), shown);
        QCOMPARE(int(KeptCopies::all().size()), answer == MessageBox::Result::No ? 1 : 0);

        // The next save of the file ends the copy.
        FileDialog::answerNext(file);
        if (load)
            LSheet->SaveAs1->trigger();
        else
            QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
        FileDialog::takeShownTitles();
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(int(KeptCopies::all().size()), 0);
    }

    // At start every copy left is offered, the oldest first, each once:
    // No keeps it, and a later Load of its file offers it again.
    void offeredAtStart()
    {
        const QString first = dir->filePath("first.ldb"), second = dir->filePath("second.ldb");
        QVERIFY(cutOffSave(first, "Old;a.txt\r\n", "New;a.txt\r\n"));
        QThread::msleep(20); // made later on any file system
        QVERIFY(cutOffSave(second, "Old;b.txt\r\n", "New;b.txt\r\n"));
        MessageBox::answerNext(MessageBox::Result::Yes);
        MessageBox::answerNext(MessageBox::Result::No);
        QVERIFY(runHandler(UnfinishedSave::offerAll));
        QCOMPARE(boxes(),
                 (QStringList{"Confirm: " + question(first) + " (Yes, No)", "Confirm: " + question(second) + " (Yes, No)"}));
        QCOMPARE(Fixture::contents(first), "Old;a.txt\r\n");
        QCOMPARE(Fixture::contents(second), "New;b.txt\r\n");
        QVERIFY(runHandler(UnfinishedSave::offerAll)); // asks nothing: an unanswered box would fail the case
        QCOMPARE(boxes(), QStringList());

        MessageBox::answerNext(MessageBox::Result::Yes);
        FileDialog::answerNext(second);
        LSheet->Load1->trigger();
        QCOMPARE(boxes(), QStringList{"Confirm: " + question(second) + " (Yes, No)"});
        QCOMPARE(titles(), QStringList{"Old"});
        QCOMPARE(int(KeptCopies::all().size()), 0);
    }
};

QTEST_MAIN(TestUnfinishedSave)
#include "tst_unfinishedsave.moc"
