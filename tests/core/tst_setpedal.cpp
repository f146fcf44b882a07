/*
 * Checks how a pedal press moves through a numbered set of songs, and how unsaved edits hold a
 * move back until a second press. Each row's text is split into presses that all go to one pedal,
 * and the answers are joined into one string to compare. Order and times matter, since a warning
 * changes what the next press does.
 */
#include <QtTest>

#include "core/setpedal.h"

// Each case is a run of presses, "TIME STEP CURRENT COUNT [unsaved]", and what each
// answered: "go N", "first", "last" or "unsaved".
class TestSetPedal : public QObject {
    Q_OBJECT

    static QString play(const QString &presses)
    {
        // One pedal for the whole run: it has to remember an earlier warning, its time and its
        // direction.
        SetPedal pedal;
        QStringList seen;
        for (const QString &press : presses.split(';', Qt::SkipEmptyParts)) {
            const QStringList w = press.split(' ', Qt::SkipEmptyParts);
            // The size is tested first because the fifth word is optional; the first four must be
            // there.
            const SetPedal::Move move = pedal.press(w[0].toDouble(), w[1].toInt(), w[2].toInt(), w[3].toInt(),
                                                    w.size() > 4 && w[4] == "unsaved");
            switch (move.kind) {
            case SetPedal::Move::Kind::Go: seen << QString("go %1").arg(move.title); break;
            case SetPedal::Move::Kind::AtFirst: seen << "first"; break;
            case SetPedal::Move::Kind::AtLast: seen << "last"; break;
            case SetPedal::Move::Kind::UnsavedEdits: seen << "unsaved"; break;
            }
        }
        return seen.join("; ");
    }

private slots:
    void presses_data()
    {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("seen");
        QTest::newRow("on and back") << "0 1 2 12; 1 -1 3 12" << "go 3; go 2";
        // Titles count from 0, so 11 is the last of 12.
        QTest::newRow("the ends: nothing happens") << "0 1 11 12; 1 -1 0 12" << "last; first";
        QTest::newRow("none picked yet: on is the first, back is nothing") << "0 1 -1 3; 1 -1 -1 3" << "go 0; first";
        // On from -1 would be title 0, which a set of 0 songs does not have, so the answer is
        // "last".
        QTest::newRow("an empty set") << "0 1 -1 0; 1 -1 -1 0" << "last; first";
        QTest::newRow("unsaved edits: the first press warns, a second within 3 s goes on")
            << "0 1 4 12 unsaved; 2.9 1 4 12 unsaved" << "unsaved; go 5";
        // 3.5 s is too late for the warning at 0, but it warns anew, and 4 is only 0.5 s after
        // that.
        QTest::newRow("the second press too late: it warns again") << "0 1 4 12 unsaved; 3.5 1 4 12 unsaved; 4 1 4 12 unsaved"
                                                                  << "unsaved; unsaved; go 5";
        QTest::newRow("the other way is no confirmation") << "0 1 4 12 unsaved; 1 -1 4 12 unsaved; 2 -1 4 12 unsaved"
                                                          << "unsaved; unsaved; go 3";
        // The press at 2 is still within 3 s of both earlier ones, yet a confirmation counts for
        // one move only.
        QTest::newRow("after going on, the next song's edits warn afresh")
            << "0 1 4 12 unsaved; 1 1 4 12 unsaved; 2 1 5 12 unsaved" << "unsaved; go 5; unsaved";
        QTest::newRow("at the end, unsaved edits or not, it only says so") << "0 1 11 12 unsaved" << "last";
    }
    void presses()
    {
        QFETCH(QString, presses);
        QFETCH(QString, seen);
        QCOMPARE(play(presses), seen);
    }
};

QTEST_APPLESS_MAIN(TestSetPedal)
#include "tst_setpedal.moc"
