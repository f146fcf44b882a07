/*
 * Answers the band's HTTP requests and keeps the WebSockets of the pages that joined. A request
 * enters at handleRequest(), which checks its Host and passes it to answer() or, for a handshake,
 * to upgrade(). join() trades a code for a token, which upgrade() and welcome() both look up
 * before a socket enters m_live. showSong() and moveTo() keep their last message, from which
 * welcome() brings a late page up to date. open() must have succeeded before requests come, as it
 * makes m_access. BandView calls in through the server thread's event loop, so this state has no
 * lock.
 */
#include "bandserver.h"

#include "bandlistener.h"
#include "bandmessages.h"
#include "bandpage.h"
#include "bandsocketwatch.h"

#include <QHostInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrlQuery>
#include <QWebSocket>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
using Status = QHttpServerResponder::StatusCode;

QList<QPair<QByteArray, QByteArray>> securityHeaders()
{
    return {{"Content-Security-Policy", BandPage::built().securityPolicy()},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"Cache-Control", "no-store"}};
}

// Written out as raw bytes, since a responder can be made only for a request already parsed. The
// empty line at the end closes the headers.
QByteArray busyAnswer()
{
    QByteArray answer = "HTTP/1.1 503 Service Unavailable\r\n";
    for (const auto &[name, value] : securityHeaders())
        answer += name + ": " + value + "\r\n";
    return answer + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

// What Qt's server takes as a WebSocket's handshake: anything else is an ordinary request.
bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
        return false;
    // The header may list several options: "keep-alive, Upgrade" is split at the comma, trimmed,
    // and matches on its second part.
    for (const QByteArray &option : request.value("Connection").split(','))
        if (option.trimmed().compare("upgrade", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The names the band's browsers may know this machine by, besides its addresses.
std::vector<std::string> ownNames()
{
    // A machine "stage" in the domain "lan" gives localhost, stage, stage.local and stage.lan.
    const QString name = QHostInfo::localHostName();
    std::vector<std::string> names = {"localhost", name.toStdString(), (name + ".local").toStdString()};
    if (!QHostInfo::localDomainName().isEmpty())
        names.push_back((name + "." + QHostInfo::localDomainName()).toStdString());
    return names;
}

// The system's words for why a port cannot be had, as the other programs on it say them.
QString reasonOf(const QTcpServer &server)
{
    switch (server.serverError()) {
    case QAbstractSocket::AddressInUseError: return QString::fromLocal8Bit(std::strerror(EADDRINUSE));
    case QAbstractSocket::SocketAccessError: return QString::fromLocal8Bit(std::strerror(EACCES));
    case QAbstractSocket::SocketAddressNotAvailableError: return QString::fromLocal8Bit(std::strerror(EADDRNOTAVAIL));
    default: return server.errorString();
    }
}
}

BandServer::BandServer(Clock clock) : m_clock(std::move(clock)), m_ownNames(ownNames())
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &BandServer::welcome);
}

BandServer::~BandServer()
{
    // The live sockets before the listener that counts them.
    m_live.clear();
}

BandServer::Opened BandServer::open(const QHostAddress &address, quint16 port)
{
    auto listener = std::make_unique<BandListener>(busyAnswer());
    // Listening comes first: on failure the listener is freed on return and m_access and
    // m_listener stay as they were.
    if (!listener->listen(address, port))
        return {0, reasonOf(*listener), {}, {}};
    m_access = std::make_unique<BandAccess>();
    // The listener passes from the unique_ptr to this object's children, so m_listener only points
    // to it and must not be deleted by hand.
    m_listener = listener.release();
    bind(m_listener);
    m_listener->setParent(this);
    // The port is asked of the listener, as port 0 in the call lets the system choose one.
    return {m_listener->serverPort(), {}, QString::fromStdString(m_access->followCode()),
            QString::fromStdString(m_access->leadCode())};
}

int BandServer::clients() const
{
    return m_listener ? m_listener->clients() : 0;
}

// False comes back only for a refused handshake, which must not go on to the WebSocket server; an
// ordinary request gives true, whatever its status.
bool BandServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Goes before every branch: it starts the clock for the next request, which handedOver() or
    // closeSoon() may then stop. Called after them, it would set that clock running again on a
    // live page.
    BandSocketWatch::of(socket)->answered();
    // A page under another name may be a foreign site's that had its name point here.
    // (Repeated Host headers come joined with commas, which name no host.)
    if (!BandAccess::ownHost(request.value("Host").toStdString(), m_ownNames)) {
        respond(request, socket, 403);
        return !isWebSocketUpgrade(request);
    }
    if (isWebSocketUpgrade(request))
        return upgrade(request, socket);
    return answer(request, socket);
}

void BandServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Every request is answered in handleRequest.
}

bool BandServer::answer(const QHttpServerRequest &request, QTcpSocket *socket)
{
    using Method = QHttpServerRequest::Method;
    const QString path = request.url().path();
    const bool mayHaveBody = path == "/join" && request.method() == Method::Post;
    // A body is taken only by a POST to /join; with any other request the connection is closed
    // without an answer. The closing is queued, so the socket is still there when this returns.
    if (!mayHaveBody && !request.body().isEmpty()) {
        BandSocketWatch::of(socket)->closeSoon();
        return true;
    }
    if (path == "/" || path == "/join") {
        const Method allowed = path == "/" ? Method::Get : Method::Post;
        if (request.method() != allowed)
            respond(request, socket, 405);
        else if (path == "/")
            respond(request, socket, 200, BandPage::built().document(), "text/html; charset=utf-8");
        else
            join(request, socket);
        return true;
    }
    // Other methods on /live fall through to the 404.
    if (path == "/live" && request.method() == Method::Get) {
        tokenAsked(request, socket);
        return true;
    }
    respond(request, socket, 404);
    return true;
}

// A browser does not tell a page why its WebSocket was refused; asked plainly, this says whether the
// token still holds (426: try the upgrade again), is unknown here (403: the band view started again),
// or the address is refused (429).
void BandServer::tokenAsked(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const std::string address = addressOf(request);
    // Admission is asked before the token is looked up, so a refused address gets 429 whether its
    // token holds or not.
    const BandAccess::Admission admission = m_access->admit(address, m_clock());
    if (admission.refused) {
        if (admission.firstRefusal)
            tellRefused(address);
        respond(request, socket, 429);
        return;
    }
    const std::string token = QUrlQuery(request.url()).queryItemValue("token").toStdString();
    respond(request, socket, m_access->role(token) ? 426 : 403);
}

void BandServer::join(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QByteArray body = request.body();
    // "code=" is 5 bytes, so "code=abc" gives "abc", taken as it stands with no form decoding. A
    // body without that start is tried as an empty code.
    const std::string code = body.startsWith("code=") ? body.mid(5).toStdString() : std::string();
    const std::string address = addressOf(request);
    const BandAccess::Join join = m_access->join(address, code, m_clock());
    switch (join.outcome) {
    case BandAccess::Outcome::Refused:
        if (join.firstRefusal)
            tellRefused(address);
        respond(request, socket, 429);
        return;
    case BandAccess::Outcome::Wrong:
        respond(request, socket, 403);
        return;
    case BandAccess::Outcome::Follow:
    case BandAccess::Outcome::Lead:
        const char *role = join.outcome == BandAccess::Outcome::Lead ? "lead" : "follow";
        // The token goes into the JSON unescaped, so BandAccess must make it without quotes or
        // backslashes.
        respond(request, socket, 200, "{\"token\":\"" + QByteArray::fromStdString(join.token) + "\",\"role\":\"" + role + "\"}",
                "application/json");
        return;
    }
}

bool BandServer::upgrade(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Refused here, the connection closes after the answer; accepted, Qt's WebSocket server takes it.
    const QByteArray host = request.value("Host");
    const std::string address = addressOf(request);
    if (request.url().path() != "/live" || request.method() != QHttpServerRequest::Method::Get) {
        respond(request, socket, 404);
        return false;
    }
    const BandAccess::Admission admission = m_access->admit(address, m_clock());
    if (admission.refused) {
        if (admission.firstRefusal)
            tellRefused(address);
        respond(request, socket, 429);
        return false;
    }
    const std::string token = QUrlQuery(request.url()).queryItemValue("token").toStdString();
    if (!m_access->role(token) || request.value("Origin") != "http://" + host) {
        respond(request, socket, 403);
        return false;
    }
    // Only after every check has passed: this ends the 5 s request clock, which would otherwise
    // cut the live page off.
    BandSocketWatch::of(socket)->handedOver();
    return true;
}

void BandServer::welcome()
{
    // Takes all that are waiting, so one signal may serve several sockets and a later one find
    // none.
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        const auto role = m_access->role(QUrlQuery(socket->requestUrl()).queryItemValue("token").toStdString());
        if (!role) { // the band view started again in between
            socket.release()->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingFrameSize(MessageAllowed);
        socket->setMaxAllowedIncomingMessageSize(MessageAllowed);
        // The handlers hold the plain pointer because the unique_ptr moves into m_live below; the
        // socket's own address stays the same when the vector grows.
        QWebSocket *raw = socket.get();
        const bool lead = *role == BandAccess::Role::Lead;
        // Queued: a page dropped while the band is being told stays in the list until that is done.
        connect(raw, &QWebSocket::disconnected, this, [this, raw] { drop(raw); }, Qt::QueuedConnection);
        // A follower's messages are not connected at all, so no text from it can become a command.
        if (lead)
            connect(raw, &QWebSocket::textMessageReceived, this, [this](const QString &message) {
                if (const auto command = BandMessages::command(message.toUtf8()))
                    emit led(*command);
            });
        m_live.push_back({std::move(socket), lead});
        // This reference holds only until m_live next grows or shrinks; drop() is queued, so the
        // sends below cannot remove the entry.
        Live &live = m_live.back();
        // The role goes first, then the song, then the place within it. An empty message means
        // none has been shown yet.
        send(live, BandMessages::hello(lead));
        if (!m_song.isEmpty())
            send(live, m_song);
        if (!m_place.isEmpty())
            send(live, m_place);
        emit followingChanged(following());
    }
}

void BandServer::showSong(const QByteArray &message)
{
    // Kept even with no page live, for welcome() to send later.
    m_song = message;
    for (Live &live : m_live)
        send(live, message);
}

void BandServer::moveTo(const QByteArray &message)
{
    m_place = message;
    for (Live &live : m_live)
        send(live, message);
}

void BandServer::send(Live &live, const QByteArray &message)
{
    QWebSocket *socket = live.socket.get();
    // A closed socket stays in m_live until its queued drop() runs, so it can still turn up here.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->sendTextMessage(QString::fromUtf8(message));
    // A page that stops reading is let go before its backlog grows without end.
    if (socket->bytesToWrite() > BandSocketWatch::UnsentAllowed)
        socket->abort();
}

void BandServer::drop(QWebSocket *socket)
{
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        if (it->socket.get() != socket)
            continue;
        // Released before the erase, which would otherwise delete the socket at once;
        // deleteLater() leaves that to the event loop. The return must follow the erase, as the
        // iterator is no longer valid.
        it->socket.release()->deleteLater();
        m_live.erase(it);
        emit followingChanged(following());
        return;
    }
}

void BandServer::respond(const QHttpServerRequest &request, QTcpSocket *socket, int status, const QByteArray &body,
                         const QByteArray &type)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(Status(status));
    for (const auto &[name, value] : securityHeaders())
        responder.writeHeader(name, value);
    if (!type.isEmpty())
        responder.writeHeader("Content-Type", type);
    // Only "/" and "/join" are answered with 405, so any path but "/" here means POST.
    if (status == 405)
        responder.writeHeader("Allow", request.url().path() == "/" ? "GET" : "POST");
    if (status == 426)
        responder.writeHeader("Upgrade", "websocket");
    // Sent for an empty body too, as 0, so the client knows where the answer ends on a connection
    // that stays open.
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

std::string BandServer::addressOf(const QHttpServerRequest &request) const
{
    // An IPv4 client on a dual-stack socket is the same address either way.
    const QHostAddress address = request.remoteAddress();
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    // An IPv4 address mapped into IPv6 is turned back into its plain form; otherwise one client's
    // wrong codes would be counted under two names.
    return (isIPv4 ? QHostAddress(ipv4) : address).toString().toStdString();
}

// Callers come here only on firstRefusal, so repeated tries by a refused address add no more
// lines.
void BandServer::tellRefused(const std::string &address) const
{
    std::fprintf(stderr, "Band view: %s refused for a minute after %d wrong codes\n", address.c_str(),
                 BandAccess::WrongCodesAllowed);
    std::fflush(stderr);
}
