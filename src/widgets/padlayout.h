#pragma once
// The lyric pad's document layout: every block is one line of a fixed height,
// whatever its font and format, so that a line's place is its number times
// that height. Nothing above a line is laid out to find, draw or hit it: an
// edit or a paste costs what it changes and the lines that show, however long
// the text. Only lines drawn or asked about are laid out, and only while they
// are near what was last drawn. The text's width is that of the widest line
// laid out since the whole text was last replaced.
#include <QAbstractTextDocumentLayout>

#include <set>

class QTextLayout;

class PadLayout : public QAbstractTextDocumentLayout {
public:
    PadLayout(QTextDocument *document, int lineHeight);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // The block's layout, its one line laid out and the layout placed at the block's line.
    QTextLayout *laidOut(const QTextBlock &block) const;
    // Lets go of the layouts of lines far from first..last, once many are kept.
    void forgetFarFrom(int first, int last) const;
    // Tells the text's size to those who scroll it, when it changed.
    void reportSize() const;

    const int m_lineHeight;
    int m_blockCount;           // as at the last change, to tell how many lines a change added
    mutable qreal m_width = 0;  // of the widest line laid out
    mutable QSizeF m_reportedSize;
    mutable bool m_drawing = false;
    mutable std::set<int> m_laidOut; // the numbers of the blocks whose layout holds its line
};
