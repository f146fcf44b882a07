/*
 * Turns each accepted descriptor into a socket that is queued under a watch or, once the count
 * shared through m_clients reaches ClientsAllowed, gets the busy answer and is closed.
 */
#include "bandlistener.h"

#include "bandsocketwatch.h"

#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

BandListener::BandListener(QByteArray busyAnswer, QObject *parent) : QTcpServer(parent), m_busyAnswer(std::move(busyAnswer))
{
}

void BandListener::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        ::close(int(handle)); // not the socket's: it never took it
        return;
    }
    if (*m_clients >= ClientsAllowed) {
        socket->write(m_busyAnswer);
        // Waits for the written answer to go out before closing, where abort would discard it.
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // One that does not take its answer does not stay.
        QTimer::singleShot(BandSocketWatch::RequestTime, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        return;
    }
    new BandSocketWatch(socket, m_clients);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // This override replaces the base one, so without this call nextPendingConnection would not
    // return the socket.
    addPendingConnection(socket);
}
