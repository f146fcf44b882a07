#pragma once
// Takes the band's connections for Qt's HTTP server, each with its watch, up to 64 at once;
// the next is told 503 and closed.
#include <QTcpServer>
#include <memory>

class BandListener : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int ClientsAllowed = 64;

    // The headers every answer carries, this one too.
    explicit BandListener(QByteArray busyAnswer, QObject *parent = nullptr);

    int clients() const { return *m_clients; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    QByteArray m_busyAnswer;
    std::shared_ptr<int> m_clients = std::make_shared<int>(0);
};
