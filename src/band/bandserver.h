#pragma once
// The band view's server, on a thread of its own: the page, the join with a code, and the
// live connections of the pages that joined, which it tells the song and the place.
#include "core/bandaccess.h"
#include "stage/stageband.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BandListener;
class QWebSocket;

class BandServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Clock = std::function<BandAccess::Clock::time_point()>;
    static constexpr qint64 MessageAllowed = 4 * 1024;

    explicit BandServer(Clock clock);
    ~BandServer() override;

    struct Opened {
        quint16 port = 0;
        QString error; // the system's reason when it could not listen
        QString followCode;
        QString leadCode;
    };
    Opened open(const QHostAddress &address, quint16 port);

    // Each an encoded message, kept for the pages that join later.
    void showSong(const QByteArray &message);
    void moveTo(const QByteArray &message);

    // The live pages' number is what the stage counts as following.
    int following() const { return int(m_live.size()); }
    // Connections of any kind, for the tests of the limit.
    int clients() const;

signals:
    void followingChanged(int following);
    void led(StageBand::Command command);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Live {
        std::unique_ptr<QWebSocket> socket;
        bool lead = false;
    };

    bool answer(const QHttpServerRequest &request, QTcpSocket *socket);
    bool upgrade(const QHttpServerRequest &request, QTcpSocket *socket);
    void join(const QHttpServerRequest &request, QTcpSocket *socket);
    void tokenAsked(const QHttpServerRequest &request, QTcpSocket *socket);
    void welcome();
    void send(Live &live, const QByteArray &message);
    void drop(QWebSocket *socket);
    void respond(const QHttpServerRequest &request, QTcpSocket *socket, int status, const QByteArray &body = {},
                 const QByteArray &type = {});
    std::string addressOf(const QHttpServerRequest &request) const;
    void tellRefused(const std::string &address) const;

    Clock m_clock;
    std::vector<std::string> m_ownNames;
    std::unique_ptr<BandAccess> m_access;
    BandListener *m_listener = nullptr;
    std::vector<Live> m_live;
    QByteArray m_song;
    QByteArray m_place;
};
