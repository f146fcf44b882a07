/*
 * Drives a running band view over loopback and checks what comes back: raw TCP sockets send
 * hand-written HTTP, where the exact bytes matter, and QWebSocket plays the pages that follow or
 * lead. The usual path is a join with a code, which gives a token, then a live connection opened
 * with that token, whose arrival shows in following(). Every test row gets a band view of its own
 * from init(), on a port the system picks. The raw sockets block in their waitFor calls, while the
 * pages need the event loop, which the QTRY macros and qWait run.
 */
#include <QtTest>

#include "band/bandview.h"
#include "core/error.h"

#include <QCryptographicHash>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>
#include <atomic>

// A real band view on loopback, a free port; the clients are real sockets on this thread.
namespace {
// Read from the source tree, so that the tests compare the answers with the files themselves.
const QString PageFolder = TEST_DATA "/../../src/band/page/";

QByteArray pageFile(const QString &name)
{
    // A missing file ends the whole run through qFatal: no comparison with the page would mean
    // anything without it.
    QFile file(PageFolder + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no %s", qPrintable(name));
    return file.readAll();
}

// One HTTP answer taken apart: head is the status line and the headers, without the blank line
// that ends them.
struct Reply {
    int status = 0; // 0: closed with no answer
    QByteArray head;
    QByteArray body;
    QByteArray header(const QByteArray &name) const
    {
        // The colon belongs to the match, so that a name does not match a longer one that starts
        // with it. Lines still end in a carriage return, which trimmed() takes off. The first
        // match wins, and a header that is absent reads as empty.
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ":"))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }
};

// Reads one answer from a socket that has sent its request.
Reply readReply(QTcpSocket &socket, int timeout = 3000)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    Reply reply;
    // The answer may come in pieces, so the bytes are gathered and looked at afresh after each
    // wait, until the head and the promised length of body are there.
    while (clock.elapsed() < timeout) {
        got += socket.readAll();
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (end >= 0) {
            reply.head = got.left(end);
            // With no Content-Length this is 0, and the answer is complete as soon as its head is.
            const qsizetype length = reply.header("Content-Length").toLongLong();
            // The 4 is the blank line's own "\r\n\r\n". A 101 has no body to wait for, as the
            // connection is a WebSocket's from there on.
            if (got.size() >= end + 4 + length || reply.head.startsWith("HTTP/1.1 101")) {
                // In "HTTP/1.1 200 OK" the status is the three characters from index 9.
                reply.status = got.mid(9, 3).toInt();
                reply.body = got.mid(end + 4, length);
                return reply;
            }
        }
        // Bytes that came just before the close are still to be read, so a closed socket ends the
        // wait only once it has none left.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            return reply;
        socket.waitForReadyRead(50);
    }
    // Out of time: the status stays 0 as for a connection closed without an answer, though head
    // may be filled if the body never came whole.
    return reply;
}

// Whether the server closed the connection in time; what it sent meanwhile, if asked.
bool closedWithin(QTcpSocket &socket, int timeout, QByteArray *sent = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray got;
    // The socket notices the close inside waitForReadyRead, so the loop has to keep waiting on it
    // even when no data is expected.
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeout) {
        socket.waitForReadyRead(50);
        got += socket.readAll();
    }
    // What arrived together with the close is picked up here, after the loop has ended.
    got += socket.readAll();
    if (sent)
        *sent = got;
    return socket.state() != QAbstractSocket::ConnectedState;
}
}

// Each slot is one test, and a slot named with _data fills the table for the slot of the same
// name. QtTest calls the _data slot before init(), while there is no band view yet, so the tables
// hold words such as "follow", "own" or "PORT" that the test replaces with the real code, origin
// or port.
class TestBandServer : public QObject {
    Q_OBJECT

    BandView *m_band = nullptr;
    // Seconds added to the band view's clock, so that a test can pass a minute without waiting for
    // it. Atomic, because the clock may be read from another thread than the one that sets this.
    std::atomic<int> m_secondsOn{0};

    // The port is asked for at each call, as it is known only after a start.
    QString host() const { return QString("127.0.0.1:%1").arg(m_band->port()); }

    // Blocks until the system has made the connection. That says nothing yet of whether the server
    // will answer on it.
    bool connectTo(QTcpSocket &socket)
    {
        socket.connectToHost(QHostAddress::LocalHost, m_band->port());
        return socket.waitForConnected(3000);
    }

    // One request on a connection of its own, which closes when this returns. A live connection
    // opened this way is therefore gone again at once; a test that needs it to last keeps its own
    // socket.
    Reply exchange(const QByteArray &request)
    {
        QTcpSocket socket;
        if (!connectTo(socket))
            return {};
        socket.write(request);
        return readReply(socket);
    }

    // Sends the band's own Host, without which the answer would be 403 whatever the path.
    Reply get(const QByteArray &path, const QByteArray &method = "GET")
    {
        return exchange(method + " " + path + " HTTP/1.1\r\nHost: " + host().toUtf8() + "\r\n\r\n");
    }

    // The code goes into the body as it is, with no escaping, so that a row can put further
    // characters or a second field behind it.
    Reply join(const QByteArray &code)
    {
        const QByteArray body = "code=" + code;
        return exchange("POST /join HTTP/1.1\r\nHost: " + host().toUtf8()
                        + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    // Empty if the join was refused: that answer has no JSON, and each step of the lookup then
    // yields an empty value. Tests that go on with the token fail at the connection instead.
    QByteArray tokenFor(const QString &code)
    {
        return QJsonDocument::fromJson(join(code.toUtf8()).body).object().value("token").toString().toUtf8();
    }

    // A complete WebSocket handshake. An empty origin leaves the header out altogether, which is a
    // case of its own beside a wrong one. The key can be the same each time, as no test looks at
    // the accept value made from it.
    QByteArray upgradeRequest(const QByteArray &token, const QByteArray &origin)
    {
        return "GET /live?token=" + token + " HTTP/1.1\r\nHost: " + host().toUtf8()
            + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
              "Sec-WebSocket-Version: 13\r\n"
            + (origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n") + "\r\n";
    }

    // A page's live connection, its messages gathered.
    struct Page {
        // The handler below captures this, so a Page has to stay where it was made; openPage hands
        // it out by pointer for that reason.
        QWebSocket socket;
        QStringList messages;
        explicit Page(const QString &origin) : socket(origin)
        {
            QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &m) { messages << m; });
        }
    };
    // Returns before the handshake is done. The connection is made, and messages arrive, only
    // while the event loop runs, so callers wait with QTRY_COMPARE on following() or on the
    // messages.
    std::unique_ptr<Page> openPage(const QByteArray &token)
    {
        auto page = std::make_unique<Page>("http://" + host());
        page->socket.open(QUrl(QString("ws://%1/live?token=%2").arg(host(), QString(token))));
        return page;
    }
    // An index past the last message gives an empty object, so a message that never came fails the
    // comparison and does not crash the test.
    static QJsonObject message(const Page &page, int i) { return QJsonDocument::fromJson(page.messages.value(i).toUtf8()).object(); }

private slots:
    // Runs before each test and each row of a table, so codes, tokens and counted wrong codes do
    // not carry over. Port 0 lets the system choose a free one, and the clock is in place before
    // the start, so no request is timed by another.
    void init()
    {
        m_secondsOn = 0;
        m_band = new BandView;
        m_band->listenOn("127.0.0.1", 0);
        m_band->setClock([this] { return BandAccess::Clock::now() + std::chrono::seconds(m_secondsOn.load()); });
        m_band->start();
    }
    void cleanup()
    {
        // QtTest calls this after a failed test too. The band view is deleted while still running,
        // with no stop() before it.
        delete m_band;
        m_band = nullptr;
    }

    // What a start makes known (port, addresses and two different six-digit codes), and what a
    // start that fails reports and leaves behind.
    void where()
    {
        QVERIFY(m_band->running());
        QVERIFY(m_band->port() != 0);
        QCOMPARE(m_band->address(), QString("http://127.0.0.1:%1/").arg(m_band->port()));
        QVERIFY(QRegularExpression("^\\d{6}$").match(m_band->code()).hasMatch());
        QVERIFY(QRegularExpression("^\\d{6}$").match(m_band->leadCode()).hasMatch());
        QVERIFY(m_band->code() != m_band->leadCode());

        // On every address: the machine's IPv4 addresses, loopback last.
        BandView everywhere;
        // With no address given the view listens on all of them, and addresses() lists one link
        // for each.
        everywhere.listenOn(QString(), 0);
        everywhere.start();
        QCOMPARE(everywhere.addresses().last(), QString("http://127.0.0.1:%1/").arg(everywhere.port()));
        for (const QString &address : everywhere.addresses())
            QVERIFY2(QRegularExpression("^http://\\d+\\.\\d+\\.\\d+\\.\\d+:\\d+/$").match(address).hasMatch(), qPrintable(address));

        // A port taken: the system's reason, and not running.
        BandView again;
        // The band view from init() still listens on this port, so the second one cannot have it.
        again.listenOn("127.0.0.1", m_band->port());
        try {
            again.start();
            QFAIL("started on a taken port");
        } catch (const VersidraError &error) {
            // The whole text is compared, with the system's own wording at its end.
            QCOMPARE(QString(error.what()), QString("Cannot start the band view on port %1: Address already in use").arg(m_band->port()));
        }
        QVERIFY(!again.running());

        // No random source, no codes: said as any other reason, on the thread that asked.
        qputenv("VERSIDRA_NO_RANDOM", "1");
        BandView unlucky;
        unlucky.listenOn("127.0.0.1", 0);
        try {
            unlucky.start();
            // QFAIL returns from the test at once, so the variable goes first; left set, it would
            // make the starts of later tests fail.
            qunsetenv("VERSIDRA_NO_RANDOM");
            QFAIL("started without a random source");
        } catch (const VersidraError &error) {
            // Unset before the comparison for the same reason: a failed QCOMPARE returns too.
            qunsetenv("VERSIDRA_NO_RANDOM");
            // The message names the port that was asked for, here 0, as none was given out.
            QCOMPARE(QString(error.what()),
                     QString("Cannot start the band view on port 0: Cannot read the system's random source: Function not implemented"));
        }
        QVERIFY(!unlucky.running());
        unlucky.start(); // and once it is back, it starts
        QVERIFY(unlucky.running());
    }

    // The rows leave out the Host header, which headers() puts in once the port is known. An empty
    // type means that the answer must carry no Content-Type.
    void headers_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("the page") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 200 << QByteArray("text/html; charset=utf-8");
        // "code=1" is 6 bytes, so the request is complete and is judged by its code, not dropped
        // for its length.
        QTest::newRow("a wrong code") << QByteArray("POST /join HTTP/1.1\r\nContent-Length: 6\r\n\r\ncode=1") << 403 << QByteArray();
        QTest::newRow("another path") << QByteArray("GET /page.js HTTP/1.1\r\n\r\n") << 404 << QByteArray();
        QTest::newRow("a path outside") << QByteArray("GET /../../etc/passwd HTTP/1.1\r\n\r\n") << 404 << QByteArray();
        // 403 and not 426: without a token that holds, the answer does not go as far as asking for
        // an upgrade.
        QTest::newRow("the live path asked plainly, no token") << QByteArray("GET /live HTTP/1.1\r\n\r\n") << 403 << QByteArray();
        QTest::newRow("the page posted") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n") << 405 << QByteArray();
        QTest::newRow("the join asked for") << QByteArray("GET /join HTTP/1.1\r\n\r\n") << 405 << QByteArray();
        // A proper handshake, but on the page's path: it gets neither the page nor a WebSocket.
        QTest::newRow("an upgrade elsewhere")
            << QByteArray("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                          "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
            << 404 << QByteArray();
    }
    void headers()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        // The Host line goes in right after the request line. In "GET / HTTP/1.1\r\n" the line end
        // is at index 14, so the insertion is at 16. Each row therefore needs a complete request
        // line.
        request.insert(request.indexOf("\r\n") + 2, "Host: " + host().toUtf8() + "\r\n");
        const Reply reply = exchange(request);
        QCOMPARE(reply.status, status);
        // The files as they are on disk: the policy's hashes and the body are both worked out from
        // these bytes.
        const QByteArray css = pageFile("page.css");
        const QByteArray js = pageFile("page.js");
        // A policy's hash covers the exact bytes between the tags, so the style and script must be
        // served unchanged, down to the last line end, or the browser would not apply them.
        const auto sha = [](const QByteArray &text) {
            return "'sha256-" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64() + "'";
        };
        // Checked for every row, so an error answer has to carry the same headers as the page.
        QCOMPARE(reply.header("Content-Security-Policy"),
                 "default-src 'none'; script-src 'self' " + sha(js) + "; style-src " + sha(css)
                     + "; connect-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
        QCOMPARE(reply.header("X-Content-Type-Options"), "nosniff");
        QCOMPARE(reply.header("Referrer-Policy"), "no-referrer");
        QCOMPARE(reply.header("Cache-Control"), "no-store");
        QCOMPARE(reply.header("Content-Type"), type);
        if (status == 200) {
            // One document: the style and the script inline, where the page's marks were.
            QByteArray html = pageFile("page.html");
            // Rebuilds the page as the server should send it and compares it whole, so a mark left
            // in place or a changed byte shows.
            html.replace("/*STYLE*/", css).replace("/*SCRIPT*/", js);
            QCOMPARE(reply.body, html);
        }
    }

    // "follow" and "lead" stand for the two codes of the row's own band view. The role column is
    // looked at only for a join that succeeds.
    void joins_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("role");
        QTest::newRow("the follow code") << "follow" << 200 << "follow";
        QTest::newRow("the lead code") << "lead" << 200 << "lead";
        // Seven characters, so it cannot happen to be a code, which has six.
        QTest::newRow("a wrong code") << "000000x" << 403 << "";
        QTest::newRow("no code") << "" << 403 << "";
        // This row and the two after it hold the right code with something behind it: the code has
        // to be the whole of the body after "code=".
        QTest::newRow("the follow code and more") << "follow+1" << 403 << "";
        QTest::newRow("the follow code, another field after") << "follow&x=1" << 403 << "";
        // join() counts the line end into Content-Length: with a code of six digits that is 5 + 6
        // + 2 = 13 bytes, so it reaches the server as part of the body.
        QTest::newRow("the follow code and a line end") << "follow\r\n" << 403 << "";
    }
    void joins()
    {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, role);
        // Works inside a longer value too: with the code 123456, "follow&x=1" becomes
        // "123456&x=1". The codes are digits, so the second replacement finds nothing in what the
        // first put in.
        code.replace("follow", m_band->code()).replace("lead", m_band->leadCode());
        const Reply reply = join(code.toUtf8());
        QCOMPARE(reply.status, status);
        if (status != 200)
            return;
        QCOMPARE(reply.header("Content-Type"), "application/json");
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        QCOMPARE(answer.value("role").toString(), role);
        // 32 lower-case hexadecimal digits, that is 16 bytes.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(answer.value("token").toString()).hasMatch());
        // The role and the token, and nothing else told to the page.
        QCOMPARE(answer.size(), 2);
    }

    // After five wrong codes every way in is shut for about a minute, to the right code and to a
    // token already given as well; then both work again.
    void refusal()
    {
        // Taken before the wrong codes, as no join succeeds once the refusal has begun.
        const QByteArray token = tokenFor(m_band->code());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(join("999999").status, m_band->code() == "999999" ? 200 : 403);
        QCOMPARE(join(m_band->code().toUtf8()).status, 429);
        QCOMPARE(exchange(upgradeRequest(token, "http://" + host().toUtf8())).status, 429);
        QCOMPARE(get("/live?token=" + token).status, 429); // asked plainly, the token is not told of
        // The minute is tried a second to either side, at 59 and 61, which leaves room for the
        // real time the requests themselves take.
        m_secondsOn = 59;
        QCOMPARE(join(m_band->code().toUtf8()).status, 429);
        m_secondsOn = 61;
        QCOMPARE(join(m_band->code().toUtf8()).status, 200);
        // The refusal does not use up the token: the one from before it still opens a live
        // connection.
        QCOMPARE(exchange(upgradeRequest(token, "http://" + host().toUtf8())).status, 101);
    }

    // Each row is tried twice, as an upgrade and as a plain GET. 426 to the plain one says that
    // the token holds, so a wrong origin gives 403 then 426, while a wrong token gives 403 both
    // times.
    void upgrades_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("plainly"); // the same token asked without the upgrade: whether it holds
        QTest::newRow("a token and the page's own origin") << "follow" << "own" << 101 << 426;
        QTest::newRow("a lead token") << "lead" << "own" << 101 << 426;
        QTest::newRow("no token") << "" << "own" << 403 << 403;
        QTest::newRow("an unknown token") << "0123456789abcdef0123456789abcdef" << "own" << 403 << 403;
        QTest::newRow("a token of the last start") << "last" << "own" << 403 << 403;
        QTest::newRow("a foreign origin") << "follow" << "http://example.org" << 403 << 426;
        QTest::newRow("the same host on https") << "follow" << "https://own" << 403 << 426;
        QTest::newRow("another port") << "follow" << "http://127.0.0.1:1" << 403 << 426;
        QTest::newRow("no origin") << "follow" << "" << 403 << 426;
        QTest::newRow("the null origin") << "follow" << "null" << 403 << 426;
    }
    void upgrades()
    {
        QFETCH(QString, token);
        QFETCH(QString, origin);
        QFETCH(int, status);
        QFETCH(int, plainly);
        // A token from before a restart: the new start must not know it.
        if (token == "last") {
            token = tokenFor(m_band->code());
            m_band->stop();
            m_band->start();
        }
        // A token has only the digits 0-9 and a-f, so neither word can occur in it, and the token
        // of the last start goes through unchanged. The codes are read after the restart above.
        token.replace("follow", tokenFor(m_band->code())).replace("lead", tokenFor(m_band->leadCode()));
        origin.replace("own", "http://" + host());
        // A socket of the test's own and not exchange(), so that the connection is still open when
        // the followers are counted.
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.write(upgradeRequest(token.toUtf8(), origin.toUtf8()));
        const Reply reply = readReply(socket);
        QCOMPARE(reply.status, status);
        if (status == 101) {
            // The 101 can arrive before the band view has counted the page, hence the wait.
            QTRY_COMPARE(m_band->following(), 1);
        } else {
            QCOMPARE(reply.header("Cache-Control"), "no-store");
            // A refused upgrade is also closed by the server and does not wait for another
            // request.
            QVERIFY(closedWithin(socket, 3000));
            QCOMPARE(m_band->following(), 0);
        }
        // A page whose socket was refused asks plainly, as no browser says why.
        QCOMPARE(get("/live?token=" + token.toUtf8()).status, plainly);
    }

    // Only under a name of this machine: a foreign site whose name was made to point here (its
    // Origin then matching its Host) gets neither the page, nor a join, nor the live connection.
    void hosts_data()
    {
        // The foreign names are tried for all three kinds of request, and doubled Host headers in
        // both orders, so neither the first nor the last of two may simply be believed.
        QTest::addColumn<QByteArray>("host"); // "PORT" the band's port; no Host header if empty
        QTest::addColumn<QByteArray>("kind"); // page, join or live
        QTest::addColumn<int>("status");
        QTest::newRow("the page at its address") << QByteArray("127.0.0.1:PORT") << QByteArray("page") << 200;
        QTest::newRow("the page at localhost") << QByteArray("localhost:PORT") << QByteArray("page") << 200;
        QTest::newRow("the page at the machine's name") << QByteArray("NAME:PORT") << QByteArray("page") << 200;
        QTest::newRow("a join at the machine's name.local") << QByteArray("NAME.local:PORT") << QByteArray("join") << 200;
        QTest::newRow("live at the machine's name") << QByteArray("NAME:PORT") << QByteArray("live") << 101;
        QTest::newRow("the page at a foreign name") << QByteArray("evil.example:PORT") << QByteArray("page") << 403;
        QTest::newRow("a join at a foreign name") << QByteArray("evil.example:PORT") << QByteArray("join") << 403;
        QTest::newRow("live at a foreign name") << QByteArray("evil.example:PORT") << QByteArray("live") << 403;
        // The machine's name has to be the whole name, not just its end.
        QTest::newRow("live at a name ending in the machine's")
            << QByteArray("evil.NAME.local:PORT") << QByteArray("live") << 403;
        QTest::newRow("the page with no Host") << QByteArray() << QByteArray("page") << 403;
        QTest::newRow("live with no Host") << QByteArray() << QByteArray("live") << 403;
        QTest::newRow("the page with a second, foreign Host")
            << QByteArray("127.0.0.1:PORT\r\nHost: evil.example:PORT") << QByteArray("page") << 403;
        QTest::newRow("the page with a foreign Host first")
            << QByteArray("evil.example:PORT\r\nHost: 127.0.0.1:PORT") << QByteArray("page") << 403;
        QTest::newRow("live with a second, foreign Host")
            << QByteArray("127.0.0.1:PORT\r\nHost: evil.example:PORT") << QByteArray("live") << 403;
        QTest::newRow("live with a foreign Host first")
            << QByteArray("evil.example:PORT\r\nHost: 127.0.0.1:PORT") << QByteArray("live") << 403;
    }
    void hosts()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, kind);
        QFETCH(int, status);
        // PORT and NAME are filled in here; a row that spells out a second Host line gets the port
        // in both.
        host.replace("PORT", QByteArray::number(m_band->port()))
            .replace("NAME", QHostInfo::localHostName().toUtf8());
        const QByteArray hostLine = host.isEmpty() ? QByteArray() : "Host: " + host + "\r\n";
        // The origin repeats the first Host, as a browser would send it from a site of that name.
        // With a single foreign Host the two agree, so comparing them with each other is not
        // enough to refuse it.
        const QByteArray origin = "Origin: http://" + host.split('\r').first() + "\r\n";
        // Fetched under the loopback address and therefore valid, so that a 403 below can only
        // come from the Host headers, not from the token.
        const QByteArray token = tokenFor(m_band->code());
        const QByteArray body = "code=" + m_band->code().toUtf8();
        QByteArray request;
        if (kind == "page")
            request = "GET / HTTP/1.1\r\n" + hostLine + "\r\n";
        else if (kind == "join")
            request = "POST /join HTTP/1.1\r\n" + hostLine + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        else
            request = "GET /live?token=" + token + " HTTP/1.1\r\n" + hostLine + origin
                + "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                  "Sec-WebSocket-Version: 13\r\n\r\n";
        const Reply reply = exchange(request);
        QCOMPARE(reply.status, status);
        if (status != 101) // Qt's WebSocket server writes that answer itself
            QCOMPARE(reply.header("Cache-Control"), "no-store");
        // The refusal comes with no body at all, so a foreign name gets no piece of the page.
        if (status == 403)
            QCOMPARE(reply.body, QByteArray());
    }

    // Without a join nothing of the song leaves; after it, the song and the place, and
    // each change of them.
    void songAndPlace()
    {
        // Song and place are set before any page is there: one that joins later must be sent the
        // present state, not just later changes.
        StageBand::Song song;
        song.title = "Wild Mountain Thyme";
        song.lines = QStringList{"Oh the summer time is coming", "", "And the trees are sweetly blooming"};
        song.index = 2;
        song.count = 5;
        song.next = "Carrickfergus";
        song.reading = 0.4;
        m_band->show(song);
        StageBand::Place place;
        place.line = 2.25;
        place.linesPerSecond = 0.5;
        place.rolling = true;
        place.pace = 30;
        m_band->moveTo(place);
        // The page itself is given to anyone who asks under the right Host, so it must not hold
        // the title.
        QVERIFY(!get("/").body.contains("Mountain"));

        // Set up after show() and moveTo() and before the page, so that it counts the page's
        // arrival and nothing earlier.
        QSignalSpy changed(m_band, &StageBand::changed);
        auto page = openPage(tokenFor(m_band->code()));
        QTRY_COMPARE(page->messages.size(), 3);
        // Compared as text, where the keys stand in the alphabetical order that QJsonObject
        // writes. The two below are compared as objects, so the order and the line break in the
        // literal do not matter.
        QCOMPARE(page->messages[0], R"({"role":"follow","type":"hello"})");
        QCOMPARE(message(*page, 1),
                 QJsonDocument::fromJson(R"({"type":"song","title":"Wild Mountain Thyme","lines":["Oh the summer time is coming",
                     "","And the trees are sweetly blooming"],"index":2,"count":5,"next":"Carrickfergus","reading":0.4})")
                     .object());
        QCOMPARE(message(*page, 2),
                 QJsonDocument::fromJson(R"({"type":"place","line":2.25,"speed":0.5,"rolling":true,"pace":30})").object());
        QCOMPARE(m_band->following(), 1);
        QCOMPARE(changed.size(), 1);

        place.line = 3;
        place.linesPerSecond = 0;
        place.rolling = false;
        // The two changes have to arrive in the order of these calls, the place as message 3 and
        // the song as message 4.
        m_band->moveTo(place);
        m_band->show(StageBand::Song{});
        QTRY_COMPARE(page->messages.size(), 5);
        QCOMPARE(message(*page, 3),
                 QJsonDocument::fromJson(R"({"type":"place","line":3,"speed":0,"rolling":false,"pace":30})").object());
        // An empty Song goes out as null for title and next and -1 for index, so the page can tell
        // no song from a song with an empty title.
        QCOMPARE(message(*page, 4),
                 QJsonDocument::fromJson(R"({"type":"song","title":null,"lines":[],"index":-1,"count":0,"next":null,"reading":0})")
                     .object());
        // Destroying the Page closes its socket, and the band view then counts it out.
        page.reset();
        QTRY_COMPARE(m_band->following(), 0);
        // One signal for the page coming and one for it going; the moveTo() and show() in between
        // added none.
        QCOMPARE(changed.size(), 2);
    }

    // -1 marks a message that must lead to no command. The enum travels as an int so that there is
    // room for it.
    void lead_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("command");
        QTest::newRow("start") << R"({"type":"lead","do":"start"})" << int(StageBand::Command::StartOrPause);
        QTest::newRow("slower") << R"({"type":"lead","do":"slower"})" << int(StageBand::Command::Slower);
        QTest::newRow("faster") << R"({"type":"lead","do":"faster"})" << int(StageBand::Command::Faster);
        QTest::newRow("back") << R"({"type":"lead","do":"back"})" << int(StageBand::Command::PageBack);
        QTest::newRow("on") << R"({"type":"lead","do":"on"})" << int(StageBand::Command::PageOn);
        QTest::newRow("previous") << R"({"type":"lead","do":"previous"})" << int(StageBand::Command::PreviousSong);
        QTest::newRow("next") << R"({"type":"lead","do":"next"})" << int(StageBand::Command::NextSong);
        QTest::newRow("an unknown command") << R"({"type":"lead","do":"quit"})" << -1;
        QTest::newRow("another type") << R"({"type":"song","do":"next"})" << -1;
        QTest::newRow("not an object") << R"(["lead","next"])" << -1;
        QTest::newRow("not JSON") << "next" << -1;
    }
    void lead()
    {
        QFETCH(QString, message);
        QFETCH(int, command);
        // In place before either page can send, so that no command is missed.
        QSignalSpy led(m_band, &StageBand::led);
        auto follower = openPage(tokenFor(m_band->code()));
        auto leader = openPage(tokenFor(m_band->leadCode()));
        QTRY_COMPARE(m_band->following(), 2);
        // The follower's first: were it obeyed it would come first.
        follower->socket.sendTextMessage(message);
        // Pushes the follower's message out before the leader's is even queued.
        follower->socket.flush();
        leader->socket.sendTextMessage(message);
        leader->socket.sendTextMessage(R"({"type":"hello"})"); // a mark that both were read
        if (command >= 0) {
            QTRY_COMPARE(led.size(), 1);
            QCOMPARE(led[0][0].value<StageBand::Command>(), StageBand::Command(command));
        }
        // Time for a second, unwanted command to turn up; without it the count below could be
        // taken too early.
        QTest::qWait(200);
        QCOMPARE(led.size(), command >= 0 ? 1 : 0);
        // A message that makes no sense, or comes from a follower, is passed over and does not
        // cost the page its connection.
        QCOMPARE(m_band->following(), 2);
    }

    // Each is closed with no answer, at once or, for a request never complete, when its time
    // is up; and the server answers the next client.
    void dropped_data()
    {
        // 2000 ms is for what must be dropped on sight, 7000 ms for what can only be dropped when
        // the time for a complete request has passed.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("within"); // ms
        const QByteArray get = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // The padding alone is 8 KiB, so the lines around it take the headers past the limit.
        QTest::newRow("headers over 8 KiB") << get + "X-Padding: " + QByteArray(8 * 1024, 'a') + "\r\n\r\n" << 2000;
        // The end of the headers never comes, so the limit has to act on what has arrived so far.
        QTest::newRow("headers over 8 KiB, never ended") << get + "X-Padding: " + QByteArray(9 * 1024, 'a') << 2000;
        QTest::newRow("a body on GET") << get + "Content-Length: 5\r\n\r\nhello" << 2000;
        QTest::newRow("a body on GET, in chunks") << get + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n" << 2000;
        // "code=" and 60 digits make 65 bytes, one over the limit, and Content-Length agrees with
        // them.
        QTest::newRow("a join's body over 64 bytes")
            << "POST /join HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 65\r\n\r\ncode=" + QByteArray(60, '1') << 2000;
        QTest::newRow("a join's body promised, never sent") << QByteArray("POST /join HTTP/1.1\r\nContent-Length: 10\r\n\r\ncode=") << 7000;
        // The length is given because the bytes include zeros, at which a plain literal would be
        // cut short.
        QTest::newRow("not HTTP") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) << 7000;
    }
    void dropped()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, within);
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.write(request);
        QByteArray answer;
        // Not even an error may be sent, so the answer is gathered and must be empty.
        QVERIFY(closedWithin(socket, within, &answer));
        QCOMPARE(answer, QByteArray());
        QCOMPARE(get("/").status, 200);
        QCOMPARE(join(m_band->code().toUtf8()).status, 200);
    }

    // Not a WebSocket's handshake as Qt's server takes one: an ordinary request, answered as one
    // (426: the token holds, but nothing was upgraded), and the connection closed when its time is
    // up like any other that goes quiet.
    void notQuiteAnUpgrade_data()
    {
        // The rows vary just these lines; the token, the origin, the key and the version around
        // them are all in order.
        QTest::addColumn<QByteArray>("headers");
        QTest::newRow("no Connection: Upgrade") << QByteArray("Upgrade: websocket\r\n");
        QTest::newRow("Connection: close") << QByteArray("Upgrade: websocket\r\nConnection: close\r\n");
        QTest::newRow("another protocol") << QByteArray("Upgrade: h2c\r\nConnection: Upgrade\r\n");
    }
    void notQuiteAnUpgrade()
    {
        QFETCH(QByteArray, headers);
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.write("GET /live?token=" + tokenFor(m_band->code()) + " HTTP/1.1\r\nHost: " + host().toUtf8() + "\r\nOrigin: http://"
                     + host().toUtf8() + "\r\n" + headers
                     + "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QCOMPARE(readReply(socket).status, 426);
        // The 426 leaves the connection open, so this waits for the server's time limit to end it.
        QVERIFY2(closedWithin(socket, 7000), "held open");
        QCOMPARE(m_band->following(), 0);
    }

    // A request sent a byte at a time, about one each second. It is 35 bytes long and would take
    // over half a minute, but must be cut off within 7 seconds. A limit that began again with each
    // byte would never do that.
    void byteASecond()
    {
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        const QByteArray request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        while (socket.state() == QAbstractSocket::ConnectedState && sent < request.size() && clock.elapsed() < 10000) {
            socket.write(request.mid(sent++, 1));
            socket.waitForBytesWritten(100);
            // Serves as the pause between two bytes, and ends early when the server closes.
            socket.waitForDisconnected(1000);
        }
        QVERIFY2(socket.state() != QAbstractSocket::ConnectedState, "still open");
        QVERIFY2(clock.elapsed() < 7000, "closed late");
        QVERIFY(!socket.readAll().startsWith("HTTP"));
        QCOMPARE(get("/").status, 200);
    }

    // 4096 bytes is the longest message taken, tried at exactly that length and at one more.
    void messageTooBig()
    {
        auto leader = openPage(tokenFor(m_band->leadCode()));
        QTRY_COMPARE(m_band->following(), 1);
        QSignalSpy led(m_band, &StageBand::led);
        QSignalSpy closed(&leader->socket, &QWebSocket::disconnected);
        // Within the limit it is read (and ignored); past it the page is dropped.
        leader->socket.sendTextMessage(R"({"type":"lead","do":"next","pad":")" + QString(4096 - 36, 'a') + R"("})");
        // The command is carried out; the extra field does not stand in its way.
        QTRY_COMPARE(led.size(), 1);
        // The JSON around the padding is 36 characters long, so the first message came to 36 +
        // 4060 = 4096 and this one comes to 4097.
        leader->socket.sendTextMessage(R"({"type":"lead","do":"next","pad":")" + QString(4096 - 35, 'a') + R"("})");
        QTRY_COMPARE(closed.size(), 1);
        QTRY_COMPARE(m_band->following(), 0);
        // The message that was too long did not get through as a command before the page was
        // dropped.
        QCOMPARE(led.size(), 1);
        QCOMPARE(get("/").status, 200);
    }

    // Each ping is answered with a pong: a page that sends pings and reads nothing is dropped
    // once its pongs pass what may wait for it.
    void pingFlood()
    {
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        // Small buffers on this side fill quickly, and then the pongs have to wait in the server.
        socket.setReadBufferSize(4096);
        socket.write(upgradeRequest(tokenFor(m_band->code()), "http://" + host().toUtf8()));
        QCOMPARE(readReply(socket).status, 101);
        QTRY_COMPARE(m_band->following(), 1);
        // Masked pings of 125 bytes, the most a ping may carry.
        const QByteArray ping = QByteArray("\x89\xfd\0\0\0\0", 6) + QByteArray(125, 'p');
        // A ping is 6 + 125 = 131 bytes, a burst 512 of them, or 67,072 bytes.
        const QByteArray burst = ping.repeated(512);
        qint64 sent = 0;
        // The loop normally ends when the server drops the connection. The 64 MiB, about a
        // thousand bursts, stop it if that never happens, and the check on sent then fails.
        while (socket.state() == QAbstractSocket::ConnectedState && sent < 64 * 1024 * 1024) {
            socket.write(burst);
            sent += burst.size();
            socket.waitForBytesWritten(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_band->following(), 0, 10000);
        QVERIFY2(sent < 32 * 1024 * 1024, qPrintable(QString("%1 bytes of pings taken").arg(sent)));
        QCOMPARE(get("/").status, 200);
    }

    // The 65th connection, whatever the others are (live pages, idle sockets), is told 503.
    void busy()
    {
        // One token serves all 32 pages; a join is not used up by the first connection made with
        // it.
        const QByteArray token = tokenFor(m_band->code());
        std::vector<std::unique_ptr<Page>> pages;
        for (int i = 0; i < 32; ++i)
            pages.push_back(openPage(token));
        // All the pages are in before the idle sockets come, so the 64 places are filled by 32 of
        // each.
        QTRY_COMPARE(m_band->following(), 32);
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 32; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            // These send nothing at all: a connection takes its place from the moment it is made,
            // not from its first request.
            QVERIFY(connectTo(*held.back()));
        }
        QTcpSocket last;
        QVERIFY(connectTo(last));
        last.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const Reply reply = readReply(last);
        QCOMPARE(reply.status, 503);
        QCOMPARE(reply.header("Cache-Control"), "no-store");
        QVERIFY(closedWithin(last, 3000));

        // One gone, one more comes in.
        pages.pop_back();
        // The count is waited for first, as the place is free only after the server has seen the
        // page go.
        QTRY_COMPARE(m_band->following(), 31);
        QCOMPARE(get("/").status, 200);
    }

    // Stopped and started again and again on its port while pages join, read, half-send
    // requests and go: each start has the port again and serves, and the band view is let go
    // with pages still on it.
    void startStopWhileBusy()
    {
        // Now that the system has chosen a port, the view is told to keep to it, so each later
        // start asks for the same one again.
        const quint16 port = m_band->port();
        m_band->listenOn("127.0.0.1", port);
        StageBand::Song song;
        song.title = "Round";
        song.lines = QStringList(50, "la la la");
        StageBand::Place place;
        place.linesPerSecond = 0.5;
        for (int round = 0; round < 15; ++round) {
            // A new one each round, as a token does not outlive the start it was given in.
            const QByteArray token = tokenFor(m_band->code());
            QVERIFY(!token.isEmpty());
            std::vector<std::unique_ptr<Page>> pages;
            std::vector<std::unique_ptr<QTcpSocket>> halfWay;
            for (int i = 0; i < 6; ++i) {
                pages.push_back(openPage(token));
                halfWay.push_back(std::make_unique<QTcpSocket>());
                halfWay.back()->connectToHost(QHostAddress::LocalHost, m_band->port());
                // No line end follows the Host, so the server is left holding an unfinished
                // request.
                halfWay.back()->write("GET / HTTP/1.1\r\nHost: " + host().toUtf8());
            }
            for (int i = 0; i < 20; ++i) {
                place.line = round + i * 0.1;
                m_band->moveTo(place);
                m_band->show(song);
                // Lets the pages connect and read between the changes. At i = 10 three of them go
                // in the middle of it, at whatever stage they have reached.
                QCoreApplication::processEvents();
                if (i == 10)
                    pages.erase(pages.begin(), pages.begin() + 3);
            }
            // More than the first three messages' worth of waiting is not needed: hello, a song
            // and a place show that this start serves. The last page is not among those erased.
            QTRY_VERIFY(pages.back()->messages.size() > 2);
            if (round == 14)
                return; // let go by cleanup, pages and half-sent requests still open
            m_band->stop();
            // Checked without a wait: by the time stop() returns, the pages are counted out.
            QCOMPARE(m_band->following(), 0);
            m_band->start();
            QCOMPARE(m_band->port(), port);
        }
    }

    // Connections that end every way there is give their places back: then 64 at once are
    // all answered.
    void placesGivenBack()
    {
        // Kept for the whole test, as the band view is not restarted here.
        const QByteArray token = tokenFor(m_band->code());
        const QByteArray handshake = upgradeRequest(token, "http://" + host().toUtf8());
        const QByteArray badVersion = QByteArray(handshake).replace("Version: 13", "Version: 8");
        // Five ways to end: a full handshake, one cut off inside its token (the token runs from
        // byte 16 to 47), a version the server does not speak, an ordinary request, and bytes that
        // are not HTTP.
        const QByteArray ends[] = {handshake, handshake.left(40), badVersion, "GET / HTTP/1.1\r\nHost: " + host().toUtf8() + "\r\n\r\n",
                                   QByteArray("\x16\x03\x01", 3)};
        for (int round = 0; round < 30; ++round) {
            for (const QByteArray &request : ends) {
                QTcpSocket socket;
                QVERIFY(connectTo(socket));
                socket.write(request);
                socket.waitForBytesWritten(1000);
                // Odd rounds break the connection off, even ones close it in order, since the
                // server may learn of the two in different ways.
                if (round % 2)
                    socket.abort();
                else
                    socket.disconnectFromHost();
            }
            // Waiting for exactly 1 and then 0 also makes sure that the handshakes sent just
            // before have been counted out again.
            auto page = openPage(token);
            QTRY_COMPARE(m_band->following(), 1);
            page.reset();
            QTRY_COMPARE(m_band->following(), 0);
        }
        // All 64 are connected before the first one asks, so a single place not given back would
        // leave one of them without its 200.
        std::vector<std::unique_ptr<QTcpSocket>> all;
        for (int i = 0; i < 64; ++i) {
            all.push_back(std::make_unique<QTcpSocket>());
            QVERIFY(connectTo(*all.back()));
        }
        for (auto &socket : all) {
            socket->write("GET / HTTP/1.1\r\nHost: " + host().toUtf8() + "\r\n\r\n");
            QCOMPARE(readReply(*socket).status, 200);
        }
    }

    // A page that takes nothing more is dropped once too much waits for it, and a page that keeps
    // reading is not disturbed by that.
    void stopsReading()
    {
        const QByteArray token = tokenFor(m_band->code());
        auto reader = openPage(token);
        QTRY_COMPARE(m_band->following(), 1);
        QTcpSocket idle;
        QVERIFY(connectTo(idle));
        idle.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        idle.setReadBufferSize(4096); // and Qt stops taking from the system once that is full
        idle.write(upgradeRequest(token, "http://" + host().toUtf8()));
        QCOMPARE(readReply(idle).status, 101);
        // Both must be in before the songs start, since the loop below runs only while there are
        // two.
        QTRY_COMPARE(m_band->following(), 2);

        StageBand::Song song;
        song.title = "Long";
        for (int i = 0; i < 1000; ++i)
            song.lines << QString(100, QChar('a' + i % 26));
        // Some 30 MB: past what the system buffers, so it waits in the server.
        for (int i = 0; i < 300 && m_band->following() == 2; ++i) {
            // Each song is 1000 lines of 100 characters, about 100 KB, sent to both pages. The
            // short wait after it runs the event loop, in which the reader takes its copy.
            m_band->show(song);
            QTest::qWait(5);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_band->following(), 1, 10000);
        // The one that is left has to be the reader, still connected and with the song received.
        QCOMPARE(reader->socket.state(), QAbstractSocket::ConnectedState);
        QTRY_VERIFY(!reader->messages.isEmpty() && reader->messages.last().contains("\"Long\""));
    }
};

// Gives the tests an application object with an event loop but no GUI, which is all the sockets
// need.
QTEST_GUILESS_MAIN(TestBandServer)
#include "tst_bandserver.moc"
