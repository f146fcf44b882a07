/*
 * Checks the arithmetic that ties a place in a text, a line and a fraction of it, to a pixel
 * height where long lines wrap to several rows. A LineMap is built from the row counts of its
 * lines and a row height, then asked for heights, places, its end and the lines still estimated.
 * Line tops are running sums, so an edit through replace must also move the lines after it and
 * carry their estimated flags along. Each test that needs a map builds its own, so nothing passes
 * from one row or slot to the next.
 */
#include <QtTest>

#include "core/linemap.h"

using Place = LineMap::Place;
// Makes Place known to Qt's meta-type system, through which the test tables carry their values.
// The macro belongs outside any namespace, so it stands ahead of the unnamed one.
Q_DECLARE_METATYPE(Place)

namespace {
// Lines of 1, 3 (a long line wrapped), 1 (empty) and 1 rows, rows of 100 pixels.
const std::vector<int> kWrapped = {1, 3, 1, 1};
} // namespace

class TestLineMap : public QObject {
    Q_OBJECT
private slots:
    // A place in the pad (line and fraction) sits at the same fraction of the line's wrapped height.
    void bothWays_data()
    {
        QTest::addColumn<std::vector<int>>("rows");
        QTest::addColumn<Place>("place");
        QTest::addColumn<double>("y");
        QTest::newRow("top") << kWrapped << Place{0, 0} << 0.0;
        QTest::newRow("half of a one-row line") << kWrapped << Place{0, 0.5} << 50.0;
        QTest::newRow("start of the wrapped line") << kWrapped << Place{1, 0} << 100.0;
        QTest::newRow("half of the wrapped line") << kWrapped << Place{1, 0.5} << 250.0;
        QTest::newRow("a quarter into the wrapped line") << kWrapped << Place{1, 0.25} << 175.0;
        QTest::newRow("the empty line after it") << kWrapped << Place{2, 0} << 400.0;
        // The greatest y that still converts back: the text is 600 high and its last row starts at
        // 500. A place further down would be pulled back to 500 and break the round trip, so such
        // places have a test of their own.
        QTest::newRow("the last line: the end") << kWrapped << Place{3, 0} << 500.0;
        QTest::newRow("a line that takes no row takes one") << std::vector<int>{1, 0, 1} << Place{2, 0} << 200.0;
        QTest::newRow("shorter than the stage") << std::vector<int>{1, 1} << Place{1, 0} << 100.0;
    }
    void bothWays()
    {
        QFETCH(std::vector<int>, rows);
        QFETCH(Place, place);
        QFETCH(double, y);
        const LineMap map(rows, 100);
        QCOMPARE(map.yOf(place), y);
        const Place back = map.placeAt(y);
        QCOMPARE(back.line, place.line);
        QCOMPARE(back.fraction, place.fraction);
    }

    // Places beyond the text stop at its end: the last row at the reading line.
    void clampedToTheText_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<Place>("place");
        QTest::newRow("above the top") << -40.0 << Place{0, 0};
        QTest::newRow("past the end") << 5000.0 << Place{3, 0};
        QTest::newRow("the last pixel of the wrapped line") << 399.0 << Place{1, 299.0 / 300};
    }
    void clampedToTheText()
    {
        QFETCH(double, y);
        QFETCH(Place, place);
        const LineMap map(kWrapped, 100);
        const Place p = map.placeAt(y);
        QCOMPARE(p.line, place.line);
        QCOMPARE(p.fraction, place.fraction);
    }

    void end_data()
    {
        QTest::addColumn<std::vector<int>>("rows");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("pastTheLastLine"); // yOf a line after the last
        QTest::addColumn<bool>("finalLineUnread");
        QTest::addColumn<std::size_t>("lastRead");
        QTest::newRow("wrapped") << kWrapped << 500.0 << 500.0 << false << std::size_t(3);
        QTest::newRow("last line wrapped: its last row") << std::vector<int>{1, 3} << 300.0 << 300.0 << false
                                                         << std::size_t(1);
        QTest::newRow("one line") << std::vector<int>{1} << 0.0 << 0.0 << false << std::size_t(0);
        QTest::newRow("no lines yet") << std::vector<int>{} << 0.0 << 0.0 << false << std::size_t(0);
        QTest::newRow("an empty line after the last break: the line before it") << kWrapped << 400.0 << 400.0 << true
                                                                               << std::size_t(2);
        QTest::newRow("the same, that line wrapped: its last row") << std::vector<int>{1, 3, 1} << 300.0 << 300.0
                                                                   << true << std::size_t(1);
        // The mark has no effect on a text of one line, or there would be no line left to read.
        QTest::newRow("only the empty line: it is the one") << std::vector<int>{1} << 0.0 << 0.0 << true
                                                            << std::size_t(0);
    }
    void end()
    {
        QFETCH(std::vector<int>, rows);
        QFETCH(double, end);
        QFETCH(double, pastTheLastLine);
        QFETCH(bool, finalLineUnread);
        QFETCH(std::size_t, lastRead);
        LineMap map(rows, 100);
        map.setFinalLineUnread(finalLineUnread);
        QCOMPARE(map.end(), end);
        QCOMPARE(map.yOf({99, 0}), pastTheLastLine);
        // An empty map has no last line to ask about, and an unread final line starts below the
        // end. Otherwise 0.9 of the last line overshoots: for {1, 3} it is 100 + 270 = 370, held
        // to 300.
        if (map.lineCount() > 0 && !finalLineUnread)
            QCOMPARE(map.yOf({map.lineCount() - 1, 0.9}), end); // within the last line, past the end
        QCOMPARE(map.placeAt(end + 50).line, lastRead);
        // An index and a count differ by one, but with no lines both are 0, hence the separate
        // case.
        QCOMPARE(map.readLineCount(), map.lineCount() > 0 ? lastRead + 1 : 0);
    }

    // The pad's position in 16-pixel lines.
    void pad_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<Place>("place");
        QTest::newRow("top") << 0.0 << Place{0, 0};
        QTest::newRow("half a line") << 8.0 << Place{0, 0.5};
        QTest::newRow("line 2 and a half") << 40.0 << Place{2, 0.5};
        QTest::newRow("a whole number of lines") << 48.0 << Place{3, 0};
    }
    void pad()
    {
        QFETCH(double, position);
        QFETCH(Place, place);
        const Place p = LineMap::placeOfPad(position, 16);
        QCOMPARE(p.line, place.line);
        QCOMPARE(p.fraction, place.fraction);
        QCOMPARE(LineMap::padOf(place, 16), position);
    }

    // An edit lays out again only the lines it touched.
    void replace_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("removed");
        QTest::addColumn<std::vector<int>>("rows");
        QTest::addColumn<std::vector<double>>("tops"); // of each line, then the height
        QTest::newRow("one line now wraps") << 1 << 1 << std::vector<int>{2}
                                            << std::vector<double>{0, 100, 300, 400, 500};
        QTest::newRow("two lines joined") << 1 << 2 << std::vector<int>{1} << std::vector<double>{0, 100, 200, 300};
        // The first line may equal the line count; with nothing removed, the new rows are then
        // appended.
        QTest::newRow("a line added at the end") << 4 << 0 << std::vector<int>{1}
                                                 << std::vector<double>{0, 100, 200, 300, 400, 500};
        QTest::newRow("everything replaced") << 0 << 4 << std::vector<int>{2, 1} << std::vector<double>{0, 200, 300};
        QTest::newRow("everything removed") << 0 << 4 << std::vector<int>{} << std::vector<double>{0};
    }
    void replace()
    {
        QFETCH(int, first);
        QFETCH(int, removed);
        QFETCH(std::vector<int>, rows);
        QFETCH(std::vector<double>, tops);
        LineMap map({1, 1, 1, 1}, 100);
        map.replace(std::size_t(first), std::size_t(removed), rows);
        std::vector<double> got;
        for (std::size_t i = 0; i < map.lineCount(); ++i)
            got.push_back(map.top(i));
        // The height closes the list as the top that a further line would have, so a wrong row
        // count in the last line shows as well.
        got.push_back(map.height());
        QCOMPARE(got, tops);
    }

    // Lines laid out later: which meet a band, which wait, which comes next.
    void estimates_data()
    {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<int>("first"); // the lines meeting [top, bottom)
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("next"); // the next to lay out from line `from`
        // Lines of 1, 3, 1, 1 rows; lines 1 and 3 estimated.
        QTest::newRow("a band within the wrapped line") << 150.0 << 250.0 << 1 << 2 << 0 << 1;
        QTest::newRow("a band over two lines") << 350.0 << 450.0 << 1 << 3 << 2 << 3;
        QTest::newRow("a band ending at a line's top") << 0.0 << 100.0 << 0 << 1 << 1 << 1;
        // A band that misses the text still yields one line, the nearest, so the range is not
        // empty.
        QTest::newRow("a band above the text: the first line") << -300.0 << -100.0 << 0 << 1 << 3 << 3;
        QTest::newRow("a band past the text: the last line") << 900.0 << 1000.0 << 3 << 4 << 99 << 1;
        QTest::newRow("none after the place: the first above it") << 0.0 << 600.0 << 0 << 4 << 4 << 1;
    }
    void estimates()
    {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, from);
        QFETCH(int, next);
        LineMap map({1}, 100);
        // The estimated flag covers all the rows of one call, so lines that differ in it are
        // appended one at a time.
        map.replace(1, 0, {3}, true);
        map.replace(2, 0, {1});
        map.replace(3, 0, {1}, true);
        QCOMPARE(map.height(), 600.0);
        QCOMPARE(map.estimatedCount(), std::size_t(2));
        const auto band = map.linesMeeting(top, bottom);
        QCOMPARE(int(band.first), first);
        QCOMPARE(int(band.second), last);
        QCOMPARE(int(map.nextEstimated(std::size_t(from))), next);
    }

    // Laid out, a line's rows are known; replaced lines take their flags with them.
    void estimatesReplaced()
    {
        LineMap map({1, 1}, 100);
        map.replace(0, 2, {1, 2, 1}, true);
        QCOMPARE(map.estimatedCount(), std::size_t(3));
        map.replace(1, 1, {3});
        QCOMPARE(map.estimatedCount(), std::size_t(2));
        QVERIFY(map.estimated(0) && !map.estimated(1) && map.estimated(2));
        QVERIFY(map.anyEstimated(0, 2) && !map.anyEstimated(1, 2));
        map.replace(0, 3, {});
        QCOMPARE(map.estimatedCount(), std::size_t(0));
        // The line count is the answer for "none left", here 0 as the map is empty.
        QCOMPARE(map.nextEstimated(0), map.lineCount());
    }
};

// Runs the slots without an application object. The .moc file included below holds the meta-object
// code that a Q_OBJECT class defined in a source file needs.
QTEST_APPLESS_MAIN(TestLineMap)
#include "tst_linemap.moc"
