/*
 * Checks a store that keeps a pace and a line count for each song file, holds at most 1000 songs
 * and drops the one used longest ago. Both remembering and recalling count as use, so the order of
 * the steps decides which song goes. Each script runs on a fresh memory, and only its recall steps
 * add to the result; a separate test passes the songs through restore.
 */
#include <QtTest>

#include "core/songmemory.h"

// Each case is a run of steps: "remember FILE PACE LINES", "recall FILE" (what it
// gave: "FILE PACE LINES" or "none"), and "fill N" (N other songs remembered).
class TestSongMemory : public QObject {
    Q_OBJECT

    static QString play(const QString &steps, SongMemory &memory)
    {
        QStringList seen;
        for (const QString &step : steps.split(';', Qt::SkipEmptyParts)) {
            const QStringList w = step.split(' ', Qt::SkipEmptyParts);
            if (w[0] == "remember") {
                // The words follow the order of the song's fields: file, pace, lines.
                memory.remember({w[1].toStdString(), w[2].toInt(), w[3].toInt()});
            } else if (w[0] == "recall") {
                const auto song = memory.recall(w[1].toStdString());
                seen << (song ? QString("%1 %2 %3").arg(QString::fromStdString(song->file)).arg(song->pace).arg(song->lines)
                              : QString("none"));
            } else if (w[0] == "fill") {
                // The names differ by number, so each adds an entry, and /other/0 is the oldest of
                // them.
                for (int i = 0; i < w[1].toInt(); ++i)
                    memory.remember({"/other/" + std::to_string(i), 20, 9});
            }
        }
        return seen.join("; ");
    }

private slots:
    void steps_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("seen");
        QTest::newRow("a song never shown: nothing") << "recall /a" << "none";
        QTest::newRow("kept and recalled") << "remember /a 30 8; recall /a" << "/a 30 8";
        QTest::newRow("kept again: the last values") << "remember /a 30 8; remember /a 40 7; recall /a" << "/a 40 7";
        QTest::newRow("by the whole name")
            << "remember /s/\xe9t\xe9 30 8; recall /s/\xe9t\xe9; recall /s/ete" << "/s/\xe9t\xe9 30 8; none";
        // /a and 1000 others make 1001, one too many: /a goes and /other/0 just stays.
        QTest::newRow("the thousand and first: the one used longest ago goes")
            << "remember /a 30 8; fill 1000; recall /a; recall /other/0; recall /other/999" << "none; /other/0 20 9; /other/999 20 9";
        // /a, /b and 998 others fill all 1000 places. Recalling /a leaves /b the oldest, so /c
        // pushes out /b.
        QTest::newRow("recalled is used: it stays, the next oldest goes")
            << "remember /a 30 8; remember /b 40 7; fill 998; recall /a; remember /c 50 6; recall /a; recall /b"
            << "/a 30 8; /a 30 8; none";
    }
    void steps()
    {
        QFETCH(QString, steps);
        QFETCH(QString, seen);
        SongMemory memory;
        QCOMPARE(play(steps, memory), seen);
    }

    // Written out and read back, the songs and their order of use come back as they were.
    void restoredInTheOrderOfUse()
    {
        SongMemory memory;
        memory.remember({"/a", 30, 8});
        memory.remember({"/b", 40, 7});
        // Called for its effect on the order alone: /a now counts as used after /b.
        memory.recall("/a");
        SongMemory read;
        read.restore(memory.songs());
        // A failed QCOMPARE leaves the test, so the indexing below is reached only with two songs.
        QCOMPARE(int(read.songs().size()), 2);
        // The song used last comes first in the list, and restore has to read it in that same
        // order.
        QCOMPARE(QString::fromStdString(read.songs()[0].file), "/a");
        QCOMPARE(QString::fromStdString(read.songs()[1].file), "/b");
        QCOMPARE(read.recall("/b")->pace, 40);
    }
};

QTEST_APPLESS_MAIN(TestSongMemory)
#include "tst_songmemory.moc"
