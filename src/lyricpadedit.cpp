#include "lyricpadedit.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

LyricPadEdit::LyricPadEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::NoFrame);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    QFont font("MS Serif");
    font.setPixelSize(13);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    applyLineHeight();
}

void LyricPadEdit::setText(const QString &text)
{
    setPlainText(text);
    applyLineHeight();
}

int LyricPadEdit::lineCount() const
{
    const QString text = toPlainText();
    if (text.isEmpty())
        return 0;
    const int breaks = int(text.count(QChar('\n')));
    return text.endsWith(QChar('\n')) ? breaks : breaks + 1;
}

void LyricPadEdit::insertFromMimeData(const QMimeData *source)
{
    // Pasted text comes in as plain text in the current block format, so it keeps the fixed lines.
    if (source->hasText())
        textCursor().insertText(source->text());
}

void LyricPadEdit::applyLineHeight()
{
    QTextBlockFormat format;
    format.setLineHeight(LineHeight, QTextBlockFormat::FixedHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(format);
}
