/*
 * Checks the arithmetic for how long a rolling text still needs, what share of it is done, and how
 * seconds are written as a clock. Qt Test runs each slot once for every row its _data slot adds,
 * and the slot fetches the columns by name. No state passes from one row to the next.
 */
#include <QtTest>

#include "core/rolltime.h"

class TestRollTime : public QObject {
    Q_OBJECT
private slots:
    // Rows of 60 px: 20 lines a minute is 20 px a second.
    void secondsLeft_data()
    {
        // A value streamed into a row must have exactly its column's type, hence 0.0 and not 0 for
        // a double.
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("pace");
        QTest::addColumn<double>("left");
        QTest::newRow("from the top") << 0.0 << 1000.0 << 60 << 20 << 50.0;
        QTest::newRow("half way") << 500.0 << 1000.0 << 60 << 20 << 25.0;
        QTest::newRow("twice the pace: half the time") << 0.0 << 1000.0 << 60 << 40 << 25.0;
        // Rows of 120 px double the speed: 120 * 20 / 60 = 40 px a second, so 1200 px take 30 s.
        QTest::newRow("larger rows: sooner") << 0.0 << 1200.0 << 120 << 20 << 30.0;
        QTest::newRow("at the end") << 1000.0 << 1000.0 << 60 << 20 << 0.0;
        // Plain division would give -200 / 20 = -10 s here; the result has to stop at zero.
        QTest::newRow("past the end: none") << 1200.0 << 1000.0 << 60 << 20 << 0.0;
        QTest::newRow("slowest, 2 lines a minute") << 0.0 << 600.0 << 60 << 2 << 300.0;
    }
    void secondsLeft()
    {
        QFETCH(double, position);
        QFETCH(double, end);
        QFETCH(int, rowHeight);
        QFETCH(int, pace);
        QFETCH(double, left);
        QCOMPARE(RollTime::secondsLeft(position, end, rowHeight, pace), left);
    }

    void progress_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("progress");
        QTest::newRow("top") << 0.0 << 800.0 << 0.0;
        QTest::newRow("a quarter") << 200.0 << 800.0 << 0.25;
        QTest::newRow("end") << 800.0 << 800.0 << 1.0;
        QTest::newRow("past the end") << 900.0 << 800.0 << 1.0;
        QTest::newRow("above the top") << -5.0 << 800.0 << 0.0;
        // With an end of 0 the share would be 0 / 0, so this needs an answer of its own.
        QTest::newRow("no text: all done") << 0.0 << 0.0 << 1.0;
    }
    void progress()
    {
        QFETCH(double, position);
        QFETCH(double, end);
        QFETCH(double, progress);
        QCOMPARE(RollTime::progress(position, end), progress);
    }

    void clock_data()
    {
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0LL << "0:00";
        QTest::newRow("seconds") << 5LL << "0:05";
        QTest::newRow("a minute") << 60LL << "1:00";
        QTest::newRow("minutes") << 754LL << "12:34";
        QTest::newRow("just under an hour") << 3599LL << "59:59";
        // 3723 = 3600 + 2 * 60 + 3. With hours in front the minutes get two digits; below an hour
        // they are not padded.
        QTest::newRow("an hour and more") << 3723LL << "1:02:03";
        QTest::newRow("negative: none") << -4LL << "0:00";
    }
    void clock()
    {
        QFETCH(long long, seconds);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(RollTime::clock(seconds)), shown);
    }
};

QTEST_APPLESS_MAIN(TestRollTime)
#include "tst_rolltime.moc"
