/*
 * Copies the document's blocks into the stage's text, a line for each block, and tells which lines
 * still have only an estimated height. readChange replaces just the touched lines, so it needs the
 * text to match the document as it stood before the edit. The caller lays out what waitingAround
 * returns and leaves the rest to a timer that layOutLater arms for one slice at a time.
 */
#include "stage/stagelayout.h"

#include "stage/stagepicture.h"

#include <QTextBlock>
#include <QTextDocument>

StageLayout::StageLayout(QTextDocument *document) : m_document(document)
{
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &StageLayout::sliceDue);
}

void StageLayout::setGeometry(QSize size, const Stage::Settings &settings)
{
    StageText::Look look;
    look.ink = Stage::ink(settings.colours);
    look.paper = Stage::paper(settings.colours);
    look.bold = settings.bold;
    look.spacing = settings.spacing;
    look.margins = settings.margins;
    look.centred = settings.centred;
    m_text.setLook(look);
    // Whole pixels: 1080 over 7 lines gives rows of 154, with 2 left over; never below 1.
    m_text.setGeometry(size.width(), std::max(1, size.height() / settings.lines));
}

void StageLayout::readAll()
{
    QStringList lines;
    for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next())
        lines << b.text();
    m_text.replace(0, m_text.lineCount(), lines);
    m_stale = false;
}

bool StageLayout::readChange(int position, int added)
{
    const QTextBlock first = m_document->findBlock(position);
    QTextBlock last = m_document->findBlock(position + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    const int newLines = last.blockNumber() - first.blockNumber() + 1;
    // The document already has the edit, the text not yet: Enter inside one of 10 lines gives 2 -
    // (11 - 10) = 1 line to replace.
    const int oldLines = newLines - (m_document->blockCount() - m_text.lineCount());
    if (!first.isValid() || oldLines < 0) {
        readAll();
        return false;
    }
    QStringList lines;
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
        lines << b.text();
    // Worked out before replace, which changes the line count it compares with.
    const bool whole = position == 0 && first.blockNumber() == 0 && oldLines >= m_text.lineCount();
    m_text.replace(first.blockNumber(), oldLines, lines);
    return whole;
}

std::optional<std::pair<std::size_t, std::size_t>> StageLayout::waitingAround(LineMap::Place place, int lines) const
{
    const double screen = double(lines) * m_text.rowHeight();
    // Laid out, the lines around take their real rows, and others may come into the band: asked again then.
    const double y = map().yOf(place);
    const auto meeting = map().linesMeeting(y - screen, y + screen);
    if (!map().anyEstimated(meeting.first, meeting.second))
        return std::nullopt;
    return meeting;
}

void StageLayout::layOutLater()
{
    // Nothing left to estimate leaves the timer unarmed, which ends the chain of slices.
    if (map().estimatedCount() > 0)
        m_later.start(0);
}
