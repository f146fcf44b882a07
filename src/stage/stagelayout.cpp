// The stage's text and its layout: the pad's lines as they change, laid out
// at the stage's width and type size, what shows at once and the rest after,
// the stage's place kept through it all.
#include "stage/stagewindow.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

void StageWindow::relayout()
{
    const LineMap::Place place = m_text.map().placeAt(m_roll.positionAt(now()));
    QStringList lines;
    for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next())
        lines << b.text();
    m_text.replace(0, m_text.lineCount(), lines);
    m_stale = false;
    placeChanged(place);
}

void StageWindow::textChanged(int position, int /*removed*/, int added)
{
    m_link.textChanged(); // hidden or not: the band sees what the pad holds
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    const LineMap::Place place = m_text.map().placeAt(m_roll.positionAt(now()));
    const QTextBlock first = m_document->findBlock(position);
    QTextBlock last = m_document->findBlock(position + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    const int newLines = last.blockNumber() - first.blockNumber() + 1;
    const int oldLines = newLines - (m_document->blockCount() - m_text.lineCount());
    if (!first.isValid() || oldLines < 0) {
        relayout();
        return;
    }
    QStringList lines;
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
        lines << b.text();
    // The whole text replaced (Show): the pad leads again, as after its own Show.
    if (position == 0 && first.blockNumber() == 0 && oldLines >= m_text.lineCount() && m_stageLeads) {
        m_roll.pause(now());
        setStageLeads(false);
    }
    m_text.replace(first.blockNumber(), oldLines, lines);
    placeChanged(place);
}

namespace {
// A slice of the laying out that waits: short enough that a frame or a key is hardly held up.
constexpr int kSliceMs = 4;
} // namespace

// Laid out again: the stage stays at the same place of the text, or goes to the pad's when it follows the pad.
// What shows there is laid out now, the rest after, from the event loop.
void StageWindow::placeChanged(LineMap::Place place)
{
    layOutAround(place);
    const double t = now();
    m_roll.laidOut(t, m_text.map().yOf(place), m_text.map().end());
    m_offset = int(std::lround(m_roll.positionAt(t)));
    updateReadingLine();
    update();
    wake();
    if (m_text.map().estimatedCount() > 0)
        m_layOutLater.start(0);
}

// What can show with place at the reading line, and a screen's worth more above and below it, laid out.
void StageWindow::layOutAround(LineMap::Place place)
{
    const double screen = double(m_settings.lines) * m_text.rowHeight();
    for (;;) {
        // Laid out, the lines around take their real rows, and others may come into the band.
        const double y = m_text.map().yOf(place);
        const auto [first, last] = m_text.map().linesMeeting(y - screen, y + screen);
        if (!m_text.map().anyEstimated(first, last))
            return;
        layOut(first, last, QDeadlineTimer::Forever);
    }
}

// Lays out the lines waiting in [first, last) until the deadline. Nothing that shows moves: they are not
// among what is drawn, and what is drawn and the stage's place go with the lines above them.
void StageWindow::layOut(std::size_t first, std::size_t last, QDeadlineTimer deadline)
{
    const LineMap &map = m_text.map();
    const double t = now();
    const LineMap::Place place = map.placeAt(m_roll.positionAt(t));
    const std::size_t shown = map.placeAt(m_offset).line;
    const double shownTop = map.top(shown);
    m_text.layOut(first, last, deadline);
    m_offset += int(std::lround(map.top(shown) - shownTop));
    m_roll.laidOut(t, map.yOf(place), map.end());
}

// The lines that wait, from the stage's place on, then those above it.
void StageWindow::layOutSlice()
{
    const LineMap &map = m_text.map();
    const std::size_t next = map.nextEstimated(map.placeAt(m_offset).line);
    if (next >= map.lineCount())
        return;
    layOut(next, map.lineCount(), QDeadlineTimer(kSliceMs, Qt::PreciseTimer));
    if (map.estimatedCount() > 0)
        m_layOutLater.start(0);
}

void StageWindow::applyGeometry(QSize size)
{
    const double t = now();
    const LineMap::Place place = m_text.map().placeAt(m_roll.positionAt(t));
    const int rowHeight = std::max(1, size.height() / m_settings.lines);
    StageText::Look look;
    look.ink = Stage::ink(m_settings.colours);
    look.paper = Stage::paper(m_settings.colours);
    look.bold = m_settings.bold;
    look.spacing = m_settings.spacing;
    look.margins = m_settings.margins;
    look.centred = m_settings.centred;
    m_text.setLook(look);
    m_text.setGeometry(size.width(), rowHeight);
    m_roll.setRowHeight(t, rowHeight);
    drawWhatComesNext();
    placeChanged(place);
}
