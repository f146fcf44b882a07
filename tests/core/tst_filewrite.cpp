#include <QtTest>

#include "core/error.h"
#include "core/filewrite.h"
#include "core/keptcopies.h"
#include "fixtures.h"
#include "faults/savefault.h"
#include "smalldisk.h"

#include <csignal>
#include <grp.h>
#include <optional>
#include <random>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Runs its arguments with an empty /proc; given to sh in a mount namespace of its own.
static const QString kHideProc = "mount -t tmpfs none /proc && exec \"$@\"";

static QByteArray bytesOf(const QString &path)
{
    return QFile::encodeName(path);
}

static void make(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QVERIFY(Fixture::write(path, bytes));
    QCOMPARE(::chmod(bytesOf(path).constData(), mode), 0);
}

static mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(bytesOf(path).constData(), &st);
    return st.st_mode & 07777;
}

// Every entry of the folder, hidden ones included (a temporary file is one).
static QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What the path holds: a regular file's bytes, else what it is (a named pipe
// is never opened: that would wait for a writer).
static QByteArray state(const QString &path)
{
    struct stat st {};
    if (::lstat(bytesOf(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
        return "<named pipe>";
    return Fixture::contents(path);
}

// A file's extended attributes, the ACL's among them, by name.
static QMap<QByteArray, QByteArray> attributesOf(const QString &path)
{
    QMap<QByteArray, QByteArray> attributes;
    const QByteArray file = bytesOf(path);
    QByteArray names(65536, '\0');
    const ssize_t n = ::llistxattr(file.constData(), names.data(), std::size_t(names.size()));
    for (const QByteArray &name : names.left(n < 0 ? 0 : int(n)).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t size = ::lgetxattr(file.constData(), name.constData(), value.data(), std::size_t(value.size()));
        attributes[name] = value.left(size < 0 ? 0 : int(size));
    }
    return attributes;
}

// The ACL as getfacl gives it (for a file without one: what its mode gives).
static QString aclOf(const QString &path)
{
    QProcess getfacl;
    getfacl.start("getfacl", {"--omit-header", "--absolute-names", path});
    getfacl.waitForFinished();
    return QString::fromUtf8(getfacl.readAllStandardOutput());
}

// True once the process is stopped (by a signal).
static bool isStopped(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
}

// Every name given in the folder while watched, also one gone again (or,
// asked, every name opened).
class NamesGiven {
public:
    explicit NamesGiven(const QString &folder, std::uint32_t events = IN_CREATE | IN_MOVED_TO)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, bytesOf(folder).constData(), events);
    }
    ~NamesGiven() { ::close(m_fd); }
    QStringList names() const
    {
        QStringList names;
        alignas(struct inotify_event) char buffer[65536];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(at);
                names << QFile::decodeName(event->name);
                at += sizeof(struct inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};

// What the state folder holds but the key of the user's temporary names:
// copies of old bytes, whole or half made.
static QStringList keptIn(const QString &stateFolder)
{
    QStringList kept = entries(stateFolder);
    kept.removeOne("names.key");
    return kept;
}

// The message a row expects for the path: none, or one naming it.
static QString named(const QString &message, const QString &path)
{
    return message.isEmpty() ? message : message.arg(path);
}

static QString replaceError(const QString &path, const QByteArray &bytes)
{
    try {
        FileWrite::replace(bytesOf(path).toStdString(), bytes.toStdString());
        return QString();
    } catch (const VersidraError &e) {
        return QString::fromUtf8(e.what());
    }
}

class TestFileWrite : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The savers' state folders, where saves that write in place keep the old
    // bytes: this process's (and root's saves), and nobody's.
    QTemporaryDir m_states;
    bool m_root = ::getuid() == 0;
    bool m_canBecomeNobody = false;
    bool m_canHideProc = false; // a mount namespace can be made (not in a chroot, say)
    bool m_hasUserAttributes = false; // the test folder's file system takes user.* attributes
    bool m_hasAcls = false; // and ACLs
    gid_t m_shared = 0; // a group that nobody is made a member of

    // The command line run by the ordinary user: nobody, also in the shared
    // group, with a state folder of nobody's own, when run as root.
    QStringList asUser(const QStringList &command) const
    {
        if (!m_root)
            return command;
        return QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", QString("--groups=%1").arg(m_shared),
                           "env", "XDG_STATE_HOME=" + stateHome("nobody")}
               + command;
    }
    QStringList as(const QString &saver, const QStringList &command) const
    {
        return saver == "nobody" ? asUser(command) : command;
    }
    // XDG_STATE_HOME of the saver ("self" or "nobody"); the copies are in its "versidra".
    QString stateHome(const QString &saver) const { return m_states.filePath(saver); }
    QString stateFolder(const QString &saver) const { return stateHome(saver) + "/versidra"; }

    // Saves in this process ("self") or as nobody ("nobody", when root); the
    // message, or none.
    // A relative path starts at the working folder when one is given.
    QString saveAs(const QString &saver, const QString &path, const QByteArray &bytes,
                   const QString &workingFolder = QString()) const
    {
        if (saver == "self") {
            const QString was = QDir::currentPath();
            if (!workingFolder.isEmpty())
                QDir::setCurrent(workingFolder);
            const QString message = replaceError(path, bytes);
            QDir::setCurrent(was);
            return message;
        }
        const QStringList command = asUser({REPLACE_TOOL, path, QString::fromUtf8(bytes)});
        QProcess save;
        save.setWorkingDirectory(workingFolder);
        save.start(command.first(), command.mid(1));
        save.waitForFinished();
        return QString::fromUtf8(save.readAllStandardOutput());
    }

    // A file that a save can write only in place, made in folder with the old
    // bytes, by the row's route: "a second name" (root's file, with another
    // name beside it); "another user's file with an ACL" (root's file in
    // nobody's folder that an ACL lets nobody write, saved by nobody, who
    // cannot give a new file to root); "no rename over it" (the rename fails
    // with EXDEV, as for a file mounted into place).
    struct InPlace {
        QString saver;
        QProcessEnvironment environment;
        QString otherName; // a second name that must show the same bytes
        bool newFileFirst = false; // a save writes a whole new file before it finds it cannot rename it
    };
    InPlace makeInPlace(const QString &route, const QString &folder, const QString &path, const QByteArray &old) const
    {
        InPlace made{"self", QProcessEnvironment::systemEnvironment(), QString()};
        QDir().mkpath(folder);
        make(path, old, route == "another user's file with an ACL" ? 0640 : 0644);
        if (route == "a second name") {
            made.otherName = folder + "/other.ldb";
            ::link(bytesOf(path).constData(), bytesOf(made.otherName).constData());
        } else if (route == "another user's file with an ACL") {
            made.saver = "nobody";
            ::chown(bytesOf(folder).constData(), 65534, 65534);
            QProcess::execute("setfacl", {"-m", "u:65534:rw,m::rw", path});
        } else {
            SaveFault::Started::renameRefused(made.environment, folder);
            made.newFileFirst = true;
        }
        return made;
    }
    bool canMakeInPlace(const QString &route) const
    {
        return route != "another user's file with an ACL" || (m_canBecomeNobody && m_hasAcls);
    }
    // Runs the save tool (a save, or --put-back) as the saver; its exit code
    // (-1 when killed) and what it printed.
    QPair<int, QString> runTool(const InPlace &c, const QStringList &arguments,
                                const QProcessEnvironment &environment) const
    {
        const QStringList command = as(c.saver, QStringList{REPLACE_TOOL} + arguments);
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(command.first(), command.mid(1));
        if (!tool.waitForFinished(60000))
            return {-2, "did not end"};
        return {tool.exitStatus() == QProcess::CrashExit ? -1 : tool.exitCode(),
                QString::fromUtf8(tool.readAllStandardOutput())};
    }
    // After a save of path was cut off: "old" or "new" when the file is whole
    // old or whole new and no copy was left; "put back" when a copy was left
    // and put back (as Yes to the program's question) the whole old file;
    // anything else says what went wrong.
    QString afterCutOff(const InPlace &c, const QString &path, const QByteArray &old, const QByteArray &fresh) const
    {
        const QByteArray now = Fixture::contents(path);
        if (!c.otherName.isEmpty() && Fixture::contents(c.otherName) != now)
            return "the two names differ";
        const QPair<int, QString> putBack = runTool(c, {"--put-back", path}, c.environment);
        if (putBack.first == 0) {
            const QByteArray back = Fixture::contents(path);
            return back == old ? "put back" : QString("put back %1 bytes, not the old file").arg(back.size());
        }
        if (putBack.first != 3)
            return "putting back failed: " + putBack.second;
        return now == old ? "old" : now == fresh ? "new" : QString("a mixed file of %1 bytes, no copy").arg(now.size());
    }

private slots:
    void initTestCase()
    {
        const struct group *users = ::getgrnam("users");
        m_shared = users ? users->gr_gid : 0;
        const QStringList probe = asUser({"true"});
        m_canBecomeNobody = m_root && users && QProcess::execute(probe.first(), probe.mid(1)) == 0;
        m_canHideProc = m_root && QProcess::execute("unshare", {"--mount", "sh", "-c", kHideProc, "sh", "true"}) == 0;
        const QString probeFile = dir.filePath("probe");
        QVERIFY(Fixture::write(probeFile, "probe"));
        m_hasUserAttributes = ::setxattr(bytesOf(probeFile).constData(), "user.probe", "1", 1, 0) == 0;
        m_hasAcls = QProcess::execute("setfacl", {"-m", "u:65534:r", probeFile}) == 0;
        QVERIFY(QFile::remove(probeFile));
        QCOMPARE(::chmod(bytesOf(m_states.path()).constData(), 0755), 0);
        for (const QString saver : {"self", "nobody"}) {
            QVERIFY(QDir(m_states.path()).mkdir(saver));
            if (m_root && saver == "nobody")
                QCOMPARE(::chown(bytesOf(stateHome(saver)).constData(), 65534, 65534), 0);
        }
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome("self")));
    }

    // No test leaves a copy of old bytes behind.
    void cleanup()
    {
        QCOMPARE(keptIn(stateFolder("self")), QStringList());
        QCOMPARE(keptIn(stateFolder("nobody")), QStringList());
    }

    void replacesKeepingPermissions()
    {
        const QString path = dir.filePath("kept.ldb");
        make(path, "old\r\n", 0640);
        QCOMPARE(replaceError(path, "new\r\n"), QString());
        QCOMPARE(Fixture::contents(path), "new\r\n");
        QCOMPARE(modeOf(path), mode_t(0640));
        QCOMPARE(entries(dir.path()), QStringList{"kept.ldb"}); // no temporary left
    }

    void createsANewFile()
    {
        const QString path = dir.filePath("new.ldb");
        QCOMPARE(replaceError(path, ""), QString());
        QCOMPARE(Fixture::contents(path), QByteArray());
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(modeOf(path), mode_t(0666 & ~mask));
    }

    // The temporary file's name must fit beside the longest name a folder
    // takes. A new file gets its name at once, without a temporary one that a
    // killed save could leave behind.
    void longNames_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("temporaryNames");
        for (int length = 249; length <= 255; ++length) {
            QTest::addRow("%d bytes, replaced", length) << length << true << 1;
            QTest::addRow("%d bytes, new", length) << length << false << 0;
        }
    }
    void longNames()
    {
        QFETCH(int, length);
        QFETCH(bool, exists);
        QFETCH(int, temporaryNames);
        QTemporaryDir here;
        const QString name(length, QLatin1Char('n'));
        const QString path = here.filePath(name);
        if (exists)
            make(path, "old", 0644);
        const NamesGiven given(here.path());
        QCOMPARE(replaceError(path, "new"), QString());
        QCOMPARE(Fixture::contents(path), "new");
        QCOMPARE(entries(here.path()), QStringList{name});
        QCOMPARE(given.names().filter(QRegularExpression("^\\.versidra-")).size(), temporaryNames);
    }

    // Links as "name>target" (target relative to the link); the file that
    // must then hold the bytes, or the message when none may.
    void links_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("link to a file") << QStringList{"link>old.ldb"} << "link" << "old.ldb" << "";
        QTest::newRow("dangling link creates the file") << QStringList{"link>made.ldb"} << "link" << "made.ldb" << "";
        QTest::newRow("link into another folder") << QStringList{"link>sub/made.ldb"} << "link" << "sub/made.ldb" << "";
        QTest::newRow("link in another folder, relative to it")
            << QStringList{"sub/link>../old.ldb"} << "sub/link" << "old.ldb" << "";
        QTest::newRow("chain ending dangling") << QStringList{"a>b", "b>made.ldb"} << "a" << "made.ldb" << "";
        QTest::newRow("link to itself") << QStringList{"loop>loop"} << "loop" << "" << "Cannot create file %1";
        QTest::newRow("two links naming each other")
            << QStringList{"a>b", "b>a"} << "a" << "" << "Cannot create file %1";
        QTest::newRow("dangling into a missing folder")
            << QStringList{"link>nowhere/x"} << "link" << "" << "Cannot create file %1";
    }
    void links()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, saved);
        QFETCH(QString, written);
        QFETCH(QString, message);
        QTemporaryDir here;
        QVERIFY(QDir(here.path()).mkdir("sub"));
        make(here.filePath("old.ldb"), "old", 0640);
        for (const QString &l : links) {
            const QStringList parts = l.split('>');
            QCOMPARE(::symlink(bytesOf(parts[1]).constData(), bytesOf(here.filePath(parts[0])).constData()), 0);
        }
        QCOMPARE(replaceError(here.filePath(saved), "new"), named(message, here.filePath(saved)));
        for (const QString &l : links) {
            const QString name = l.split('>')[0];
            QVERIFY2(QFileInfo(here.filePath(name)).isSymLink(), qPrintable(name));
        }
        QCOMPARE(Fixture::contents(here.filePath("old.ldb")), written == "old.ldb" ? "new" : "old");
        if (!written.isEmpty())
            QCOMPARE(Fixture::contents(here.filePath(written)), "new");
        if (written == "old.ldb")
            QCOMPARE(modeOf(here.filePath("old.ldb")), mode_t(0640));
        QCOMPARE(entries(here.path()).filter(".versidra"), QStringList());
        QCOMPARE(entries(here.filePath("sub")).filter(".versidra"), QStringList());
    }

    // Another user's link in a shared folder, saved through by root or nobody.
    // Links as their owners: songs.ldb first, each naming the next, the last
    // the saver's own file beside the folder.
    void protectedLinks_data()
    {
        QTest::addColumn<QString>("folderOwner");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QStringList>("linkOwners");
        QTest::addColumn<QString>("saver");
        QTest::addColumn<bool>("followed");
        QTest::newRow("root through nobody's link, root's sticky folder everyone writes")
            << "root" << 01777 << QStringList{"nobody"} << "self" << false;
        QTest::newRow("root through its own link leading on through nobody's")
            << "root" << 01777 << QStringList{"root", "nobody"} << "self" << false;
        QTest::newRow("nobody through nobody's own link") << "root" << 01777 << QStringList{"nobody"} << "nobody" << true;
        QTest::newRow("nobody through the folder owner's link")
            << "root" << 01777 << QStringList{"root"} << "nobody" << true;
        QTest::newRow("root through nobody's link in nobody's sticky folder")
            << "nobody" << 01777 << QStringList{"nobody"} << "self" << true;
        QTest::newRow("root through nobody's link, a folder everyone writes, not sticky")
            << "root" << 0777 << QStringList{"nobody"} << "self" << true;
        QTest::newRow("root through nobody's link, a sticky folder only root writes")
            << "root" << 01755 << QStringList{"nobody"} << "self" << true;
    }
    void protectedLinks()
    {
        QFETCH(QString, folderOwner);
        QFETCH(int, folderMode);
        QFETCH(QStringList, linkOwners);
        QFETCH(QString, saver);
        QFETCH(bool, followed);
        if (!m_canBecomeNobody)
            QSKIP("needs root and the user nobody: the links' owners and the saver are two real users");
        const auto uid = [](const QString &user) { return user == "nobody" ? uid_t(65534) : uid_t(0); };
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0);
        const QString shared = here.filePath("shared"), target = here.filePath("target.ldb");
        QVERIFY(QDir(here.path()).mkdir("shared"));
        QCOMPARE(::chown(bytesOf(shared).constData(), uid(folderOwner), uid(folderOwner)), 0);
        QCOMPARE(::chmod(bytesOf(shared).constData(), mode_t(folderMode)), 0);
        make(target, "old bytes\r\n", 0600);
        QCOMPARE(::chown(bytesOf(target).constData(), uid(saver == "self" ? "root" : saver), 0), 0);
        for (int i = 0; i < linkOwners.size(); ++i) {
            const QString link = shared + (i == 0 ? "/songs.ldb" : QString("/link%1").arg(i));
            const QString next = i + 1 < linkOwners.size() ? shared + QString("/link%1").arg(i + 1) : target;
            QCOMPARE(::symlink(bytesOf(next).constData(), bytesOf(link).constData()), 0);
            QCOMPARE(::lchown(bytesOf(link).constData(), uid(linkOwners[i]), uid(linkOwners[i])), 0);
        }
        const QStringList before = entries(shared);
        struct stat was {};
        ::stat(bytesOf(target).constData(), &was);

        const QString songs = shared + "/songs.ldb";
        QCOMPARE(saveAs(saver, songs, "new\r\n"), followed ? QString() : QString("Cannot create file %1").arg(songs));
        QCOMPARE(Fixture::contents(target), followed ? QByteArray("new\r\n") : QByteArray("old bytes\r\n"));
        QCOMPARE(entries(shared), before);
        QVERIFY(QFileInfo(songs).isSymLink());
        QCOMPARE(entries(here.path()), (QStringList{"shared", "target.ldb"}));
        struct stat is {};
        ::stat(bytesOf(target).constData(), &is);
        QCOMPARE(is.st_uid, was.st_uid);
        QCOMPARE(is.st_mode, was.st_mode);
    }

    // Another user's link to a folder, in a shared folder, wherever it stands
    // in the path: the first name of a relative path, a folder in the middle,
    // or a name met in another link's text. The folder it names holds the
    // saver's own private file, which a save through the link would write.
    void protectedFolderLinks_data()
    {
        QTest::addColumn<QString>("folderOwner");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("linkOwner");
        QTest::addColumn<QString>("saver");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("followed");
        QTest::newRow("root, nobody's link first in the path, root's sticky folder everyone writes")
            << "root" << 01777 << "nobody" << "self" << "first" << false;
        QTest::newRow("root, nobody's link in the middle of the path")
            << "root" << 01777 << "nobody" << "self" << "middle" << false;
        QTest::newRow("root, nobody's link met in root's own link")
            << "root" << 01777 << "nobody" << "self" << "in a link" << false;
        QTest::newRow("root, nobody's link in nobody's sticky folder")
            << "nobody" << 01777 << "nobody" << "self" << "middle" << true;
        QTest::newRow("root, nobody's link in a folder everyone writes, not sticky")
            << "root" << 0777 << "nobody" << "self" << "middle" << true;
        QTest::newRow("root, its own link in the middle") << "root" << 01777 << "root" << "self" << "middle" << true;
        QTest::newRow("nobody, its own link in the middle")
            << "root" << 01777 << "nobody" << "nobody" << "middle" << true;
        QTest::newRow("nobody, the folder owner's link first")
            << "root" << 01777 << "root" << "nobody" << "first" << true;
        QTest::newRow("nobody, a third user's link first")
            << "root" << 01777 << "another" << "nobody" << "first" << false;
        QTest::newRow("nobody, a third user's link in the middle")
            << "root" << 01777 << "another" << "nobody" << "middle" << false;
        QTest::newRow("nobody, a third user's link met in nobody's own link")
            << "root" << 01777 << "another" << "nobody" << "in a link" << false;
    }
    void protectedFolderLinks()
    {
        QFETCH(QString, folderOwner);
        QFETCH(int, folderMode);
        QFETCH(QString, linkOwner);
        QFETCH(QString, saver);
        QFETCH(QString, where);
        QFETCH(bool, followed);
        if (!m_canBecomeNobody)
            QSKIP("needs root and the user nobody: the links' owners and the saver are real users");
        const QHash<QString, uid_t> uid{{"root", 0}, {"self", 0}, {"nobody", 65534}, {"another", 1}};
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0);
        const QString shared = here.filePath("shared"), hidden = here.filePath("private");
        const QString file = hidden + "/songs.ldb";
        for (const QString &folder : {shared, hidden})
            QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chown(bytesOf(shared).constData(), uid[folderOwner], uid[folderOwner]), 0);
        QCOMPARE(::chmod(bytesOf(shared).constData(), mode_t(folderMode)), 0);
        QCOMPARE(::chown(bytesOf(hidden).constData(), uid[saver], uid[saver]), 0);
        QCOMPARE(::chmod(bytesOf(hidden).constData(), 0700), 0);
        make(file, "old bytes\r\n", 0600);
        QCOMPARE(::chown(bytesOf(file).constData(), uid[saver], uid[saver]), 0);
        const QByteArray sets = bytesOf(shared + "/sets");
        QCOMPARE(::symlink(bytesOf(hidden).constData(), sets.constData()), 0);
        QCOMPARE(::lchown(sets.constData(), uid[linkOwner], uid[linkOwner]), 0);
        QString path = shared + "/sets/songs.ldb", workingFolder;
        if (where == "first") {
            path = "sets/songs.ldb";
            workingFolder = shared;
        } else if (where == "in a link") {
            path = here.filePath("entry");
            QCOMPARE(::symlink("shared/sets/songs.ldb", bytesOf(path).constData()), 0);
            QCOMPARE(::lchown(bytesOf(path).constData(), uid[saver], uid[saver]), 0);
        }
        const QStringList before = entries(shared);

        QCOMPARE(saveAs(saver, path, "new\r\n", workingFolder),
                 followed ? QString() : QString("Cannot create file %1").arg(path));
        QCOMPARE(Fixture::contents(file), followed ? QByteArray("new\r\n") : QByteArray("old bytes\r\n"));
        QCOMPARE(entries(hidden), QStringList{"songs.ldb"});
        QCOMPARE(entries(shared), before);
        QVERIFY(QFileInfo(shared + "/sets").isSymLink());
    }

    // A name in a shared folder for a file kept elsewhere (a second name,
    // which another user can plant where the system lets them), or a file of
    // its own there: written only when the saver owns the file, or, with no
    // other name, the folder's owner does.
    void sharedFolderFiles_data()
    {
        QTest::addColumn<QString>("fileOwner");
        QTest::addColumn<int>("names");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("saver");
        QTest::addColumn<bool>("written");
        QTest::newRow("root, a second name planted for nobody's file") << "nobody" << 2 << 01777 << "self" << false;
        QTest::newRow("nobody, a second name planted for root's file everyone may write")
            << "root" << 2 << 01777 << "nobody" << false;
        QTest::newRow("nobody, a second name planted for a third user's file")
            << "another" << 2 << 01777 << "nobody" << false;
        QTest::newRow("nobody, a third user's file everyone may write, one name")
            << "another" << 1 << 01777 << "nobody" << false;
        QTest::newRow("root, nobody's file, one name") << "nobody" << 1 << 01777 << "self" << false;
        QTest::newRow("nobody, its own file with two names") << "nobody" << 2 << 01777 << "nobody" << true;
        QTest::newRow("root, its own file with two names") << "root" << 2 << 01777 << "self" << true;
        QTest::newRow("nobody, the folder owner's file, one name") << "root" << 1 << 01777 << "nobody" << true;
        QTest::newRow("nobody, a second name for root's file, a folder everyone writes, not sticky")
            << "root" << 2 << 0777 << "nobody" << true;
    }
    void sharedFolderFiles()
    {
        QFETCH(QString, fileOwner);
        QFETCH(int, names);
        QFETCH(int, folderMode);
        QFETCH(QString, saver);
        QFETCH(bool, written);
        if (!m_canBecomeNobody)
            QSKIP("needs root and the user nobody: the file's owner and the saver are real users");
        const QHash<QString, uid_t> uid{{"root", 0}, {"nobody", 65534}, {"another", 1}};
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0);
        const QString shared = here.filePath("shared"), saved = shared + "/songs.ldb";
        const QString original = names == 2 ? here.filePath("original.ldb") : saved;
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(bytesOf(shared).constData(), mode_t(folderMode)), 0);
        make(original, "old bytes\r\n", 0666);
        QCOMPARE(::chown(bytesOf(original).constData(), uid[fileOwner], uid[fileOwner]), 0);
        if (names == 2)
            QCOMPARE(::link(bytesOf(original).constData(), bytesOf(saved).constData()), 0);
        struct stat was {};
        QCOMPARE(::stat(bytesOf(original).constData(), &was), 0);

        QCOMPARE(saveAs(saver, saved, "new\r\n"), written ? QString() : QString("Cannot create file %1").arg(saved));
        const QByteArray expected = written ? "new\r\n" : "old bytes\r\n";
        QCOMPARE(Fixture::contents(original), expected);
        QCOMPARE(Fixture::contents(saved), expected);
        QCOMPARE(entries(shared), QStringList{"songs.ldb"});
        struct stat is {};
        QCOMPARE(::stat(bytesOf(saved).constData(), &is), 0);
        QCOMPARE(is.st_uid, was.st_uid);
        QCOMPARE(is.st_mode, was.st_mode);
        QCOMPARE(is.st_nlink, was.st_nlink);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("file without write bits") << "read-only file";
        QTest::newRow("new file in a folder without write bits") << "read-only folder";
        QTest::newRow("missing folder") << "missing folder";
        QTest::newRow("a folder by that name") << "folder";
        QTest::newRow("a named pipe by that name") << "named pipe";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QTemporaryDir here;
        QString path = here.filePath("cat.ldb");
        if (setup == "read-only file") {
            make(path, "old", 0444);
        } else if (setup == "read-only folder") {
            QVERIFY(QDir(here.path()).mkdir("locked"));
            path = here.filePath("locked/cat.ldb");
            QCOMPARE(::chmod(bytesOf(here.filePath("locked")).constData(), 0555), 0);
        } else if (setup == "missing folder") {
            path = here.filePath("nowhere/cat.ldb");
        } else if (setup == "named pipe") {
            QCOMPARE(::mkfifo(bytesOf(path).constData(), 0644), 0);
        } else {
            QVERIFY(QDir(here.path()).mkdir("cat.ldb"));
        }
        const QByteArray before = state(path);
        const QStringList entriesBefore = entries(QFileInfo(path).path());
        QCOMPARE(replaceError(path, "new"), QString("Cannot create file %1").arg(path));
        QCOMPARE(state(path), before);
        QCOMPARE(entries(QFileInfo(path).path()), entriesBefore);
        ::chmod(bytesOf(here.filePath("locked")).constData(), 0755);
    }

    // Saved by an ordinary user. The file belongs to the user or to another
    // one (root), or is missing; its group is its owner's, the shared one the
    // user is in, or root's. The folder is the user's own, one the user may not
    // write (root's, or the user's own without write bits), root's shared with
    // the group, root's sticky one that everyone writes, or the user's own
    // without read permission (it cannot be synced). /proc may be hidden.
    void permissions_data()
    {
        QTest::addColumn<QString>("fileOwner");
        QTest::addColumn<QString>("fileGroup");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("withoutProc");
        QTest::addColumn<QString>("message");
        const QString refused = "Cannot create file %1";
        QTest::newRow("another user's file the user may not write")
            << "other" << "owner's" << 0644 << "own" << false << refused;
        QTest::newRow("the user's own read-only file") << "user" << "owner's" << 0444 << "own" << false << refused;
        QTest::newRow("the user's file in the user's folder") << "user" << "owner's" << 0640 << "own" << false << "";
        QTest::newRow("the user's file, a folder that takes no new file")
            << "user" << "owner's" << 0644 << "locked" << false << "";
        QTest::newRow("another user's writable file, a folder that takes no new file")
            << "other" << "owner's" << 0666 << "locked" << false << "";
        QTest::newRow("a write-only file, a folder that takes no new file")
            << "user" << "owner's" << 0200 << "locked" << false << refused;
        QTest::newRow("a new file, a folder that takes no new file")
            << "none" << "" << 0 << "locked" << false << refused;
        QTest::newRow("another user's file writable by a group of the user's, in a folder shared with it")
            << "other" << "shared" << 0664 << "shared" << false << "";
        QTest::newRow("another user's writable file in a sticky folder")
            << "other" << "owner's" << 0666 << "sticky" << false << "";
        QTest::newRow("the user's file of another group the user is in")
            << "user" << "shared" << 0664 << "own" << false << "";
        QTest::newRow("the user's file of a group the user is not in")
            << "user" << "root's" << 0664 << "own" << false << "";
        QTest::newRow("the user's file in a folder the user may not read")
            << "user" << "owner's" << 0644 << "unreadable" << false << "";
        QTest::newRow("the user's file without /proc") << "user" << "owner's" << 0640 << "own" << true << "";
        QTest::newRow("a new file without /proc") << "none" << "" << 0 << "own" << true << "";
    }
    void permissions()
    {
        QFETCH(QString, fileOwner);
        QFETCH(QString, fileGroup);
        QFETCH(int, fileMode);
        QFETCH(QString, folder);
        QFETCH(bool, withoutProc);
        QFETCH(QString, message);
        if (m_root && !m_canBecomeNobody)
            QSKIP("running as root, and setpriv cannot switch to nobody in group users");
        if (!m_root && (fileOwner == "other" || fileGroup == "shared" || fileGroup == "root's" || folder == "shared"
                        || folder == "sticky" || withoutProc))
            QSKIP("giving a file to another user or group, or hiding /proc, needs root");
        if (withoutProc && !m_canHideProc)
            QSKIP("no mount namespace can be made here to hide /proc in");
        const uid_t user = m_root ? 65534 : ::getuid();
        const gid_t group = m_root ? 65534 : ::getgid();
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0); // nobody must reach it
        const QString folderPath = here.filePath("case"), path = here.filePath("case/cat.ldb");
        const QByteArray folderBytes = bytesOf(folderPath), pathBytes = bytesOf(path);
        QVERIFY(QDir(here.path()).mkdir("case"));
        if (fileOwner != "none") {
            make(path, "old bytes\r\n", mode_t(fileMode));
            if (fileOwner == "user")
                QCOMPARE(::chown(pathBytes.constData(), user, group), 0);
            if (fileGroup != "owner's")
                QCOMPARE(::chown(pathBytes.constData(), uid_t(-1), fileGroup == "shared" ? m_shared : 0), 0);
        }
        if (folder == "own" || folder == "unreadable" || (folder == "locked" && !m_root))
            QCOMPARE(::chown(folderBytes.constData(), user, group), 0);
        if (folder == "shared")
            QCOMPARE(::chown(folderBytes.constData(), 0, m_shared), 0);
        const QHash<QString, mode_t> folderModes{
            {"own", 0755}, {"locked", 0555}, {"shared", 0775}, {"sticky", 01777}, {"unreadable", 0333}};
        QCOMPARE(::chmod(folderBytes.constData(), folderModes[folder]), 0);
        struct stat before {};
        ::stat(pathBytes.constData(), &before);
        const QByteArray bytesBefore = Fixture::contents(path);

        QProcess save;
        QStringList command = asUser({REPLACE_TOOL, path, "new\r\n"});
        if (withoutProc) // an empty /proc, in a mount namespace of its own
            command = QStringList{"unshare", "--mount", "sh", "-c", kHideProc, "sh"} + command;
        save.start(command.first(), command.mid(1));
        QVERIFY(save.waitForFinished());
        QCOMPARE(QString::fromUtf8(save.readAllStandardOutput()), named(message, path));

        ::chmod(folderBytes.constData(), 0755);
        QCOMPARE(Fixture::contents(path), message.isEmpty() ? QByteArray("new\r\n") : bytesBefore);
        const bool made = fileOwner != "none" || message.isEmpty();
        QCOMPARE(entries(folderPath), made ? QStringList{"cat.ldb"} : QStringList());
        if (fileOwner != "none") {
            struct stat after {};
            ::stat(pathBytes.constData(), &after);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_gid, before.st_gid);
        }
    }

    // What a replaced file had, and whether it keeps its inode (written in
    // place) or a new file stands in for it.
    void keepsWhatTheFileHad_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("saver");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("an ACL whose owning group may only read") << "acl" << "self" << false;
        QTest::newRow("extended attributes") << "attributes" << "self" << false;
        QTest::newRow("no ACL, in a folder with a default ACL") << "default acl" << "self" << false;
        QTest::newRow("an ACL of its own, in a folder with a default ACL") << "acl, default acl" << "self" << false;
        QTest::newRow("two names") << "hard link" << "self" << true;
        QTest::newRow("an attribute only root may give, saved by another user") << "security" << "nobody" << true;
    }
    void keepsWhatTheFileHad()
    {
        QFETCH(QString, setup);
        QFETCH(QString, saver);
        QFETCH(bool, inPlace);
        const bool ownAcl = setup == "acl" || setup == "acl, default acl";
        const bool defaultAcl = setup == "default acl" || setup == "acl, default acl";
        if ((ownAcl || defaultAcl) && !m_hasAcls)
            QSKIP("the test folder's file system takes no ACL (or setfacl is missing)");
        if (setup == "attributes" && !m_hasUserAttributes)
            QSKIP("the test folder's file system takes no user.* attributes");
        if (saver == "nobody" && !m_canBecomeNobody)
            QSKIP("needs root and the user nobody: root gives the attribute, nobody saves");
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0);
        const QString folder = here.filePath("case"), path = here.filePath("case/cat.ldb");
        const QByteArray file = bytesOf(path);
        QVERIFY(QDir(here.path()).mkdir("case"));
        make(path, "old bytes\r\n", 0640);
        if (ownAcl)
            QCOMPARE(QProcess::execute("setfacl", {"-m", "u:65534:rw,g::r,m::rw", path}), 0);
        if (defaultAcl)
            QCOMPARE(QProcess::execute("setfacl", {"-d", "-m", "u:65534:rwx", folder}), 0);
        if (setup == "attributes") {
            const QByteArray binary("\0\x01\xff\n", 4), large(3000, 'v');
            QCOMPARE(::setxattr(file.constData(), "user.origin", "lead sheet", 10, 0), 0);
            QCOMPARE(::setxattr(file.constData(), "user.binary", binary.constData(), 4, 0), 0);
            QCOMPARE(::setxattr(file.constData(), "user.large", large.constData(), std::size_t(large.size()), 0), 0);
        } else if (setup == "hard link") {
            QCOMPARE(::link(file.constData(), bytesOf(folder + "/other.ldb").constData()), 0);
        } else if (setup == "security") {
            for (const QString &p : {folder, path})
                QCOMPARE(::chown(bytesOf(p).constData(), 65534, 65534), 0);
            if (::setxattr(file.constData(), "security.versidra", "kept", 4, 0) != 0)
                QSKIP("the test folder's file system takes no security.* attribute");
        }
        const QStringList names = entries(folder);
        struct stat was {};
        QCOMPARE(::stat(file.constData(), &was), 0);
        const QMap<QByteArray, QByteArray> attributes = attributesOf(path);
        const QString acl = aclOf(path);

        QCOMPARE(saveAs(saver, path, "new\r\n"), QString());
        for (const QString &name : names)
            QCOMPARE(Fixture::contents(folder + "/" + name), "new\r\n");
        QCOMPARE(entries(folder), names);
        struct stat is {};
        QCOMPARE(::stat(file.constData(), &is), 0);
        QCOMPARE(is.st_uid, was.st_uid);
        QCOMPARE(is.st_gid, was.st_gid);
        QCOMPARE(is.st_mode, was.st_mode);
        QCOMPARE(is.st_nlink, was.st_nlink);
        QCOMPARE(is.st_ino == was.st_ino, inPlace);
        QCOMPARE(aclOf(path), acl);
        QCOMPARE(attributesOf(path), attributes);
    }

    // A file mounted into place cannot be renamed over: it is written in
    // place, in a mount namespace of the save's own.
    void bindMountedFile()
    {
        if (!m_canHideProc)
            QSKIP("bind-mounting a file needs root and a mount namespace (not in a chroot)");
        QTemporaryDir here;
        const QString source = here.filePath("source.ldb"), mounted = here.filePath("cat.ldb");
        make(source, "old bytes\r\n", 0640);
        make(mounted, "under the mount\r\n", 0644);
        const QString bind = "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"";
        QProcess save;
        save.start("unshare", {"--mount", "sh", "-c", bind, "sh", source, mounted, REPLACE_TOOL, mounted, "new\r\n"});
        QVERIFY(save.waitForFinished());
        QCOMPARE(QString::fromUtf8(save.readAllStandardOutput() + save.readAllStandardError()), QString());
        QCOMPARE(save.exitCode(), 0);
        QCOMPARE(Fixture::contents(source), "new\r\n");
        QCOMPARE(modeOf(source), mode_t(0640));
        QCOMPARE(Fixture::contents(mounted), "under the mount\r\n");
        QCOMPARE(entries(here.path()), (QStringList{"cat.ldb", "source.ldb"}));
    }

    // A rename that cannot put the new file in place (EXDEV): an existing file
    // is written in place; a new file has no old one to write over, so the
    // save fails and leaves nothing.
    void renameRefused_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("an existing file") << true << QString() << QByteArray("new\r\n");
        QTest::newRow("a new file") << false << QString("Cannot create file %1") << QByteArray("<missing>");
    }
    void renameRefused()
    {
        QFETCH(bool, exists);
        QFETCH(QString, message);
        QFETCH(QByteArray, contents);
        if (!SaveFault::available())
            QSKIP("needs the save-fault library: run through ctest");
        QTemporaryDir here;
        const QString path = here.filePath("cat.ldb");
        if (exists)
            make(path, "old bytes\r\n", 0640);
        const QStringList before = entries(here.path());
        {
            // Named from the start, so that the new file is put in place by a rename too.
            const SaveFault::NoUnnamedFiles unnamedRefused;
            const SaveFault::AtRename fault("exdev", here.path());
            QCOMPARE(replaceError(path, "new\r\n"), named(message, path));
        }
        QCOMPARE(Fixture::contents(path), contents);
        QCOMPARE(entries(here.path()), exists ? before : QStringList());
    }

    // A link put at a new file's name while the save runs (another user's, in
    // a shared folder) is neither followed nor taken as the file: the save
    // fails, the file it names keeps its bytes and mode, the link stays.
    void linkPlantedWhileSaving()
    {
        if (!SaveFault::available())
            QSKIP("needs the save-fault library: run through ctest");
        QTemporaryDir here;
        const QString path = here.filePath("cat.ldb"), aimed = here.filePath("aimed");
        make(aimed, "aimed at\r\n", 04750);
        {
            const SaveFault::LinkPlanted fault(path, aimed);
            QCOMPARE(replaceError(path, "new\r\n"), QString("Cannot create file %1").arg(path));
        }
        QCOMPARE(QFileInfo(path).symLinkTarget(), aimed);
        QCOMPARE(Fixture::contents(aimed), "aimed at\r\n");
        QCOMPARE(modeOf(aimed), mode_t(04750));
        QCOMPARE(entries(here.path()), (QStringList{"aimed", "cat.ldb"}));
    }

    // A disk that takes fewer bytes than written, both for the new file
    // beside the old one and for writing in place (a folder without write bits).
    void fullDisk_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("new file beside the old one") << true << QByteArray("old contents\r\n");
        QTest::newRow("written in place") << false << QByteArray("old contents\r\n");
        QTest::newRow("written in place over a larger file") << false << QByteArray(40 * 1024, 'o');
    }
    void fullDisk()
    {
        QFETCH(bool, folderWritable);
        QFETCH(QByteArray, old);
        SmallDisk disk(64);
        if (!disk.mounted())
            QSKIP("mounting a small tmpfs needs root");
        const QString path = disk.filePath("cat.ldb"), folder = QFileInfo(path).path();
        make(path, old, 0644);
        QCOMPARE(::chmod(bytesOf(folder).constData(), folderWritable ? 0755 : 0555), 0);
        QCOMPARE(replaceError(path, QByteArray(200 * 1024, 'x')), "Stream write error");
        ::chmod(bytesOf(folder).constData(), 0755);
        QCOMPARE(Fixture::contents(path), old);
        QCOMPARE(entries(folder), QStringList{"cat.ldb"});
    }

    // An fsync that fails (EIO): the new bytes may not be on the disk, so the
    // save fails and the old file stays as it was. Written in place, the old
    // bytes put back cannot be confirmed either: the copy of them stays, and
    // the message says where.
    void failingSync_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("copyKept");
        QTest::newRow("new file beside the old one") << true << true << false;
        QTest::newRow("written in place") << false << true << true;
        QTest::newRow("a new file") << true << false << false;
    }
    void failingSync()
    {
        QFETCH(bool, folderWritable);
        QFETCH(bool, exists);
        QFETCH(bool, copyKept);
        if (!SaveFault::available())
            QSKIP("needs the save-fault library: run through ctest");
        QTemporaryDir here;
        const QString path = here.filePath("cat.ldb");
        if (exists)
            make(path, "old contents\r\n", 0644);
        const QStringList before = entries(here.path());
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), folderWritable ? 0755 : 0555), 0);
        QString message;
        {
            const SaveFault::SyncFails fault(here.path());
            message = replaceError(path, "new contents\r\n");
        }
        ::chmod(bytesOf(here.path()).constData(), 0755);
        const QRegularExpressionMatch kept =
            QRegularExpression("^Stream write error\\. The file as it was is kept in ("
                               + QRegularExpression::escape(stateFolder("self")) + "/[0-9a-z]{16}/cat\\.ldb)$")
                .match(message);
        QVERIFY2(copyKept ? kept.hasMatch() : message == "Stream write error", qPrintable(message));
        QCOMPARE(Fixture::contents(path), exists ? QByteArray("old contents\r\n") : QByteArray("<missing>"));
        QCOMPARE(entries(here.path()), before);
        if (copyKept) {
            QCOMPARE(Fixture::contents(kept.captured(1)), "old contents\r\n");
            const std::optional<FileWrite::KeptCopies::Copy> copy =
                FileWrite::KeptCopies::find(bytesOf(path).toStdString());
            QVERIFY(copy);
            FileWrite::putBack(*copy);
            QCOMPARE(Fixture::contents(path), "old contents\r\n");
        }
    }

    // A save killed at any moment leaves the complete old file (or none) or
    // the complete new one. Beside it, at most the new file under a short
    // name: with unnamed files only a complete copy, from a kill between
    // naming it and the rename over an existing file, two system calls apart;
    // without them (named from the start) any part of it. The next save
    // removes it.
    void killedSave_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<bool>("unnamedFiles");
        QTest::addColumn<QString>("mayStay");
        QTest::newRow("replacing a file") << true << true << "complete copy";
        QTest::newRow("a new file") << false << true << "nothing";
        QTest::newRow("replacing a file, no O_TMPFILE") << true << false << "any part";
        QTest::newRow("a new file, no O_TMPFILE") << false << false << "any part";
    }
    void killedSave()
    {
        QFETCH(bool, replacing);
        QFETCH(bool, unnamedFiles);
        QFETCH(QString, mayStay);
        if (!unnamedFiles && !SaveFault::available())
            QSKIP("needs the save-fault library: run through ctest");
        std::optional<SaveFault::NoUnnamedFiles> named;
        if (!unnamedFiles)
            named.emplace();
        QTemporaryDir here;
        const QString path = here.filePath("big.ldb");
        const QStringList sizes{"1500000", "2000000"}; // 24 MB of "0123456789abcdef" and 32 MB
        const auto expected = [&](int which) { return QByteArray("0123456789abcdef").repeated(sizes[which].toInt()); };
        const auto save = [&](QProcess &p, int which) {
            p.start(REPLACE_TOOL, {path, "0123456789abcdef", sizes[which]});
            QVERIFY(p.waitForStarted());
        };
        const auto saveInFull = [&](int which) {
            QProcess p;
            save(p, which);
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
        };
        QElapsedTimer clock;
        clock.start();
        saveInFull(0); // which also gives the span to kill in
        const int span = int(clock.elapsed()) + 20;
        std::mt19937 random(std::random_device{}());
        int killed = 0, copies = 0;
        while (clock.elapsed() < 15000 && killed < 40) {
            if (!replacing)
                QFile::remove(path);
            const QByteArray before = Fixture::contents(path);
            const int next = before == expected(0) ? 1 : 0;
            QProcess p;
            save(p, next);
            QThread::msleep(std::uniform_int_distribution<int>(0, span)(random));
            p.kill();
            QVERIFY(p.waitForFinished());
            killed += p.exitStatus() == QProcess::CrashExit;
            const QByteArray now = Fixture::contents(path);
            QVERIFY2(now == before || now == expected(next), qPrintable(QString("%1 bytes").arg(now.size())));
            QStringList beside = entries(here.path());
            QVERIFY(beside.removeOne("big.ldb") || !QFileInfo::exists(path));
            if (beside.isEmpty())
                continue;
            QVERIFY2(mayStay != "nothing", qPrintable(beside.join(' ')));
            QCOMPARE(beside.size(), 1);
            QVERIFY2(beside[0].startsWith(".versidra-"), qPrintable(beside[0]));
            QVERIFY(now == before);
            const QByteArray copy = Fixture::contents(here.filePath(beside[0]));
            QVERIFY2(expected(next).startsWith(copy) && (mayStay == "any part" || copy.size() == expected(next).size()),
                     qPrintable(QString("%1 bytes").arg(copy.size())));
            ++copies;
            saveInFull(next);
            QCOMPARE(entries(here.path()), QStringList{"big.ldb"});
        }
        qInfo("%d saves killed, %d of them leaving the new file under a short name", killed, copies);
        QVERIFY2(killed >= 10, qPrintable(QString("only %1 saves killed midway").arg(killed)));
        if (mayStay == "any part") // most kills come while the file is written
            QVERIFY2(copies >= 1, "no kill left a part-written file: the next save's clean-up went untried");
    }

    // Saves that write in place, cut off by kills: at every step that changes
    // a file, midway through a write at a random byte, and by kill -9 at a
    // random moment of a larger save. After each, the file is whole old or
    // whole new, or a copy was left that puts back the whole old file byte
    // for byte; never a mixed file without one. The old file is longer, so
    // that a kill before its tail is cut is seen too.
    void killedInPlaceSaves_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("kill");
        for (const char *route : {"a second name", "another user's file with an ACL", "no rename over it"}) {
            for (const char *kill : {"at every step", "midway through a write", "kill -9 at a random moment"})
                QTest::addRow("%s, %s", route, kill) << route << kill;
        }
    }
    void killedInPlaceSaves()
    {
        QFETCH(QString, route);
        QFETCH(QString, kill);
        if (!SaveFault::available())
            QSKIP("needs the save-fault library: run through ctest");
        if (!canMakeInPlace(route))
            QSKIP("needs root, the user nobody and ACLs");
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0);
        const QString folder = here.filePath("case"), path = folder + "/cat.ldb";
        const bool large = kill == "kill -9 at a random moment";
        const int newLines = large ? 400000 : 4000; // 7.2 MB or 72 kB
        const QByteArray old = QByteArray("Old song;old/lyric.txt\r\n").repeated(newLines * 3 / 2);
        const QByteArray fresh = QByteArray("New song;new.txt\r\n").repeated(newLines);
        const QStringList save{path, "New song;new.txt\r\n", QString::number(newLines)};
        const InPlace c = makeInPlace(route, folder, path, old);
        const QStringList names = entries(folder);
        std::mt19937 random(std::random_device{}());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runTool(c, save, c.environment).first, 0);
        const int span = int(clock.elapsed()); // a whole save, for the kills at a random moment
        QCOMPARE(Fixture::contents(path), fresh);

        QMap<QString, int> outcomes;
        int kills = 0;
        const int randomRounds = 12;
        for (int round = 1; round <= 200; ++round) {
            QVERIFY(Fixture::write(path, old)); // in place: the names and the ACL stay
            // What a kill left half made (cleared by the next copy made, as the
            // last save below shows) would add steps of its own to this round's.
            for (const QString &name : keptIn(stateFolder(c.saver))) {
                QFileInfo kept(stateFolder(c.saver) + "/" + name);
                QVERIFY(kept.isDir() ? QDir(kept.filePath()).removeRecursively() : QFile::remove(kept.filePath()));
            }
            QProcessEnvironment environment = c.environment;
            int exitCode;
            if (kill == "at every step") {
                SaveFault::Started::killAtStep(environment, round);
                exitCode = runTool(c, save, environment).first;
            } else if (kill == "midway through a write") {
                // Each round at a random byte of its own share of what the save
                // writes: the new file (when one is tried first), the copy,
                // its record and the file written over.
                const qint64 share =
                    ((c.newFileFirst ? fresh.size() : 0) + old.size() + fresh.size() + 200) / randomRounds;
                SaveFault::Started::killAfterBytes(
                    environment, (round - 1) * share + std::uniform_int_distribution<qint64>(0, share - 1)(random));
                exitCode = runTool(c, save, environment).first;
            } else {
                const QStringList command = as(c.saver, QStringList{REPLACE_TOOL} + save);
                QProcess p;
                p.setProcessEnvironment(environment);
                p.start(command.first(), command.mid(1));
                QVERIFY(p.waitForStarted());
                QThread::msleep(std::uniform_int_distribution<int>(0, span)(random));
                p.kill();
                QVERIFY(p.waitForFinished());
                exitCode = p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
            }
            QVERIFY2(exitCode == 0 || exitCode == -1, qPrintable(QString("the save ended with %1").arg(exitCode)));
            const QString outcome = afterCutOff(c, path, old, fresh);
            QVERIFY2(outcome == "old" || outcome == "new" || outcome == "put back",
                     qPrintable(QString("round %1: %2").arg(round).arg(outcome)));
            ++outcomes[outcome];
            kills += exitCode == -1;
            if (kill == "at every step" ? exitCode == 0 : round == randomRounds)
                break;
        }
        qInfo("%d saves killed: %d left the old file, %d the new one, %d a copy that put back the old one", kills,
              outcomes["old"], outcomes["new"], outcomes["put back"]);
        // A kill at a random moment may miss the write; the others cannot.
        QVERIFY2(outcomes["put back"] >= 1 || kill == "kill -9 at a random moment",
                 "no kill came while the file was written over");
        // A whole save then: it clears what the kills left half made.
        QCOMPARE(runTool(c, save, c.environment).first, 0);
        QCOMPARE(Fixture::contents(path), fresh);
        QCOMPARE(entries(folder), names);
    }

    // A disk that keeps failing once a file is being written in place (every
    // write after its first MiB, and every sync; or only the syncs): the save
    // fails, and since the old bytes cannot be put back either, the message
    // says where the copy is. The copy holds the whole old file, and puts it
    // back byte for byte once the disk works.
    void lastingErrors_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<qint64>("taken"); // bytes written over the file before the disk fails
        QTest::addColumn<bool>("leftMixed"); // the file is neither old nor new until put back
        for (const char *route : {"a second name", "another user's file with an ACL", "no rename over it"}) {
            QTest::addRow("%s, writes fail after 1 MiB", route) << route << "writes" << qint64(1024 * 1024) << true;
            QTest::addRow("%s, syncs fail", route) << route << "syncs" << qint64(1) << false;
        }
    }
    void lastingErrors()
    {
        QFETCH(QString, route);
        QFETCH(QString, fault);
        QFETCH(qint64, taken);
        QFETCH(bool, leftMixed);
        if (!SaveFault::available())
            QSKIP("needs the save-fault library: run through ctest");
        if (!canMakeInPlace(route))
            QSKIP("needs root, the user nobody and ACLs");
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0);
        const QString folder = here.filePath("case"), path = folder + "/cat.ldb";
        QByteArray old;
        for (int i = 0; old.size() < 4 * 1024 * 1024; ++i)
            old += QByteArray("Old song ") + QByteArray::number(i) + ";old.txt\r\n";
        const QByteArray fresh = QByteArray("New song;new.txt\r\n").repeated(116509); // 2 MiB
        const InPlace c = makeInPlace(route, folder, path, old);
        QProcessEnvironment environment = c.environment;
        SaveFault::Started::diskFails(environment, folder, (c.newFileFirst ? fresh.size() : 0) + taken,
                                      qPrintable(fault));

        const QPair<int, QString> save = runTool(c, {path, "New song;new.txt\r\n", "116509"}, environment);
        QCOMPARE(save.first, 1);
        const QRegularExpressionMatch kept =
            QRegularExpression("^Stream write error\\. The file as it was is kept in ("
                               + QRegularExpression::escape(stateFolder(c.saver)) + "/[0-9a-z]{16}/cat\\.ldb)$")
                .match(save.second);
        QVERIFY2(kept.hasMatch(), qPrintable(save.second));
        QVERIFY(Fixture::contents(kept.captured(1)) == old);
        const QByteArray now = Fixture::contents(path);
        QCOMPARE(now != old && now != fresh, leftMixed);
        QCOMPARE(runTool(c, {"--put-back", path}, c.environment), qMakePair(0, QString()));
        QVERIFY(Fixture::contents(path) == old);
        if (!c.otherName.isEmpty())
            QVERIFY(Fixture::contents(c.otherName) == old);
    }

    // No copy can be kept (the state folder is another user's, or a file
    // stands where it would be): nothing is written over, and the message
    // names the place.
    void noRoomForTheCopy_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("the state folder is another user's") << "another user's";
        QTest::newRow("a file where the state folder would be") << "a file";
    }
    void noRoomForTheCopy()
    {
        QFETCH(QString, state);
        if (state == "another user's" && !m_root)
            QSKIP("giving a folder to another user needs root");
        QTemporaryDir here;
        const QString path = here.filePath("case/cat.ldb"), home = here.filePath("state");
        const InPlace c = makeInPlace("a second name", here.filePath("case"), path, "old bytes\r\n");
        if (state == "a file") {
            QVERIFY(Fixture::write(home, "not a folder"));
        } else {
            QVERIFY(QDir().mkpath(home + "/versidra"));
            QCOMPARE(::chown(bytesOf(home + "/versidra").constData(), 65534, 65534), 0);
        }
        const QByteArray was = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(home));
        const QString message = replaceError(path, "new\r\n");
        qputenv("XDG_STATE_HOME", was);
        QCOMPARE(message, QString("Cannot create file %1/versidra").arg(home));
        QCOMPARE(Fixture::contents(path), "old bytes\r\n");
        QCOMPARE(Fixture::contents(c.otherName), "old bytes\r\n");
        QCOMPARE(entries(here.filePath("case")), (QStringList{"cat.ldb", "other.ldb"}));
    }

    // What earlier saves and others left in a sticky folder everyone writes:
    // a save removes only its own kind's leftovers, and what it cannot tell
    // from them stays. Another user's names cannot make it fail.
    void leftovers_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("opened"); // to see whether a save holds it
        QTest::newRow("the copy of a save killed before its rename") << "killed" << true << true;
        QTest::newRow("the same, no O_TMPFILE") << "killed, no O_TMPFILE" << true << true;
        QTest::newRow("the copy of a save still running, stopped before its rename") << "stopped" << false << true;
        QTest::newRow("another user's files of that kind, and at the names this process once used")
            << "another user's" << false << false;
        QTest::newRow("the user's files of names nearly like it") << "nearly" << false << false;
        // At a name a killed save of the user's left, taken again once gone.
        QTest::newRow("a named pipe at a name of the user's") << "pipe" << false << false;
        QTest::newRow("a link at a name of the user's") << "link" << false << false;
        QTest::newRow("another user's file at a name of the user's")
            << "another user's at the user's" << false << false;
    }
    void leftovers()
    {
        QFETCH(QString, planted);
        QFETCH(bool, removed);
        QFETCH(bool, opened);
        const bool killed = planted.startsWith("killed") || planted == "pipe" || planted == "link"
                            || planted == "another user's at the user's";
        if ((killed || planted == "stopped") && !SaveFault::available())
            QSKIP("needs the save-fault library: run through ctest");
        if (planted.startsWith("another user's") && !m_canBecomeNobody)
            QSKIP("needs root and the user nobody to plant another user's files");
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 01777), 0);
        const QString path = here.filePath("cat.ldb"), other = here.filePath("other.ldb");
        make(path, "old\r\n", 0644);
        make(other, "other old\r\n", 0644);
        QProcess otherSave;
        if (killed || planted == "stopped") {
            std::optional<SaveFault::NoUnnamedFiles> named;
            if (planted != "killed" && planted != "stopped")
                named.emplace();
            const SaveFault::AtRename fault(killed ? "kill" : "stop", here.path());
            otherSave.start(REPLACE_TOOL, {other, "other new\r\n"});
            QVERIFY(otherSave.waitForStarted());
        }
        const auto plantAs = [&](const QString &user, const QStringList &command) {
            const QStringList run = as(user, QStringList{"sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh",
                                                         here.path()} + command);
            QCOMPARE(QProcess::execute(run.first(), run.mid(1)), 0);
        };
        if (killed) {
            QVERIFY(otherSave.waitForFinished());
            QCOMPARE(otherSave.exitStatus(), QProcess::CrashExit);
            const QStringList leftover = entries(here.path()).filter(QRegularExpression("^\\.versidra-"));
            QCOMPARE(leftover.size(), 1);
            if (!planted.startsWith("killed")) {
                QVERIFY(QFile::remove(here.filePath(leftover[0])));
                if (planted == "pipe")
                    plantAs("self", {"mkfifo", leftover[0]});
                else if (planted == "link")
                    plantAs("self", {"ln", "-s", "other.ldb", leftover[0]});
                else
                    plantAs("nobody", {"touch", leftover[0]});
            }
        } else if (planted == "stopped") {
            QTRY_VERIFY_WITH_TIMEOUT(isStopped(otherSave.processId()), 30000);
        } else if (planted == "another user's") {
            QStringList names{"touch", ".versidra-0123456789abcdef"};
            for (int i = 0; i < 100; ++i)
                names << QString(".versidra-%1-%2").arg(::getpid()).arg(i);
            plantAs("nobody", names);
        } else {
            for (const char *name : {".versidra-0123456789abcdef", ".versidra-0123456789abcde",
                                     ".versidra-0123456789abcdef0", ".versidra-0123456789ABCDEF",
                                     ".versidra-0123456789abcdef.ldb", ".versidra-123-0", "versidra-0123456789abcdef"})
                QVERIFY(Fixture::write(here.filePath(name), "not ours"));
        }
        QStringList left = entries(here.path());
        left.removeOne("cat.ldb");
        left.removeOne("other.ldb");
        QVERIFY2(!left.isEmpty(), "nothing was planted");
        const QStringList before = entries(here.path());

        const NamesGiven opens(here.path(), IN_OPEN);
        QCOMPARE(replaceError(path, "new\r\n"), QString());
        QCOMPARE(Fixture::contents(path), "new\r\n");
        QStringList openedThere;
        for (const QString &name : opens.names()) {
            if (left.contains(name))
                openedThere << name;
        }
        QCOMPARE(openedThere.isEmpty(), !opened);
        QStringList after = before;
        if (removed) {
            for (const QString &name : left)
                after.removeOne(name);
        }
        QCOMPARE(entries(here.path()), after);
        QCOMPARE(Fixture::contents(other), "other old\r\n");
        if (planted == "stopped") { // it goes on, its file still there
            QCOMPARE(::kill(pid_t(otherSave.processId()), SIGCONT), 0);
            QVERIFY(otherSave.waitForFinished());
            QCOMPARE(otherSave.exitCode(), 0);
            QCOMPARE(Fixture::contents(other), "other new\r\n");
            QCOMPARE(entries(here.path()), (QStringList{"cat.ldb", "other.ldb"}));
        }
    }

    // Each save's short name is new, so that no one can take it beforehand.
    void namesDifferEachSave()
    {
        QTemporaryDir here;
        const QString path = here.filePath("cat.ldb");
        make(path, "old", 0644);
        const NamesGiven given(here.path());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(replaceError(path, "new"), QString());
        const QStringList names = given.names().filter(QRegularExpression("^\\.versidra-"));
        QCOMPARE(names.size(), 3);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);
    }
};

QTEST_APPLESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
