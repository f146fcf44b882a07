#include "widgets/padlayout.h"

#include <QMetaObject>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {

// Wider than any line: the pad's lines never wrap.
constexpr qreal kUnbounded = 1 << 23;
// All of the text, for a repaint that reaches its end.
constexpr qreal kEverything = 1e9;
// Laid-out lines kept beyond those drawn, before the farthest are let go.
constexpr std::size_t kKept = 512;
constexpr int kNear = 128;

// The part of range that lies in block, in the block's own positions; empty when none.
QTextLayout::FormatRange inBlock(const QAbstractTextDocumentLayout::Selection &range, const QTextBlock &block)
{
    const int start = range.cursor.selectionStart() - block.position();
    const int end = range.cursor.selectionEnd() - block.position();
    QTextLayout::FormatRange part;
    if (start < block.length() && end > 0 && end > start) {
        part.start = start;
        part.length = end - start;
        part.format = range.format;
    }
    return part;
}

} // namespace

PadLayout::PadLayout(QTextDocument *document, int lineHeight)
    : QAbstractTextDocumentLayout(document), m_lineHeight(lineHeight), m_blockCount(document->blockCount())
{
    setProperty("cursorWidth", 1); // the text control reads and sets it, as on its own layout
}

QTextLayout *PadLayout::laidOut(const QTextBlock &block) const
{
    const int number = block.blockNumber();
    QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0) {
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(block.textDirection());
        layout->setTextOption(option);
        // Its glyphs kept while it is laid out: else each paint of a strip of the view (a scroll by a
        // pixel, as when the pad follows the stage) shapes its lines again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        // One line: the pad holds no character that breaks a block's line.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(kUnbounded);
            // The baseline at four fifths of the line, whatever the font's own spacing.
            line.setPosition(QPointF(0, m_lineHeight * 0.8 - line.ascent() - qMax(line.leading(), qreal(0))));
        }
        layout->endLayout();
        m_laidOut.insert(number);
        const qreal width = layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0;
        if (width > m_width) {
            m_width = width;
            // While drawing, the new width is told once the drawing is done.
            if (m_drawing)
                QMetaObject::invokeMethod(const_cast<PadLayout *>(this), [this] { reportSize(); }, Qt::QueuedConnection);
            else
                reportSize();
        }
    }
    layout->setPosition(QPointF(0, qreal(number) * m_lineHeight));
    return layout;
}

void PadLayout::reportSize() const
{
    const QSizeF size = documentSize();
    if (size == m_reportedSize)
        return;
    m_reportedSize = size;
    emit const_cast<PadLayout *>(this)->documentSizeChanged(size);
}

void PadLayout::draw(QPainter *painter, const PaintContext &context)
{
    const QTextDocument *doc = document();
    const int count = doc->blockCount();
    int first = 0, last = count - 1;
    if (context.clip.isValid()) {
        first = qBound(0, int(std::floor(context.clip.top() / m_lineHeight)), count - 1);
        last = qBound(0, int(std::ceil(context.clip.bottom() / m_lineHeight)) - 1, count - 1);
    }
    const int cursorWidth = property("cursorWidth").toInt();
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    m_drawing = true;
    int number = first;
    for (QTextBlock block = doc->findBlockByNumber(first); block.isValid() && number <= last;
         block = block.next(), ++number) {
        QTextLayout *layout = laidOut(block);
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &range : context.selections) {
            const QTextLayout::FormatRange part = inBlock(range, block);
            if (part.length > 0)
                selections.append(part);
        }
        layout->draw(painter, QPointF(), selections, context.clip);
        // The caret, or the input method's caret in its text not yet given (a position below -1).
        const int start = block.position();
        if (context.cursorPosition >= start && context.cursorPosition < start + block.length())
            layout->drawCursor(painter, QPointF(), context.cursorPosition - start, cursorWidth);
        else if (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())
            layout->drawCursor(painter, QPointF(), layout->preeditAreaPosition() - (context.cursorPosition + 2),
                               cursorWidth);
    }
    m_drawing = false;
    painter->setPen(pen);
    forgetFarFrom(first, last);
}

void PadLayout::forgetFarFrom(int first, int last) const
{
    if (m_laidOut.size() <= kKept)
        return;
    for (auto it = m_laidOut.begin(); it != m_laidOut.end();) {
        if (*it >= first - kNear && *it <= last + kNear) {
            ++it;
            continue;
        }
        // Its glyphs go too: a layout that keeps them keeps them through clearLayout(), and a layout
        // ended while it keeps none frees them.
        QTextLayout *layout = document()->findBlockByNumber(*it).layout();
        layout->setCacheEnabled(false);
        layout->beginLayout();
        layout->endLayout();
        it = m_laidOut.erase(it);
    }
}

int PadLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    const QTextDocument *doc = document();
    const int number = int(std::floor(point.y() / m_lineHeight));
    if (number < 0 || number >= doc->blockCount()) {
        if (accuracy == Qt::ExactHit)
            return -1;
        return number < 0 ? 0 : doc->characterCount() - 1; // above the text its start, below it its end
    }
    const QTextBlock block = doc->findBlockByNumber(number);
    const QTextLine line = laidOut(block)->lineAt(0);
    if (accuracy == Qt::ExactHit && (point.x() < line.x() || point.x() >= line.x() + line.naturalTextWidth()))
        return -1;
    return block.position() + line.xToCursor(point.x());
}

QSizeF PadLayout::documentSize() const
{
    return QSizeF(m_width, qreal(document()->blockCount()) * m_lineHeight);
}

QRectF PadLayout::frameBoundingRect(QTextFrame *frame) const
{
    return frame == document()->rootFrame() ? QRectF(QPointF(), documentSize()) : QRectF();
}

QRectF PadLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return QRectF();
    const QTextLayout *layout = laidOut(block); // also for those who read the block's layout next
    const qreal width = layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0;
    return QRectF(0, qreal(block.blockNumber()) * m_lineHeight, width, m_lineHeight);
}

void PadLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved)
    const QTextDocument *doc = document();
    const int count = doc->blockCount();
    const int added = count - m_blockCount; // lines the change added; fewer than none when it removed some
    m_blockCount = count;
    const QTextBlock first = doc->findBlock(from);
    const int firstNumber = first.blockNumber();
    const int lastNumber = doc->findBlock(qMin(from + charsAdded, doc->characterCount() - 1)).blockNumber();

    // The changed lines are laid out afresh when next drawn or asked about; those
    // after them keep their layout and move by the lines the change added.
    std::set<int> kept;
    for (const int number : m_laidOut) {
        if (number < firstNumber)
            kept.insert(kept.end(), number);
        else if (number > lastNumber - added)
            kept.insert(kept.end(), number + added);
    }
    m_laidOut.swap(kept);
    int number = firstNumber;
    for (QTextBlock block = first; block.isValid() && number <= lastNumber; block = block.next(), ++number)
        block.clearLayout();
    if (added != 0)
        for (auto it = m_laidOut.upper_bound(lastNumber); it != m_laidOut.end(); ++it)
            doc->findBlockByNumber(*it).layout()->setPosition(QPointF(0, qreal(*it) * m_lineHeight));
    if (firstNumber == 0 && lastNumber == count - 1)
        m_width = 0; // the whole text is new: so are its widths

    reportSize();
    const qreal top = qreal(firstNumber) * m_lineHeight;
    // Lines added or removed move every line below them.
    emit update(QRectF(0, top, kEverything, added == 0 ? (lastNumber - firstNumber + 1) * m_lineHeight : kEverything));
}
