// The band view's HTTP and WebSocket entry points under random and mutated input, over real
// sockets for a bounded time: requests and frames grown from the seeds (a .http file is a
// request; a .ws file is frames sent after a live connection's upgrade), in pieces, on
// connections left open, closed or cut. Then an ordinary client must still get the page and
// join. Arguments: the seconds to run, the seeds' folder, and optionally the random seed.
#include "band/bandview.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>

namespace {
struct Seed {
    QByteArray bytes;
    bool live = false;
};

class Fuzzer {
public:
    Fuzzer(BandView &band, std::vector<Seed> seeds, unsigned seed) : m_band(band), m_seeds(std::move(seeds)), m_random(seed) {}

    void round()
    {
        const Seed &seed = m_seeds[pick(m_seeds.size())];
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, m_band.port());
        if (!socket->waitForConnected(1000))
            return;
        if (seed.live) {
            socket->write(filled(m_upgrade));
            socket->waitForReadyRead(200);
            socket->readAll();
        }
        const QByteArray bytes = mutated(filled(seed.bytes));
        // In one go or in pieces, as a slow or a bursty client sends it.
        for (qsizetype at = 0; at < bytes.size() && socket->state() == QAbstractSocket::ConnectedState;) {
            const qsizetype piece = pick(4) == 0 ? 1 + qsizetype(pick(std::size_t(bytes.size() - at))) : bytes.size() - at;
            socket->write(bytes.mid(at, piece));
            socket->waitForBytesWritten(50);
            at += piece;
        }
        if (socket->state() == QAbstractSocket::ConnectedState && socket->waitForReadyRead(int(pick(3)) * 10))
            socket->readAll();
        switch (pick(4)) {
        case 0: socket->abort(); break;
        case 1: socket->disconnectFromHost(); break;
        default: // kept open for a while: the server's limits on many and idle clients
            m_open.push_back(std::move(socket));
            if (m_open.size() > 80)
                m_open.pop_front();
        }
        if (pick(20) == 0)
            showSomething();
    }

    // The token the live seeds use, and the upgrade that makes their connection.
    void setLive(const QByteArray &token, const QByteArray &upgrade)
    {
        m_token = token;
        m_upgrade = upgrade;
    }
    void closeAll() { m_open.clear(); }

private:
    std::size_t pick(std::size_t below) { return below == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, below - 1)(m_random); }

    QByteArray filled(QByteArray bytes) const
    {
        const QByteArray host = "127.0.0.1:" + QByteArray::number(m_band.port());
        return bytes.replace("@HOST@", host).replace("@CODE@", m_band.code().toUtf8()).replace("@TOKEN@", m_token);
    }

    QByteArray mutated(QByteArray bytes)
    {
        const std::size_t changes = pick(6);
        for (std::size_t i = 0; i < changes; ++i) {
            const qsizetype at = qsizetype(pick(std::size_t(bytes.size()) + 1));
            switch (pick(7)) {
            case 0: if (at < bytes.size()) bytes[at] = char(bytes[at] ^ (1 << pick(8))); break;
            case 1: bytes.insert(at, char(pick(256))); break;
            case 2: bytes.remove(at, qsizetype(pick(8))); break;
            case 3: bytes.truncate(at); break;
            case 4: bytes.insert(at, bytes.mid(at, qsizetype(pick(64)))); break; // a repeat
            case 5: bytes.insert(at, QByteArray(qsizetype(pick(10000)), char(pick(256)))); break; // a long run
            case 6: bytes.insert(at, m_seeds[pick(m_seeds.size())].bytes); break; // a splice
            }
        }
        return bytes;
    }

    void showSomething()
    {
        StageBand::Song song;
        song.title = QString::number(pick(1000));
        for (std::size_t i = pick(200); i > 0; --i)
            song.lines << QString(qsizetype(pick(80)), QChar(char16_t(32 + pick(0x500))));
        m_band.show(song);
        StageBand::Place place;
        place.line = double(pick(200)) / 4;
        m_band.moveTo(place);
    }

    BandView &m_band;
    std::vector<Seed> m_seeds;
    std::mt19937 m_random;
    QByteArray m_token;
    QByteArray m_upgrade;
    std::deque<std::unique_ptr<QTcpSocket>> m_open;
};

QByteArray request(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(bytes);
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 && !got.contains("\r\n\r\n")) {
        socket.waitForReadyRead(100);
        got += socket.readAll();
    }
    // The body, for a join's token.
    while (clock.elapsed() < 3000 && socket.waitForReadyRead(100))
        got += socket.readAll();
    return got;
}

QByteArray joined(quint16 port, const QString &code)
{
    return request(port, "POST /join HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 11\r\nConnection: close\r\n\r\ncode="
                             + code.toUtf8());
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_band SECONDS SEEDS [RANDOM-SEED]\n");
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    const unsigned randomSeed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : std::random_device()();
    std::printf("fuzz_band: random seed %u\n", randomSeed);

    std::vector<Seed> seeds;
    QByteArray upgrade;
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        seeds.push_back({file.readAll(), info.suffix() == "ws"});
        if (info.fileName() == "upgrade.http")
            upgrade = seeds.back().bytes;
    }
    if (seeds.empty() || upgrade.isEmpty()) {
        std::fprintf(stderr, "fuzz_band: no seeds (and upgrade.http) in %s\n", argv[2]);
        return 2;
    }

    auto band = std::make_unique<BandView>();
    band->listenOn("127.0.0.1", 0);
    // Mutated joins get loopback refused: the clock moves past that minute now and then, and at the end.
    std::atomic<long> secondsOn{0};
    band->setClock([&secondsOn] { return BandAccess::Clock::now() + std::chrono::seconds(secondsOn.load()); });
    band->start();
    const quint16 port = band->port();
    Fuzzer fuzzer(*band, seeds, randomSeed);
    const QByteArray answer = joined(port, band->code());
    fuzzer.setLive(answer.mid(answer.indexOf("\"token\":\"") + 9, 32), upgrade);

    QElapsedTimer clock;
    clock.start();
    long rounds = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        fuzzer.round();
        QCoreApplication::processEvents();
        if (++rounds % 100 == 0)
            secondsOn += 61;
    }
    std::printf("fuzz_band: %ld connections in %d s\n", rounds, seconds);

    // What the fuzzer kept open is closed, the server's own limits let go of the rest.
    fuzzer.closeAll();
    secondsOn += 61;
    QElapsedTimer settle;
    settle.start();
    bool answers = false;
    while (!answers && settle.elapsed() < 15000) {
        answers = request(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").startsWith("HTTP/1.1 200")
            && joined(port, band->code()).startsWith("HTTP/1.1 200");
        QCoreApplication::processEvents();
    }
    band.reset();
    if (!answers) {
        std::fprintf(stderr, "fuzz_band: the band view no longer answers\n");
        return 1;
    }
    std::printf("fuzz_band: still answering\n");
    return 0;
}
