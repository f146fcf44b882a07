#include "bandsocketwatch.h"

#include <QTcpSocket>

BandSocketWatch::BandSocketWatch(QTcpSocket *socket, std::shared_ptr<int> clients)
    : QObject(socket), m_socket(socket), m_clients(std::move(clients))
{
    ++*m_clients;
    connect(socket, &QTcpSocket::readyRead, this, &BandSocketWatch::read);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &BandSocketWatch::closeSoon);
    m_deadline.start(RequestTime);
}

BandSocketWatch::~BandSocketWatch()
{
    --*m_clients;
}

BandSocketWatch *BandSocketWatch::of(QTcpSocket *socket)
{
    return socket->findChild<BandSocketWatch *>(QString(), Qt::FindDirectChildrenOnly);
}

void BandSocketWatch::answered()
{
    m_bytes = 0;
    m_headersEnd = -1;
    m_tail.clear();
    m_deadline.start(RequestTime);
}

void BandSocketWatch::handedOver()
{
    m_deadline.stop();
    disconnect(m_socket, nullptr, this, nullptr);
    // Qt's WebSocket answers every ping it reads with a pong, so a client that sends pings and
    // reads nothing would have them pile up here. Watched from the event loop, once Qt's server
    // has let go of the socket and its WebSocket has taken it.
    QMetaObject::invokeMethod(
        this, [this] { connect(m_socket, &QTcpSocket::readyRead, this, &BandSocketWatch::checkUnsent); },
        Qt::QueuedConnection);
}

void BandSocketWatch::checkUnsent()
{
    if (m_socket->bytesToWrite() > UnsentAllowed)
        QMetaObject::invokeMethod(m_socket, &QTcpSocket::abort, Qt::QueuedConnection);
}

void BandSocketWatch::read()
{
    if (!m_socket->isOpen())
        return;
    // Qt's server reads all it is given each time, after this: what is there now is new.
    const qint64 fresh = m_socket->bytesAvailable();
    if (m_headersEnd < 0) {
        const QByteArray seen = m_tail + m_socket->peek(std::min(fresh, HeadersAllowed + 4));
        const qsizetype end = seen.indexOf("\r\n\r\n");
        if (end >= 0)
            m_headersEnd = m_bytes - m_tail.size() + end + 4;
        m_tail = seen.right(3);
    }
    m_bytes += fresh;
    const bool headersTooLong = m_headersEnd < 0 ? m_bytes > HeadersAllowed : m_headersEnd > HeadersAllowed;
    if (headersTooLong || (m_headersEnd >= 0 && m_bytes - m_headersEnd > BodyAllowed))
        closeSoon();
}

void BandSocketWatch::closeSoon()
{
    // Nothing more of this connection is read, by Qt's server or by this.
    disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    m_deadline.stop();
    QMetaObject::invokeMethod(
        m_socket,
        [socket = m_socket] {
            socket->abort();
            socket->deleteLater();
        },
        Qt::QueuedConnection);
}
