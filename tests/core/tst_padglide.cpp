#include <QtTest>

#include "core/padglide.h"

#include <cmath>

// Each case is a script at given times (seconds): the pad's roll ticking to a
// place with its interval, a jump to a place, and "at", where the stage is
// asked where it shows the pad and whether frames go on, and "pace", its pace in pixels a second. The roll ticks every
// 50 ms, 2 pixels a tick unless a row says otherwise: 40 px/s.
class TestPadGlide : public QObject {
    Q_OBJECT

    // What each "at" saw: "place y" while gliding, "place n" when frames may stop.
    static QString play(const QString &script)
    {
        PadGlide glide;
        QStringList seen;
        for (const QString &step : script.split(';', Qt::SkipEmptyParts)) {
            const QStringList w = step.split(' ', Qt::SkipEmptyParts);
            const double t = w[0].toDouble();
            if (w[1] == "tick") // place, interval and, at the roll's end, where a run-out goes
                glide.tick(t, w[2].toDouble(), w[3].toDouble(), w.size() > 4 ? w[4].toDouble() : 0);
            else if (w[1] == "jump")
                glide.jump(w[2].toDouble());
            else if (w[1] == "pace")
                seen << QString("pace %1").arg(std::round(glide.paceAt(t) * 1e6) / 1e6);
            else if (w[1] == "at")
                // Rounded to a millionth of a pixel: equal within rounding.
                seen << QString("%1 %2").arg(std::round(glide.placeAt(t) * 1e6) / 1e6).arg(glide.glidingAt(t) ? 'y' : 'n');
            else
                qFatal("unknown step %s", qPrintable(step));
        }
        return seen.join("; ");
    }

private slots:
    void follow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("seen");
        QTest::newRow("before any tick: still, no frames") << "0 at; 5 jump 30; 5 at; 6 at" << "0 n; 30 n; 30 n";
        QTest::newRow("the first tick: from where the picture was")
            << "0 jump 100; 1 tick 102 .05; 1 at; 1.025 at; 1.05 at; 1.2 at" << "100 y; 101 y; 102 y; 102 n";
        // Frames every 12.5 ms off the ticks' beat: half a pixel each, also just before and just after a tick.
        QTest::newRow("ticks in a row: an even pace")
            << "0 jump 0; 0 tick 2 .05; .005 at; .0175 at; .03 at; .0425 at;"
               ".05 tick 4 .05; .055 at; .0675 at; .08 at; .0925 at; .1 tick 6 .05; .105 at"
            << "0.2 y; 0.7 y; 1.2 y; 1.7 y; 2.2 y; 2.7 y; 3.2 y; 3.7 y; 4.2 y";
        QTest::newRow("a late tick: held at its place, no overshoot, no jump back")
            << "0 jump 0; 0 tick 2 .05; .04 at; .06 at; .09 at; .09 tick 4 .05; .09 at; .115 at; .14 at"
            << "1.6 y; 2 y; 2 y; 2 y; 3 y; 4 y";
        QTest::newRow("a tick that did not move: the roll's end, the glide finishes")
            << "0 jump 0; 0 tick 2 .05; .05 tick 4 .05; .09 tick 4 .05; .095 at; .1 at; .12 at;"
               "1 tick 6 .05; 1.025 at"
            << "3.8 y; 4 n; 4 n; 5 y";
        QTest::newRow("the roll's end with the stage's end further on: on at the roll's pace to there")
            << "0 jump 0; 0 tick 2 .05; .05 tick 4 .05; .1 tick 4 .05 20; .1 at; .15 at; .3 at; .5 at; .6 at"
            << "4 y; 6 y; 12 y; 20 n; 20 n";
        QTest::newRow("the roll's end mid-glide: the run-out goes on from where the picture is")
            << "0 jump 0; 0 tick 2 .05; .05 tick 4 .05; .075 tick 4 .05 20; .075 at; .1 at" << "3 y; 4 y";
        QTest::newRow("the roll's end ticking again during the run-out: no jump back")
            << "0 jump 0; 0 tick 2 .05; .05 tick 4 .05; .1 tick 4 .05 20; .2 tick 4 .05 20; .25 at" << "10 y";
        QTest::newRow("the roll's end rolling up: no run-out")
            << "0 jump 100; 0 tick 98 .05; .05 tick 96 .05; .1 tick 96 .05 200; .12 at" << "96 n";
        QTest::newRow("no tick comes (a pause): the frames wait one interval for it")
            << "0 jump 0; 0 tick 2 .05; .05 at; .09 at; .11 at" << "2 y; 2 y; 2 n";
        QTest::newRow("a jump by hand during a glide: there at once, the next tick glides from there")
            << "0 jump 0; 0 tick 2 .05; .05 tick 4 .05; .06 jump 50; .06 at; .08 at; .1 tick 52 .05; .125 at; .15 at"
            << "50 y; 50 y; 51 y; 52 y";
        QTest::newRow("the tick interval changes: the glide takes the new one")
            << "0 jump 0; 0 tick 2 .05; .05 tick 4 .1; .1 at; .15 at; .2 at; .26 at" << "3 y; 4 y; 4 y; 4 n";
        QTest::newRow("a faster speed: larger steps") << "0 jump 0; 0 tick 2 .05; .05 tick 8 .05; .075 at" << "5 y";
        QTest::newRow("rolling up: the glide goes back, no overshoot")
            << "0 jump 100; 0 tick 98 .05; .025 at; .05 tick 96 .05; .06 at; .1 at; .12 at" << "99 y; 97.6 y; 96 y; 96 y";
    }
    void pace_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("seen");
        QTest::newRow("before any tick: none") << "0 pace; 1 jump 30; 1 pace" << "pace 0; pace 0";
        QTest::newRow("ticks in a row: the roll's") << "0 jump 0; 0 tick 2 .05; .01 pace; .05 tick 4 .05; .099 pace"
                                                    << "pace 40; pace 40";
        QTest::newRow("waiting for a late tick: still the roll's")
            << "0 jump 0; 0 tick 2 .05; .06 pace; .09 tick 4 .05; .09 pace" << "pace 40; pace 40";
        QTest::newRow("a faster speed") << "0 jump 0; 0 tick 2 .05; .05 tick 8 .05; .075 pace" << "pace 120";
        QTest::newRow("no tick comes (a pause): none once the wait is over")
            << "0 jump 0; 0 tick 2 .05; .11 pace" << "pace 0";
        QTest::newRow("a jump by hand: none until the next tick")
            << "0 jump 0; 0 tick 2 .05; .02 jump 50; .03 pace; .05 tick 52 .05; .06 pace" << "pace 0; pace 40";
        QTest::newRow("the run-out after the roll's end: the roll's, then none")
            << "0 jump 0; 0 tick 2 .05; .05 tick 4 .05; .1 tick 4 .05 20; .2 pace; .7 pace" << "pace 40; pace 0";
        QTest::newRow("rolling up: below zero") << "0 jump 100; 0 tick 98 .05; .025 pace" << "pace -40";
    }
    void pace()
    {
        QFETCH(QString, script);
        QFETCH(QString, seen);
        QCOMPARE(play(script), seen);
    }
    void follow()
    {
        QFETCH(QString, script);
        QFETCH(QString, seen);
        QCOMPARE(play(script), seen);
    }
};

QTEST_APPLESS_MAIN(TestPadGlide)
#include "tst_padglide.moc"
