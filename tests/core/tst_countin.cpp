/*
 * Tests the count-in: its choice of lengths and the figure it gives at a moment. The times are
 * passed in as plain numbers of seconds, so no test waits or reads a clock. Each count row starts
 * a fresh CountIn at 10, stops it if asked, and puts all four questions to it for the same moment,
 * since the answers have to agree.
 */
#include <QtTest>

#include "core/countin.h"

#include <limits>

// Each slot makes its own CountIn, so no count carries over from one row to another.
class TestCountIn : public QObject {
    Q_OBJECT
private slots:
    // The key steps off, 3, 5, 10 and round; a kept value that is no step starts from off.
    void steps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("isStep");
        QTest::newRow("off") << 0 << 3 << true;
        QTest::newRow("3") << 3 << 5 << true;
        QTest::newRow("5") << 5 << 10 << true;
        QTest::newRow("10: round to off") << 10 << 0 << true;
        // next() gives 0 both for 10 and for a value that is no step, so isStep() is what tells
        // the two apart.
        QTest::newRow("4: no step") << 4 << 0 << false;
        QTest::newRow("negative: no step") << -3 << 0 << false;
    }
    void steps()
    {
        QFETCH(int, from);
        QFETCH(int, next);
        QFETCH(bool, isStep);
        QCOMPARE(CountIn::next(from), next);
        QCOMPARE(CountIn::isStep(from), isStep);
    }

    // A count of 3 started at 10 s: the figure at each moment, and when it next changes.
    void count_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<double>("at");
        QTest::addColumn<int>("figure");
        QTest::addColumn<bool>("counting");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<double>("nextChange");
        // Stands for no further change, both after the end and when stopped.
        const double never = std::numeric_limits<double>::infinity();
        QTest::newRow("at the start: 3") << 3 << false << 10.0 << 3 << true << false << 11.0;
        QTest::newRow("just after: still 3") << 3 << false << 10.5 << 3 << true << false << 11.0;
        QTest::newRow("a second in: 2") << 3 << false << 11.0 << 2 << true << false << 12.0;
        // The figure is the time left, rounded up: the end is at 13, 0.75 s remain, and that shows
        // as 1. At exactly 11.0 two seconds remain, so the figure is already 2 and the next change
        // is at 12.
        QTest::newRow("the last second: 1, then the end") << 3 << false << 12.25 << 1 << true << false << 13.0;
        QTest::newRow("run out: ended") << 3 << false << 13.0 << 0 << false << true << never;
        QTest::newRow("long after: ended") << 3 << false << 50.0 << 0 << false << true << never;
        QTest::newRow("10 s: 10 at the start") << 10 << false << 10.0 << 10 << true << false << 11.0;
        QTest::newRow("10 s: 1 at the end") << 10 << false << 19.5 << 1 << true << false << 20.0;
        // A stopped count does not report an end, even long after it would have run out. A count
        // of 0 seconds does, from its very start.
        QTest::newRow("stopped: nothing shows, no end") << 3 << true << 11.0 << 0 << false << false << never;
        QTest::newRow("stopped: never ends") << 3 << true << 50.0 << 0 << false << false << never;
        QTest::newRow("off: ended at once") << 0 << false << 10.0 << 0 << false << true << never;
    }
    void count()
    {
        QFETCH(int, seconds);
        QFETCH(bool, stopped);
        QFETCH(double, at);
        QFETCH(int, figure);
        QFETCH(bool, counting);
        QFETCH(bool, ended);
        QFETCH(double, nextChange);
        CountIn count;
        count.start(10, seconds);
        if (stopped)
            count.stop();
        QCOMPARE(count.figureAt(at), figure);
        QCOMPARE(count.countingAt(at), counting);
        QCOMPARE(count.endedAt(at), ended);
        QCOMPARE(count.nextChangeAt(at), nextChange);
    }

    // An object that was never started acts like a stopped one, not like a count of 0 seconds: it
    // has not ended, however late it is asked.
    void neverStarted()
    {
        const CountIn count;
        QVERIFY(!count.countingAt(0));
        QVERIFY(!count.endedAt(1e9));
        QCOMPARE(count.figureAt(0), 0);
    }
};

QTEST_APPLESS_MAIN(TestCountIn)
#include "tst_countin.moc"
