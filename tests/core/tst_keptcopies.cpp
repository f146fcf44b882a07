#include <QtTest>

#include "core/error.h"
#include "core/fileplace.h"
#include "core/filewrite.h"
#include "core/keptcopies.h"
#include "fixtures.h"

#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using FileWrite::FilePlace;
namespace KeptCopies = FileWrite::KeptCopies;

static std::string bytesOf(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

static QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The state folder's entries but the key of the user's temporary names.
static QStringList keptIn(const QString &state)
{
    QStringList kept = entries(state);
    kept.removeOne("names.key");
    return kept;
}

static mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

static bool writeBytes(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return f && std::fclose(f) == 0 && written;
}

// What a save that writes over the file in place keeps first; left behind
// (not removed) unless kept, as by a save that did not finish.
static std::optional<KeptCopies::Keeping> keep(const std::string &file, const QByteArray &old)
{
    const std::optional<FilePlace> place = FilePlace::find(file);
    struct stat st {};
    if (!place || ::stat(file.c_str(), &st) != 0)
        return std::nullopt;
    std::string copyPath;
    return KeptCopies::Keeping::make(*place, st, old.toStdString(), copyPath);
}
static std::optional<KeptCopies::Keeping> keep(const QString &file, const QByteArray &old)
{
    return keep(bytesOf(file), old);
}

static QString fileOf(const std::optional<KeptCopies::Copy> &copy)
{
    return copy ? QFile::decodeName(QByteArray::fromStdString(copy->file)) : QString("<none>");
}

class TestKeptCopies : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir; // a fresh folder for each case, the state folder in it
    QString state;

    void setStateHome(const QByteArray &home) { qputenv("XDG_STATE_HOME", home); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        setStateHome(QFile::encodeName(dir->filePath("state")));
        state = dir->filePath("state/versidra");
    }

    // $XDG_STATE_HOME/versidra when it is absolute (a relative one is to be
    // ignored), else under the home folder, HOME's or the system's record's.
    void stateFolderName_data()
    {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_STATE_HOME") << QByteArray("/var/state") << QByteArray("/home/singer")
                                        << "/var/state/versidra";
        QTest::newRow("a relative XDG_STATE_HOME is passed over")
            << QByteArray("state") << QByteArray("/home/singer") << "/home/singer/.local/state/versidra";
        QTest::newRow("an empty XDG_STATE_HOME is passed over")
            << QByteArray("") << QByteArray("/home/singer") << "/home/singer/.local/state/versidra";
        QTest::newRow("home at the root") << QByteArray() << QByteArray("/") << "/.local/state/versidra";
        QTest::newRow("no HOME: the system's record of the user")
            << QByteArray() << QByteArray() << QString("%1/.local/state/versidra").arg(::getpwuid(::geteuid())->pw_dir);
    }
    void stateFolderName()
    {
        QFETCH(QByteArray, stateHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, expected);
        const QByteArray oldHome = qgetenv("HOME");
        if (stateHome.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            setStateHome(stateHome);
        if (home.isNull())
            qunsetenv("HOME");
        else
            qputenv("HOME", home);
        const QString folder = QString::fromStdString(KeptCopies::folder());
        qputenv("HOME", oldHome);
        QCOMPARE(folder, expected);
    }

    // The state folder and each missing folder above it are made for the
    // user alone; one made with room for others is closed to them.
    void stateFolderIsTheUsers_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("made") << false;
        QTest::newRow("there already, open to others") << true;
    }
    void stateFolderIsTheUsers()
    {
        QFETCH(bool, existing);
        setStateHome(QFile::encodeName(dir->filePath("home/.local/state")));
        const QString made = dir->filePath("home/.local/state/versidra");
        if (existing) {
            QVERIFY(QDir().mkpath(made));
            QCOMPARE(::chmod(QFile::encodeName(made).constData(), 0755), 0);
        }
        const QString file = dir->filePath("cat.ldb");
        QVERIFY(Fixture::write(file, "old"));
        QVERIFY(keep(file, "old"));
        QCOMPARE(modeOf(made), mode_t(0700));
        if (!existing) {
            for (const QString folder : {"home", "home/.local", "home/.local/state"})
                QCOMPARE(modeOf(dir->filePath(folder)), mode_t(0700));
        }
    }

    // A copy is found for the file it was kept for, however the file is
    // named when asked, and for no other file. Its name is kept as bytes.
    void findsTheCopy_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("the same name") << "songs/cat.ldb" << true;
        QTest::newRow("a relative name") << "relative" << true;
        QTest::newRow("through a link") << "link.ldb" << true;
        QTest::newRow("through a link to its folder") << "folder link/cat.ldb" << true;
        QTest::newRow("another name of the same file") << "songs/second.ldb" << true;
        QTest::newRow("another file") << "songs/other.ldb" << false;
        QTest::newRow("another name of the file, since replaced under the first") << "replaced" << false;
        QTest::newRow("a missing file in the same folder") << "songs/missing.ldb" << false;
    }
    void findsTheCopy()
    {
        QFETCH(QString, asked);
        QFETCH(bool, found);
        const std::string songs = bytesOf(dir->filePath("songs"));
        QCOMPARE(::mkdir(songs.c_str(), 0755), 0);
        // A line break and a byte that is not UTF-8 in the name.
        const std::string name = "cat\n\xe9.ldb", file = songs + "/" + name;
        QVERIFY(writeBytes(file, "mixed"));
        QVERIFY(writeBytes(songs + "/other.ldb", "other"));
        QCOMPARE(::link(file.c_str(), (songs + "/second.ldb").c_str()), 0);
        QCOMPARE(::symlink(file.c_str(), bytesOf(dir->filePath("link.ldb")).c_str()), 0);
        QCOMPARE(::symlink("songs", bytesOf(dir->filePath("folder link")).c_str()), 0);
        QVERIFY(keep(file, "old"));
        std::string query = bytesOf(dir->filePath(asked));
        if (query.size() > 7 && query.compare(query.size() - 7, 7, "cat.ldb") == 0)
            query.replace(query.size() - 7, 7, name);
        const QString was = QDir::currentPath();
        if (asked == "relative") {
            QDir::setCurrent(QFile::decodeName(QByteArray::fromStdString(songs)));
            query = name;
        } else if (asked == "replaced") {
            QCOMPARE(::unlink(file.c_str()), 0);
            QVERIFY(writeBytes(file, "a new file"));
            query = songs + "/second.ldb";
        }
        const std::optional<KeptCopies::Copy> copy = KeptCopies::find(query);
        QDir::setCurrent(was);
        QCOMPARE(copy ? copy->file : std::string("<none>"), found ? file : std::string("<none>"));
        QCOMPARE(int(KeptCopies::all().size()), 1); // not found is not removed
        if (copy)
            QCOMPARE(KeptCopies::bytes(*copy), std::string("old"));
    }

    // A copy that a running save still holds is not one left behind.
    void heldCopyIsNotListed()
    {
        const QString file = dir->filePath("cat.ldb");
        QVERIFY(Fixture::write(file, "new"));
        {
            const std::optional<KeptCopies::Keeping> running = keep(file, "old");
            QVERIFY(running);
            QCOMPARE(int(KeptCopies::all().size()), 0);
            QCOMPARE(fileOf(KeptCopies::find(bytesOf(file))), "<none>");
        }
        QCOMPARE(fileOf(KeptCopies::find(bytesOf(file))), file);
    }

    // Saves cut off one after another: the file as it was before the first
    // is offered, and putting it back, byte for byte, ends them all.
    void putsBackTheOldestCopy()
    {
        const QString file = dir->filePath("cat.ldb"), second = dir->filePath("second.ldb");
        const QByteArray first("old\0\r\n\xff\x1a old", 12);
        QVERIFY(Fixture::write(file, "mixed"));
        QCOMPARE(::link(bytesOf(file).c_str(), bytesOf(second).c_str()), 0);
        QVERIFY(keep(file, first));
        QThread::msleep(20); // a later time of making on any file system
        QVERIFY(keep(file, "mixed"));
        const std::optional<KeptCopies::Copy> copy = KeptCopies::find(bytesOf(file));
        QVERIFY(copy);
        QCOMPARE(QByteArray::fromStdString(KeptCopies::bytes(*copy)), first);
        FileWrite::putBack(*copy);
        QCOMPARE(Fixture::contents(file), first);
        QCOMPARE(Fixture::contents(second), first); // written in place: every name sees it
        QCOMPARE(keptIn(state), QStringList());
    }

    // A put-back that cannot write the file is raised, and the copy stays.
    void failedPutBackKeepsTheCopy()
    {
        const QString folder = dir->filePath("songs"), file = folder + "/cat.ldb";
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(Fixture::write(file, "mixed"));
        QVERIFY(keep(file, "old"));
        const std::optional<KeptCopies::Copy> copy = KeptCopies::find(bytesOf(file));
        QVERIFY(copy);
        QVERIFY(QDir(folder).removeRecursively());
        QString message;
        try {
            FileWrite::putBack(*copy);
        } catch (const VersidraError &e) {
            message = QString::fromStdString(e.what());
        }
        QCOMPARE(message, "Cannot create file " + file);
        QCOMPARE(int(KeptCopies::all().size()), 1);
        KeptCopies::discard(*copy);
        QCOMPARE(keptIn(state), QStringList());
    }

    // A save that writes the whole file, whatever its way and whichever of
    // the file's names it goes by, ends the copies of that file and no other.
    void aSaveOfTheFileRemovesItsCopies_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("the file, replaced") << "cat.ldb" << QStringList{"other.ldb"};
        QTest::newRow("another name of the file, written in place") << "second.ldb" << QStringList{"other.ldb"};
        QTest::newRow("another file") << "other.ldb" << QStringList{"cat.ldb"};
    }
    void aSaveOfTheFileRemovesItsCopies()
    {
        QFETCH(QString, saved);
        QFETCH(QStringList, left);
        const QString cat = dir->filePath("cat.ldb"), other = dir->filePath("other.ldb");
        QVERIFY(Fixture::write(other, "mixed"));
        QVERIFY(Fixture::write(cat, "mixed"));
        QVERIFY(keep(cat, "old"));
        QVERIFY(keep(other, "old"));
        if (saved == "second.ldb")
            QCOMPARE(::link(bytesOf(cat).c_str(), bytesOf(dir->filePath(saved)).c_str()), 0);
        else // one name: replaced by a new file
            QVERIFY(!QFile::exists(dir->filePath("second.ldb")));
        FileWrite::replace(bytesOf(dir->filePath(saved)), "new");
        QStringList files;
        for (const KeptCopies::Copy &copy : KeptCopies::all())
            files << QFileInfo(QFile::decodeName(QByteArray::fromStdString(copy.file))).fileName();
        QCOMPARE(files, left);
    }

    // What is not a whole copy with its record is never offered: a record cut
    // short, a copy of another size than recorded, a record whose copy is
    // gone. Nothing of it is removed. Only a copy's folder without a record,
    // which a save killed before its record leaves, goes when the next copy
    // is made, unless a save still holds it.
    void incompleteCopies_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("removedByTheNextCopy");
        QTest::newRow("a record cut short") << "record cut" << false;
        QTest::newRow("a copy longer than recorded") << "copy longer" << false;
        QTest::newRow("a record without its copy") << "copy gone" << false;
        QTest::newRow("a copy's folder without its record") << "record gone" << true;
        QTest::newRow("the same, held by a running save") << "record gone, held" << false;
    }
    void incompleteCopies()
    {
        QFETCH(QString, damage);
        QFETCH(bool, removedByTheNextCopy);
        const QString file = dir->filePath("cat.ldb");
        QVERIFY(Fixture::write(file, "mixed"));
        QVERIFY(keep(file, "old"));
        const QString id = keptIn(state).value(0);
        const QString record = state + "/" + id + ".record", copy = state + "/" + id + "/cat.ldb";
        if (damage == "record cut") {
            QVERIFY(QFile::resize(record, QFileInfo(record).size() - 1));
        } else if (damage == "copy longer") {
            QVERIFY(Fixture::write(copy, "old and more"));
        } else if (damage == "copy gone") {
            QVERIFY(QFile::remove(copy));
        } else {
            QVERIFY(QFile::remove(record));
        }
        const int held = ::open(QFile::encodeName(state + "/" + id).constData(), O_RDONLY | O_DIRECTORY);
        if (damage.endsWith("held"))
            QCOMPARE(::flock(held, LOCK_EX), 0);
        const QStringList damaged = keptIn(state);
        QCOMPARE(int(KeptCopies::all().size()), 0);
        QCOMPARE(fileOf(KeptCopies::find(bytesOf(file))), "<none>");

        const QString other = dir->filePath("other.ldb");
        QVERIFY(Fixture::write(other, "other"));
        const std::optional<KeptCopies::Keeping> next = keep(other, "other");
        QVERIFY(next);
        ::close(held);
        QStringList left = keptIn(state);
        for (const QString &name : keptIn(state)) {
            if (!damaged.contains(name))
                left.removeOne(name); // the next copy's own
        }
        QCOMPARE(left, removedByTheNextCopy ? QStringList() : damaged);
    }

    void unreadableCopy()
    {
        const QString file = dir->filePath("cat.ldb");
        QVERIFY(Fixture::write(file, "mixed"));
        QVERIFY(keep(file, "old"));
        std::optional<KeptCopies::Copy> copy = KeptCopies::find(bytesOf(file));
        QVERIFY(copy);
        QVERIFY(QFile::remove(QString::fromStdString(copy->keptIn)));
        QVERIFY(QDir().mkdir(QString::fromStdString(copy->keptIn))); // no ordinary file to read
        QString message;
        try {
            KeptCopies::bytes(*copy);
        } catch (const VersidraError &e) {
            message = QString::fromStdString(e.what());
        }
        QCOMPARE(message, "Cannot open file " + QString::fromStdString(copy->keptIn));
    }
};

QTEST_APPLESS_MAIN(TestKeptCopies)
#include "tst_keptcopies.moc"
