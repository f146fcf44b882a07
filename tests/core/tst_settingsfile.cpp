// Looking at what stands where the stage's settings file goes: what may be
// opened, what is set aside and under which name, and that nothing else is
// touched.
#include <QtTest>

#include "fixtures.h"
#include "smalldisk.h"

#include "core/settingsfile.h"

#include <sys/stat.h>

namespace {

// The kind of what stands at path ("none", "file", "fifo", "folder", "other") and a regular file's bytes.
QString standing(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "none";
    if (S_ISREG(st.st_mode))
        return "file " + QString::fromLatin1(QCryptographicHash::hash(Fixture::contents(path), QCryptographicHash::Sha1).toHex());
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISDIR(st.st_mode))
        return "folder";
    if (S_ISLNK(st.st_mode))
        return "link to " + QFile::symLinkTarget(path);
    return "other";
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("what"); // none, file, fifo, folder, or a link: "link:TARGET"
        QTest::addColumn<int>("size");     // of the file, or of the file a link names
        QTest::addColumn<int>("taken");    // kept names already there
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("keptAs"); // the suffix of the name it was set aside as
        QTest::newRow("nothing there") << "none" << 0 << 0 << true << "";
        QTest::newRow("a settings file") << "file" << 60 << 0 << true << "";
        QTest::newRow("exactly 1 MiB") << "file" << 1048576 << 0 << true << "";
        QTest::newRow("a byte over 1 MiB: set aside") << "file" << 1048577 << 0 << true << ".too-large";
        QTest::newRow("set aside, the kept name taken") << "file" << 2000000 << 1 << true << ".too-large.1";
        QTest::newRow("set aside, two kept names taken") << "file" << 2000000 << 2 << true << ".too-large.2";
        QTest::newRow("a FIFO, never opened") << "fifo" << 0 << 0 << false << "";
        QTest::newRow("a folder") << "folder" << 0 << 0 << false << "";
        QTest::newRow("a link to a FIFO") << "link:fifo" << 0 << 0 << false << "";
        QTest::newRow("a link to a device") << "link:/dev/zero" << 0 << 0 << false << "";
        QTest::newRow("a link to a settings file") << "link:file" << 60 << 0 << true << "";
        QTest::newRow("a link to a large file: the link set aside") << "link:file" << 2000000 << 0 << true
                                                                    << ".too-large";
    }
    void check()
    {
        QFETCH(QString, what);
        QFETCH(int, size);
        QFETCH(int, taken);
        QFETCH(bool, usable);
        QFETCH(QString, keptAs);
        QTemporaryDir dir;
        const QString path = dir.filePath("Versidra.conf");
        const QString made = what.startsWith("link:") ? what.mid(5) : what;
        const QString target = made.startsWith('/') ? made : what.startsWith("link:") ? dir.filePath(made) : path;
        if (made == "file")
            QVERIFY(Fixture::write(target, QByteArray(size, 'k')));
        else if (made == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else if (made == "folder")
            QVERIFY(QDir().mkpath(target));
        if (what.startsWith("link:"))
            QVERIFY(QFile::link(target, path));
        for (int n = 0; n < taken; ++n)
            QVERIFY(Fixture::write(path + ".too-large" + (n ? "." + QString::number(n) : QString()), "taken"));
        QStringList before;
        for (const QString &name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            before << name + ": " + standing(dir.filePath(name));
        const QString standingBefore = standing(path);

        Stage::SettingsFileCheck check;
        QVERIFY2(Fixture::endsWithoutWaitingOn(target, [&] { check = Stage::checkSettingsFile(path.toStdString()); }),
                 "waited on the FIFO");

        QCOMPARE(check.usable, usable);
        QCOMPARE(QString::fromStdString(check.setAsideAs), keptAs.isEmpty() ? QString() : path + keptAs);
        // Set aside: only renamed. Else: all as it was.
        QStringList after;
        for (const QString &name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            after << name + ": " + standing(dir.filePath(name));
        if (!keptAs.isEmpty())
            before.replaceInStrings(QRegularExpression("^Versidra.conf: "), "Versidra.conf" + keptAs + ": ");
        before.sort();
        after.sort();
        QCOMPARE(after, before);
        if (!keptAs.isEmpty())
            QCOMPARE(standing(path + keptAs), standingBefore);
    }

    // A large file that cannot be renamed (its disk is read-only) is not read either.
    void largeFileThatStays()
    {
        SmallDisk disk(4096);
        if (!disk.mounted())
            QSKIP("mounting a small disk needs root");
        const QString path = disk.filePath("Versidra.conf");
        QVERIFY(Fixture::write(path, QByteArray(2000000, 'k')));
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro", disk.path()}), 0);
        const Stage::SettingsFileCheck check = Stage::checkSettingsFile(path.toStdString());
        QVERIFY(!check.usable);
        QCOMPARE(QString::fromStdString(check.setAsideAs), QString());
        QCOMPARE(Fixture::contents(path), QByteArray(2000000, 'k'));
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Versidra.conf"});
    }
};

QTEST_APPLESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
