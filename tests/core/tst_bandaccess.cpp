/*
 * Checks how BandAccess makes its codes and tokens and when it refuses an address, with randomness
 * and time both supplied by the tests. bytesFrom feeds the codes first and the tokens after them
 * from one byte stream, so the order of calls decides which value comes out where. The function at
 * turns plain seconds into the time points that join and admit take, so no test has to wait. A
 * joins script runs against a single object, whose wrong codes and blocks carry over from step to
 * step. The remaining tests cover the Host names taken as this machine's own and the bound on
 * remembered addresses.
 */
#include <QtTest>

#include "core/bandaccess.h"

#include <deque>

// The random source is a queue of given bytes; the codes below come from
// 00 01 b2 07 (111111) and 00 03 64 0e (222222), then the tokens from the queue's rest.
namespace {
using Clock = BandAccess::Clock;

BandAccess::Random bytesFrom(std::vector<unsigned char> given)
{
    // The queue and the counter are held by shared pointers, so a copy of the returned lambda goes
    // on in the same stream instead of starting it again.
    auto queue = std::make_shared<std::deque<unsigned char>>(given.begin(), given.end());
    auto after = std::make_shared<unsigned>(0);
    return [queue, after](unsigned char *bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            // Once the given bytes are used up the counter takes over, so a draw of whatever size
            // is filled completely and predictably.
            if (queue->empty()) {
                *bytes++ = static_cast<unsigned char>((*after)++ * 17 + 3); // tokens after the given bytes
                continue;
            }
            *bytes++ = queue->front();
            queue->pop_front();
        }
    };
}

// Four bytes make one code, high byte first: 00 01 b2 07 is 0x0001b207 = 111111.
const std::vector<unsigned char> codes111111And222222 = {0x00, 0x01, 0xb2, 0x07, 0x00, 0x03, 0x64, 0x0e};

Clock::time_point at(double seconds)
{
    // A duration in double seconds does not convert to the clock's own ticks implicitly, hence the
    // cast. Zero is the clock's epoch; the tests depend on the distances between times.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}
}

class TestBandAccess : public QObject {
    Q_OBJECT

private slots:
    void codes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("follow");
        QTest::addColumn<QString>("lead");
        QTest::newRow("two codes in turn") << QByteArray::fromHex("0001b2070003640e") << "111111" << "222222";
        QTest::newRow("leading zeros kept") << QByteArray::fromHex("000000050000000c") << "000005" << "000012";
        // 0x0012d687 is 1234567, of which the last six digits, 234567, are the code.
        QTest::newRow("the value's last six digits") << QByteArray::fromHex("0012d6870003640e") << "234567" << "222222";
        // 0xfff13d7f is 4293999999, the last value below 4294 × 1000000, so it still counts and
        // gives 999999.
        QTest::newRow("the last value of a whole round of codes is kept")
            << QByteArray::fromHex("fff13d7f0003640e") << "999999" << "222222";
        // 0xfff13d80 is 4294000000. From there to 0xffffffff there are only 967296 values, less
        // than a full million, and using them would make the low codes slightly likelier. Both are
        // skipped and the third draw gives 111111.
        QTest::newRow("values past the last whole round are drawn again")
            << QByteArray::fromHex("fff13d80ffffffff0001b2070003640e") << "111111" << "222222";
        // The code alone tells a follower from a leader in join, so the two must differ.
        QTest::newRow("a lead code equal to the follow code is drawn again")
            << QByteArray::fromHex("0001b2070001b2070003640e") << "111111" << "222222";
    }
    void codes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, follow);
        QFETCH(QString, lead);
        // The iterator pair builds the vector of bytes. The follow code is drawn before the lead
        // code, as the expected columns show.
        BandAccess access(bytesFrom({bytes.begin(), bytes.end()}));
        QCOMPARE(QString::fromStdString(access.followCode()), follow);
        QCOMPARE(QString::fromStdString(access.leadCode()), lead);
    }

    // Steps "SECONDS ADDRESS CODE" (a join) or "SECONDS ADDRESS live" (a live connection's
    // admission); each answers F (follow), L (lead), W (wrong), ok (admitted), R (refused),
    // R! (refused, the first answer of its block).
    void joins_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("answers");
        QTest::newRow("the two codes, and a wrong one")
            << "0 a 111111; 0 a 222222; 0 a 111112; 0 a 11111; 0 a 1111111; 0 a x" << "F L W W W W";
        // Four wrong codes still leave a live connection admitted at 3. The fifth, at 4, is itself
        // answered W; the refusal begins with the next step.
        QTest::newRow("the fifth wrong code within a minute: refused, even the right code, the first refusal told")
            << "0 a 1; 1 a 2; 2 a 3; 3 a 4; 3 a live; 4 a 5; 5 a 111111; 6 a 222222; 7 a live"
            << "W W W W ok W R! R R";
        // The block counts from the fifth wrong code at 10 and ends at exactly 70: 69.9 is
        // refused, 70 admitted. The five wrong codes from 70 on are then all answered W, the last
        // of them being the new fifth.
        QTest::newRow("refused for the minute after the fifth, then a clean slate")
            << "0 a 1; 0 a 2; 0 a 3; 0 a 4; 10 a 5; 69.9 a live; 70 a live; 70 a 6; 71 a 111111; 72 a 1; 72 a 2; 72 a 3; 72 a 4"
            << "W W W W W R! ok W F W W W W";
        // At 60.5 the wrong code from 0 has expired, leaving four (1, 2, 3 and 60.5), so the right
        // code passes. The one at 60.6 is the fifth within a minute.
        QTest::newRow("wrong codes older than a minute do not count")
            << "0 a 1; 1 a 2; 2 a 3; 3 a 4; 60.5 a 5; 60.5 a 111111; 60.6 a 6; 60.7 a 111111" << "W W W W W F W R!";
        QTest::newRow("a right code between does not wipe the wrong ones")
            << "0 a 1; 0 a 2; 0 a 3; 0 a 4; 1 a 111111; 2 a 5; 3 a 111111" << "W W W W F W R!";
        QTest::newRow("another address is not refused")
            << "0 a 1; 0 a 2; 0 a 3; 0 a 4; 0 a 5; 1 b 111111; 1 b live; 2 a live" << "W W W W W F ok R!";
        // The first block ends at 60, so five more wrong codes are heard there and start a second
        // block, whose first refusal is marked R! again.
        QTest::newRow("each block told once") << "0 a 1; 0 a 2; 0 a 3; 0 a 4; 0 a 5; 1 a live; 2 a live; 60 a 1; 60 a 2;"
                                                  "60 a 3; 60 a 4; 60 a 5; 61 a 111111; 62 a 111111"
                                               << "W W W W W R! R W W W W W R! R";
    }
    void joins()
    {
        QFETCH(QString, script);
        QFETCH(QString, answers);
        BandAccess access(bytesFrom(codes111111And222222));
        QStringList seen;
        for (const QString &step : script.split(';')) {
            // Skipping empty parts drops the space after each ';'. A script must not end in ';',
            // as the empty last step would have no w[0].
            const QStringList w = step.split(' ', Qt::SkipEmptyParts);
            const auto now = at(w[0].toDouble());
            if (w[2] == "live") {
                const BandAccess::Admission admission = access.admit(w[1].toStdString(), now);
                seen << (admission.refused ? admission.firstRefusal ? "R!" : "R" : "ok");
                continue;
            }
            const BandAccess::Join join = access.join(w[1].toStdString(), w[2].toStdString(), now);
            switch (join.outcome) {
            case BandAccess::Outcome::Follow: seen << "F"; break;
            case BandAccess::Outcome::Lead: seen << "L"; break;
            case BandAccess::Outcome::Wrong: seen << "W"; break;
            case BandAccess::Outcome::Refused: seen << (join.firstRefusal ? "R!" : "R"); break;
            }
            // A token comes with Follow and Lead and must be empty for Wrong and Refused.
            QCOMPARE(join.token.empty(), join.outcome != BandAccess::Outcome::Follow && join.outcome != BandAccess::Outcome::Lead);
        }
        QCOMPARE(seen.join(' '), answers);
    }

    void tokens()
    {
        BandAccess access(bytesFrom(codes111111And222222));
        // The follower has to join first, because both tokens are taken from the same stream.
        const BandAccess::Join follower = access.join("a", "111111", at(0));
        const BandAccess::Join leader = access.join("a", "222222", at(0));
        // The queue's rest: bytes 3, 20, 37... (i × 17 + 3, on from one token to the next).
        QCOMPARE(QString::fromStdString(follower.token), "031425364758697a8b9cadbecfe0f102");
        // Bytes wrap at 256: the follower's last, i = 15, is 258 and becomes 02. The leader's
        // first, i = 16, is 275 and becomes 13 in hex.
        QCOMPARE(QString::fromStdString(leader.token), "132435465768798a9bacbdcedff00112");
        QCOMPARE(access.role(follower.token), BandAccess::Role::Follow);
        QCOMPARE(access.role(leader.token), BandAccess::Role::Lead);
        QCOMPARE(access.role(""), std::nullopt);
        QCOMPARE(access.role("031425364758697a8b9cadbecfe0f103"), std::nullopt);

        // Another start knows none of this one's tokens, and draws other codes.
        BandAccess again;
        BandAccess another;
        QCOMPARE(another.role(again.join("a", again.followCode(), at(0)).token), std::nullopt);
        // Two separate draws may share one code by chance, so the test fails only when both codes
        // agree.
        QVERIFY(again.followCode() != another.followCode() || again.leadCode() != another.leadCode());
    }

    // The names this machine goes by here: "stagepc" and "stagepc.local".
    void ownHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("own");
        QTest::newRow("an IPv4 address and port") << "192.168.1.20:4317" << true;
        QTest::newRow("an IPv4 address, no port") << "127.0.0.1" << true;
        QTest::newRow("an IPv6 address in brackets") << "[fe80::1]:4317" << true;
        QTest::newRow("loopback IPv6, no port") << "[::1]" << true;
        QTest::newRow("the machine's name") << "stagepc:4317" << true;
        // Case is ignored, and the closing dot of a full name is dropped even with a port after
        // it.
        QTest::newRow("its name in capitals, a closing dot") << "StagePC.Local.:4317" << true;
        QTest::newRow("a foreign name resolved here") << "evil.example:4317" << false;
        QTest::newRow("a name ending in the machine's") << "evil.stagepc.local:4317" << false;
        QTest::newRow("a name beginning with the machine's") << "stagepc.evil.example" << false;
        QTest::newRow("a number that is not an address") << "1234567:4317" << false;
        QTest::newRow("an IPv6 address without brackets") << "fe80::1" << false;
        QTest::newRow("unclosed brackets") << "[::1:4317" << false;
        QTest::newRow("a port not a number") << "127.0.0.1:http" << false;
        QTest::newRow("an empty port") << "127.0.0.1:" << false;
        QTest::newRow("two Host headers run together") << "127.0.0.1:4317, evil.example:4317" << false;
        QTest::newRow("no Host") << "" << false;
        QTest::newRow("only a dot") << "." << false;
    }
    void ownHost()
    {
        QFETCH(QString, host);
        QFETCH(bool, own);
        // Address literals count as own though they are not in the list; a name has to match a
        // listed one as a whole.
        QCOMPARE(BandAccess::ownHost(host.toStdString(), {"stagepc", "stagepc.local"}), own);
    }

    // Many addresses guessing: the memory stays bounded, and one refused is not forgotten for them.
    void manyAddresses()
    {
        // The address "refused" is blocked from 0 to 60 and is the oldest entry, so simply
        // dropping the oldest to make room would lose it during the 5000 guesses that follow.
        BandAccess access(bytesFrom(codes111111And222222));
        for (int i = 0; i < 5; ++i)
            access.join("refused", "1", at(0));
        for (int i = 0; i < 5000; ++i) {
            access.join("guess" + std::to_string(i), "1", at(1 + i * 0.001));
            QVERIFY(access.addressesTracked() <= BandAccess::AddressesKept);
        }
        QVERIFY(access.admit("refused", at(10)).refused);
        // Once their minute is over the old guesses give way.
        access.join("late", "1", at(100));
        // At 100 the last guess, made at 5.999, and the block that ended at 60 are both over,
        // which leaves only "late".
        QCOMPARE(access.addressesTracked(), std::size_t(1));
    }
};

// No application object is created, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestBandAccess)
#include "tst_bandaccess.moc"
