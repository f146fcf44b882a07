// The catalogue's commands on their own: Save and Save As say whether they
// wrote, and only a write clears the unsaved mark, so that whoever asked for
// the save (Exit, the frame's close) can tell a called-off save from one done.
#include "uitest.h"

#include "fixtures.h"

#include "mainwindow/cataloguecommands.h"
#include "sheet/registrationsheet.h"

#include "core/catalogue.h"

class TestCatalogueCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

private slots:
    void initTestCase() { UiTest::initialiseOnce(); }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        Application::startUp();
    }
    void cleanup() { QVERIFY(UiTest::endCase().isEmpty()); }

    void saveSaysWhetherItWrote_data()
    {
        QTest::addColumn<bool>("asSaveAs");       // Save As, else Save
        QTest::addColumn<bool>("loaded");         // a catalogue file was loaded first
        QTest::addColumn<bool>("changedOnDisk");  // and changed by another program since
        QTest::addColumn<int>("replaceAnswer");   // to "changed on the disk, replace?"; -1: not asked
        QTest::addColumn<QString>("dialogAnswer"); // the name chosen; empty: cancelled; "-": no dialog
        QTest::addColumn<bool>("wrote");
        const int none = -1, yes = int(MessageBox::Result::Yes), no = int(MessageBox::Result::No);
        QTest::newRow("Save, no file: Save As cancelled") << false << false << false << none << "" << false;
        QTest::newRow("Save, no file: Save As to a name") << false << false << false << none << "new.ldb" << true;
        QTest::newRow("Save to the loaded file") << false << true << false << none << "-" << true;
        QTest::newRow("Save, changed on the disk: No") << false << true << true << no << "-" << false;
        QTest::newRow("Save, changed on the disk: Yes") << false << true << true << yes << "-" << true;
        QTest::newRow("Save As cancelled, a file loaded") << true << true << false << none << "" << false;
        QTest::newRow("Save As to a name, a file loaded") << true << true << false << none << "new.ldb" << true;
    }
    void saveSaysWhetherItWrote()
    {
        QFETCH(bool, asSaveAs);
        QFETCH(bool, loaded);
        QFETCH(bool, changedOnDisk);
        QFETCH(int, replaceAnswer);
        QFETCH(QString, dialogAnswer);
        QFETCH(bool, wrote);
        QWidget window;
        auto *commands = new CatalogueCommands(&window);
        const QString current = dir->filePath("current.ldb");
        const QString chosen = dialogAnswer.isEmpty() || dialogAnswer == "-" ? QString() : dir->filePath(dialogAnswer);
        const QByteArray old = "Old;old.lyr\r\n", theirs = "Theirs, longer;theirs.lyr\r\n";
        if (loaded) {
            QVERIFY(Fixture::write(current, old));
            commands->load(current.toStdString());
        }
        if (changedOnDisk)
            QVERIFY(Fixture::write(current, theirs));
        RegSheet->AppendRecord("Mine", "mine.lyr");
        Saved = false;
        if (replaceAnswer != -1)
            MessageBox::answerNext(MessageBox::Result(replaceAnswer));
        if (dialogAnswer != "-")
            FileDialog::answerNext(chosen);

        QCOMPARE(asSaveAs ? commands->saveAs() : commands->save(), wrote);

        QCOMPARE(Saved, wrote);
        QCOMPARE(FileDialog::takeShownTitles().size(), dialogAnswer == "-" ? 0 : 1);
        QCOMPARE(MessageBox::takeShown().size(), replaceAnswer == -1 ? 0 : 1);
        const QByteArray mine = (loaded ? old : QByteArray()) + "Mine;mine.lyr\r\n";
        const bool wroteCurrent = wrote && dialogAnswer == "-";
        if (loaded)
            QCOMPARE(Fixture::contents(current), wroteCurrent ? mine : changedOnDisk ? theirs : old);
        QCOMPARE(Fixture::contents(dir->filePath("new.ldb")), wrote && !wroteCurrent ? mine : QByteArray("<missing>"));
        QCOMPARE(commands->file(), loaded ? current.toStdString() : std::string()); // Save As keeps it
    }
};

QTEST_MAIN(TestCatalogueCommands)
#include "tst_cataloguecommands.moc"
