/*
 * Checks which texts BandAddress::parse takes as a listening address and port, and which it turns
 * down by returning no value. Each row gives a text and the result folded into one string, so
 * accepted and refused texts share a single comparison.
 */
#include <QtTest>

#include "core/bandaddress.h"

// Where the band view listens, as written after --band=: "ADDRESS PORT" as read, or "wrong".
class TestBandAddress : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read"); // "[ADDRESS] PORT"; "[]" for every address
        QTest::newRow("a port") << "4317" << "[] 4317";
        QTest::newRow("port 0: a free one") << "0" << "[] 0";
        QTest::newRow("the highest port") << "65535" << "[] 65535";
        QTest::newRow("one past it") << "65536" << "wrong";
        QTest::newRow("leading zeros") << "04317" << "[] 4317";
        // The value 80 would be in range, so it is the length that is refused: five digits are the
        // most a port may have.
        QTest::newRow("six digits") << "000080" << "wrong";
        QTest::newRow("an empty address") << ":4317" << "[] 4317";
        QTest::newRow("IPv4") << "192.168.1.20:8080" << "[192.168.1.20] 8080";
        QTest::newRow("IPv4 loopback") << "127.0.0.1:0" << "[127.0.0.1] 0";
        // The last colon separates the port, so this reads as ::1 and 4317, although the whole
        // text could also pass for an IPv6 address.
        QTest::newRow("IPv6 bare") << "::1:4317" << "[::1] 4317";
        QTest::newRow("IPv6 in brackets") << "[fe80::1]:80" << "[fe80::1] 80";
        QTest::newRow("IPv6 every address") << "[::]:4317" << "[::] 4317";
        // Unlike the empty address in ":4317", empty brackets do not stand for every address.
        QTest::newRow("empty brackets") << "[]:4317" << "wrong";
        QTest::newRow("a host name") << "localhost:4317" << "wrong";
        QTest::newRow("an address with no port") << "192.168.1.20" << "wrong";
        QTest::newRow("a colon and no port") << "127.0.0.1:" << "wrong";
        QTest::newRow("four dotted parts short") << "192.168.1:80" << "wrong";
        QTest::newRow("a part over 255") << "192.168.1.256:80" << "wrong";
        // The sign here and the space below would pass a strtol-style conversion; a port has to
        // consist of digits alone.
        QTest::newRow("a sign") << "+80" << "wrong";
        QTest::newRow("a negative port") << "-1" << "wrong";
        QTest::newRow("a space") << " 80" << "wrong";
        QTest::newRow("letters") << "http" << "wrong";
        QTest::newRow("a web address") << "http://127.0.0.1:80/" << "wrong";
        QTest::newRow("nothing") << "" << "wrong";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        const std::optional<BandAddress> band = BandAddress::parse(text.toStdString());
        // The brackets are added here to make an empty address visible. Those of the input are not
        // part of the parsed address, or "[fe80::1]:80" would show two pairs.
        QCOMPARE(band ? QString("[%1] %2").arg(QString::fromStdString(band->address)).arg(band->port) : QString("wrong"),
                 read);
    }
};

QTEST_APPLESS_MAIN(TestBandAddress)
#include "tst_bandaddress.moc"
