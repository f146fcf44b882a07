/*
 * Checks a roll whose place is worked out from the time asked about, with no timer running: a
 * script changes the roll at given seconds, then the test asks for its state at a later one. The
 * same scripts serve the tests of the place, the next time a frame is worth drawing, and the time
 * spent rolling. The steps of a script must stand in order of time, as each starts from where the
 * earlier ones left the roll. The pace steps are checked on their own, without a roll.
 */
#include <QtTest>

#include "core/stageroll.h"

#include <limits>

// Each case is a script of moves at given times (seconds), then where the
// roll stands at one moment. Rows are 60 pixels: 20 lines a minute is 20 px/s.
class TestStageRoll : public QObject {
    Q_OBJECT

    static void play(StageRoll &roll, const QString &script)
    {
        for (const QString &step : script.split(';', Qt::SkipEmptyParts)) {
            // A step is a time, a name and then that name's own numbers; the time and the name
            // must be there.
            const QStringList w = step.split(' ', Qt::SkipEmptyParts);
            const double t = w[0].toDouble();
            const QString op = w[1];
            if (op == "start")
                roll.start(t);
            else if (op == "pause")
                roll.pause(t);
            else if (op == "toggle")
                roll.toggle(t);
            else if (op == "faster") // as the stage's keys step it
                roll.setPace(t, StageRoll::nextPace(roll.pace()));
            else if (op == "slower")
                roll.setPace(t, StageRoll::previousPace(roll.pace()));
            else if (op == "pace")
                roll.setPace(t, w[2].toInt());
            else if (op == "move")
                roll.moveTo(t, w[2].toDouble());
            else if (op == "page")
                roll.page(t, w[2].toInt(), w[3].toDouble());
            else if (op == "home")
                roll.home(t);
            else if (op == "pad")
                roll.padRollStarted(t);
            else if (op == "end")
                roll.laidOut(t, roll.positionAt(t), w[2].toDouble()); // the same place, another end
            else if (op == "laidout")
                roll.laidOut(t, w[2].toDouble(), w[3].toDouble());
            else if (op == "reset")
                roll.resetRolled(t);
            else if (op == "rows")
                roll.setRowHeight(t, w[2].toInt());
            else
                QFAIL(qPrintable("unknown step " + step));
        }
    }

private slots:
    void roll_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<double>("at");
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<int>("pace");
        // 20 lines a minute is the pace of a new roll, which the rows below rely on when they set
        // none.
        QTest::newRow("not started: stays") << "" << 5.0 << 0.0 << false << 20;
        QTest::newRow("start: at the pace") << "0 start" << 3.0 << 60.0 << true << 20;
        QTest::newRow("started later") << "2 start" << 3.0 << 20.0 << true << 20;
        QTest::newRow("pause holds the place") << "0 start; 3 pause" << 10.0 << 60.0 << false << 20;
        // 3 s before the pause give 60 px and 2 s after it 40; the 7 s between add nothing.
        QTest::newRow("resume goes on from the pause") << "0 start; 3 pause; 10 start" << 12.0 << 100.0 << true << 20;
        QTest::newRow("toggle twice") << "0 toggle; 1 toggle" << 5.0 << 20.0 << false << 20;
        // The new pace must not apply to time already rolled: 1 s at 20 and 1 s at 22 make 42, not
        // 44.
        QTest::newRow("faster while rolling: from then on") << "0 start; 1 faster" << 2.0 << 42.0 << true << 22;
        QTest::newRow("slower while rolling") << "0 start; 1 slower" << 2.0 << 38.0 << true << 18;
        QTest::newRow("pace while paused, then start") << "0 pace 60; 1 start" << 2.0 << 60.0 << true << 60;
        QTest::newRow("pace above 200 is 200") << "0 pace 500" << 0.0 << 0.0 << false << 200;
        // A pace of 0 would leave the roll standing while it counts as rolling; the lower limit of
        // 2 rules that out.
        QTest::newRow("pace below 2 is 2") << "0 pace 0" << 0.0 << 0.0 << false << 2;
        QTest::newRow("no faster than 200") << "0 pace 200; 0 faster" << 0.0 << 0.0 << false << 200;
        QTest::newRow("no slower than 2") << "0 pace 2; 0 slower" << 0.0 << 0.0 << false << 2;
        // 60 s would give 1200 px, but the end is reached after 50. No step stops the roll: the
        // time asked about alone shows that it has ended.
        QTest::newRow("stops at the end") << "0 start" << 60.0 << 1000.0 << false << 20;
        QTest::newRow("just before the end") << "0 start" << 49.0 << 980.0 << true << 20;
        QTest::newRow("started at the end: stays") << "0 move 1000; 1 start" << 2.0 << 1000.0 << false << 20;
        // Having reached the end at 50 s counts as stopped, so paging from 1000 back to 700 leaves
        // it standing there.
        QTest::newRow("after the end, page up does not restart") << "0 start; 60 page -1 300" << 61.0 << 700.0 << false
                                                                  << 20;
        QTest::newRow("the pad's roll starting stops it") << "0 start; 2 pad" << 5.0 << 40.0 << false << 20;
        QTest::newRow("hand scroll while rolling: goes on from there") << "0 start; 2 move 500" << 3.0 << 520.0 << true
                                                                        << 20;
        QTest::newRow("hand scroll while paused: stays paused") << "0 move 500" << 3.0 << 500.0 << false << 20;
        QTest::newRow("moved past the end: the end, stopped") << "0 start; 1 move 5000" << 2.0 << 1000.0 << false << 20;
        QTest::newRow("moved above the top: the top") << "0 move -50" << 1.0 << 0.0 << false << 20;
        // The page is added to the place at that moment: 20 + 300 = 320, then one more second
        // gives 340.
        QTest::newRow("page down while rolling") << "0 start; 1 page 1 300" << 2.0 << 340.0 << true << 20;
        QTest::newRow("page up while paused") << "0 move 500; 1 page -1 300" << 2.0 << 200.0 << false << 20;
        QTest::newRow("page up past the top") << "0 move 100; 1 page -1 300" << 2.0 << 0.0 << false << 20;
        QTest::newRow("page down past the end") << "0 move 900; 1 page 1 300" << 2.0 << 1000.0 << false << 20;
        QTest::newRow("home while rolling: rolls on from the top") << "0 start; 5 home" << 6.0 << 20.0 << true << 20;
        QTest::newRow("a shorter text: its end") << "0 move 800; 1 end 500" << 2.0 << 500.0 << false << 20;
        // 61 s at 20 px/s is 1220, past the first end of 1000, so the new end must replace the old
        // one for a roll under way.
        QTest::newRow("a longer text: rolls on to its end") << "0 start; 1 end 2000" << 61.0 << 1220.0 << true << 20;
        // Lines above the place laid out while it rolls: it goes on from the same place, wherever that now is.
        QTest::newRow("laid out: the place and the end nearer") << "0 start; 10 laidout 150 180" << 11.0 << 170.0
                                                                << true << 20;
        // The reverse case: 1500 lies past the old end of 1000, so the place may be limited only
        // by the new end.
        QTest::newRow("laid out: the place past the old end") << "0 start; 49 laidout 1500 2000" << 50.0 << 1520.0
                                                              << true << 20;
        QTest::newRow("laid out while paused") << "0 move 500; 1 laidout 520 2000" << 5.0 << 520.0 << false << 20;
        // 900 is cut to the end at 800, and being at the end stops the roll.
        QTest::newRow("laid out: the place past the new end") << "0 start; 10 laidout 900 800" << 11.0 << 800.0
                                                              << false << 20;
        // 1 s at 20 px/s, then 1 s at 120 * 20 / 60 = 40 px/s, makes 60. The pace in lines stays
        // 20.
        QTest::newRow("larger rows: faster in pixels") << "0 start; 1 rows 120" << 2.0 << 60.0 << true << 20;
    }
    void roll()
    {
        QFETCH(QString, script);
        QFETCH(double, at);
        QFETCH(double, position);
        QFETCH(bool, rolling);
        QFETCH(int, pace);
        // Rows of 60 px and an end at 1000, with a new roll for each row, so that nothing carries
        // over.
        StageRoll roll(60, 1000);
        play(roll, script);
        QCOMPARE(roll.positionAt(at), position);
        QCOMPARE(roll.rollingAt(at), rolling);
        QCOMPARE(roll.pace(), pace);
    }

    // The time a frame is next worth drawing: when the place, in whole pixels,
    // moves on. Rows of 60 px at 20 lines a minute: 20 px/s, a pixel in 50 ms.
    void nextPixel_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<double>("at");
        QTest::addColumn<double>("next");
        // Infinity stands for no further frame, and it compares as later than any real time.
        const double never = std::numeric_limits<double>::infinity();
        QTest::newRow("not rolling: never") << "" << 1.0 << never;
        QTest::newRow("paused: never") << "0 start; 1 pause" << 2.0 << never;
        // The place is rounded to whole pixels, so the picture changes at 0.5 px, and 0.5 / 20 =
        // 0.025 s.
        QTest::newRow("just started: half a pixel on") << "0 start" << 0.0 << 0.025;
        // At 0.03 s the place is 0.6, which already shows as 1; the next change is at 1.5 px, or
        // 0.075 s. The answer is a point in time, not a wait from now.
        QTest::newRow("past a half pixel: the next one") << "0 start" << 0.03 << 0.075;
        QTest::newRow("between: the next half pixel") << "0 start" << 0.1 << 0.125;
        QTest::newRow("faster: sooner") << "0 pace 40; 0 start" << 0.1 << 0.1125;
        // From 10.25 only 0.25 px is left to 10.5, which takes 0.0125 s.
        QTest::newRow("from a place off the grid") << "0 move 10.25; 0 start" << 0.0 << 0.0125;
        // The last 0.25 px takes 0.0125 s, so at this moment the roll is exactly at the end.
        QTest::newRow("at the end: never") << "0 move 999.75; 0 start" << 0.0125 << never;
    }
    void nextPixel()
    {
        QFETCH(QString, script);
        QFETCH(double, at);
        QFETCH(double, next);
        StageRoll roll(60, 1000);
        play(roll, script);
        QCOMPARE(roll.nextPixelAt(at), next);
    }

    // The time it has rolled, as the stage's clock shows it: pauses, moves and the wait at the end
    // add nothing. 20 px/s to an end at 1000 px: 50 s of rolling from the top.
    void rolledTime_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<double>("at");
        QTest::addColumn<double>("rolled");
        QTest::newRow("never started") << "" << 9.0 << 0.0;
        QTest::newRow("rolling") << "1 start" << 4.0 << 3.0;
        QTest::newRow("a pause counts not") << "0 start; 2 pause; 7 start" << 8.0 << 3.0;
        QTest::newRow("a pace change goes on counting") << "0 start; 2 faster; 3 slower" << 5.0 << 5.0;
        // Time is counted, not distance: the jumps to 10 px and by 60 px leave the 5 s as they
        // are.
        QTest::newRow("a move goes on counting") << "0 start; 2 move 10; 3 page 1 60" << 5.0 << 5.0;
        QTest::newRow("stops at the end") << "0 start" << 80.0 << 50.0;
        // 2 s before the move, then the last 20 px in 1 s, make 3; the wait at the end is left
        // out.
        QTest::newRow("moved near the end: to the end only") << "0 start; 2 move 980" << 10.0 << 3.0;
        // The first end would have stopped the count at 50 s; with the end at 2000 there is room
        // for 100 s.
        QTest::newRow("a longer text laid out: goes on") << "0 start; 10 end 2000" << 70.0 << 70.0;
        QTest::newRow("the pad's roll stops it") << "0 start; 2 pad" << 9.0 << 2.0;
        QTest::newRow("reset: from then") << "0 start; 4 reset" << 6.0 << 2.0;
        // The reset clears the 4 s without starting the roll, so only the second from 6 to 7
        // counts.
        QTest::newRow("reset while paused") << "0 start; 4 pause; 5 reset; 6 start" << 7.0 << 1.0;
    }
    void rolledTime()
    {
        QFETCH(QString, script);
        QFETCH(double, at);
        QFETCH(double, rolled);
        StageRoll roll(60, 1000);
        play(roll, script);
        QCOMPARE(roll.rolledSecondsAt(at), rolled);
    }

    // About a tenth a step, and never no step at all.
    void paceSteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("faster");
        QTest::addColumn<QList<int>>("slower");
        // Upwards the values fit a factor of 1.1, rounded: 26 gives 28.6, so 29. Downwards they
        // fit a division by 1.1: 16 gives 14.5, so 15, where nine tenths would give 14.
        QTest::newRow("default") << 20 << QList<int>{22, 24, 26, 29, 32} << QList<int>{18, 16, 15, 14, 13};
        // 2 * 1.1 rounds back to 2, so a step has to be at least 1, or the pace could never leave
        // its lowest value.
        QTest::newRow("slowest") << 2 << QList<int>{3, 4, 5, 6, 7} << QList<int>{2, 2, 2, 2, 2};
        QTest::newRow("fastest") << 200 << QList<int>{200, 200} << QList<int>{182, 165, 150};
        // 190 * 1.1 = 209 is cut to 200.
        QTest::newRow("near the top") << 190 << QList<int>{200, 200} << QList<int>{173};
    }
    void paceSteps()
    {
        QFETCH(int, from);
        QFETCH(QList<int>, faster);
        QFETCH(QList<int>, slower);
        QList<int> up, down;
        // Each result is the start of the next step, and the length of the expected list sets how
        // many are taken.
        for (int p = from; up.size() < faster.size();)
            up << (p = StageRoll::nextPace(p));
        for (int p = from; down.size() < slower.size();)
            down << (p = StageRoll::previousPace(p));
        QCOMPARE(up, faster);
        QCOMPARE(down, slower);
    }
};

QTEST_APPLESS_MAIN(TestStageRoll)
#include "tst_stageroll.moc"
