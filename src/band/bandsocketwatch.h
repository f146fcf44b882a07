#pragma once
// Watches one connection while it speaks HTTP, for what Qt's server does not bound: a
// request's headers over 8 KiB, a body over 64 bytes, a request not complete 5 s after the
// connection opened or its last answer. Such a connection is closed. Made before Qt's
// server sees the socket, so it sees each new byte first; a child of the socket, so it lives
// as long as the connection (a WebSocket's too), counted by the listener. A WebSocket's
// connection is let go once 1 MiB waits to be sent to it.
#include <QObject>
#include <QTimer>
#include <memory>

class QTcpSocket;

class BandSocketWatch : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 HeadersAllowed = 8 * 1024;
    static constexpr qint64 BodyAllowed = 64;
    static constexpr int RequestTime = 5000; // ms
    static constexpr qint64 UnsentAllowed = 1024 * 1024;

    BandSocketWatch(QTcpSocket *socket, std::shared_ptr<int> clients);
    ~BandSocketWatch() override;

    static BandSocketWatch *of(QTcpSocket *socket);

    // The request is complete: the next one is counted and timed on its own.
    void answered();
    // A WebSocket now: no more HTTP and no clock, only the bound on what waits to be sent.
    void handedOver();
    // Closed from the event loop, not from inside Qt's own handling of the socket.
    void closeSoon();

private:
    void read();
    void checkUnsent();

    QTcpSocket *m_socket;
    std::shared_ptr<int> m_clients; // shared: a WebSocket may outlive the listener by a moment
    QTimer m_deadline;
    qint64 m_bytes = 0;          // of the request so far
    qint64 m_headersEnd = -1;    // where its headers ended, once seen
    QByteArray m_tail;           // its last bytes, to find the headers' end across reads
};
