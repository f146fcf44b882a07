#include "bandview.h"

#include "bandmessages.h"
#include "bandserver.h"
#include "core/error.h"

#include <QLoggingCategory>
#include <QNetworkInterface>
#include <cstdio>

namespace {
QLoggingCategory::CategoryFilter g_otherFilter = nullptr;

// Qt's HTTP server warns of every upgrade refused; the band view tells of refusals itself,
// once each, so a client cannot fill the program's standard error with them.
void quietRefusals(QLoggingCategory *category)
{
    if (g_otherFilter)
        g_otherFilter(category);
    if (qstrcmp(category->categoryName(), "qt.httpserver") == 0)
        category->setEnabled(QtWarningMsg, false);
}
}

BandView::BandView(QObject *parent)
    : StageBand(parent)
{
    qRegisterMetaType<StageBand::Command>();
    static const bool quiet = (g_otherFilter = QLoggingCategory::installFilter(quietRefusals), true);
    Q_UNUSED(quiet);
    m_thread.setObjectName("band view");
}

BandView::~BandView()
{
    stop();
}

QHostAddress BandView::listenHost() const
{
    return listenAddress().isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(listenAddress());
}

void BandView::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

bool BandView::running() const
{
    return m_server != nullptr;
}

void BandView::start()
{
    if (running())
        return;
    // Made on its thread: Qt's server keeps parts of itself that moving it there would leave behind.
    auto *home = new QObject;
    home->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, home, &QObject::deleteLater);
    m_thread.start();
    BandServer *server = nullptr;
    BandServer::Opened opened;
    // Listening is at once, never a wait for a client.
    QMetaObject::invokeMethod(
        home,
        [&] {
            // Nothing may leave the server's thread by an exception: it is carried back as the reason.
            try {
                server = new BandServer(m_clock);
                server->setParent(home);
                opened = server->open(listenHost(), quint16(listenPort()));
            } catch (const VersidraError &error) {
                opened.error = QString::fromUtf8(error.what());
            }
        },
        Qt::BlockingQueuedConnection);
    if (!opened.error.isEmpty()) {
        m_thread.quit();
        m_thread.wait();
        throw VersidraError("Cannot start the band view on port " + std::to_string(listenPort()) + ": "
                            + opened.error.toStdString());
    }
    m_server = server;
    m_port = opened.port;
    m_code = opened.followCode;
    m_leadCode = opened.leadCode;
    m_addresses = addressesFor(listenHost(), m_port);
    m_following = 0;
    connect(server, &BandServer::followingChanged, this, [this](int following) {
        m_following = following;
        emit changed();
    });
    connect(server, &BandServer::led, this, &StageBand::led);

    for (const QString &address : m_addresses)
        std::printf("Band view: %s code %s\n", qPrintable(address), qPrintable(m_code));
    std::printf("Band lead code: %s\n", qPrintable(m_leadCode));
    std::fflush(stdout);
    emit changed();
}

void BandView::stop()
{
    if (!running())
        return;
    disconnect(m_server, nullptr, this, nullptr);
    m_server = nullptr; // deleted on its thread as the thread ends (its home's child)
    m_thread.quit();
    m_thread.wait();
    m_addresses.clear();
    m_following = 0;
    emit changed();
}

QString BandView::address() const
{
    return m_addresses.value(0);
}

QString BandView::code() const
{
    return m_code;
}

int BandView::following() const
{
    return m_following;
}

void BandView::show(const Song &song)
{
    if (!running())
        return;
    QMetaObject::invokeMethod(m_server, [server = m_server, message = BandMessages::song(song)] { server->showSong(message); },
                              Qt::QueuedConnection);
}

void BandView::moveTo(const Place &place)
{
    if (!running())
        return;
    QMetaObject::invokeMethod(m_server, [server = m_server, message = BandMessages::place(place)] { server->moveTo(message); },
                              Qt::QueuedConnection);
}

QStringList BandView::addressesFor(const QHostAddress &host, quint16 port) const
{
    const auto url = [port](const QHostAddress &address) {
        const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]"
                                                                                  : address.toString();
        return QString("http://%1:%2/").arg(host).arg(port);
    };
    if (host != QHostAddress::Any && host != QHostAddress::AnyIPv4 && host != QHostAddress::AnyIPv6)
        return {url(host)};
    // On every address: the machine's IPv4 ones, where the band's phones find it, loopback last.
    QStringList found;
    QStringList loopback;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        (address.isLoopback() ? loopback : found) << url(address);
    }
    return found + loopback;
}
