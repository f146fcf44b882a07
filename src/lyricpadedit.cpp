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
    m_encoding = Text::Encoding::Utf8;
    setPlainText(text);
    applyLineHeight();
}

void LyricPadEdit::setBytes(const std::string &bytes)
{
    setText(QString::fromStdString(Text::toDisplay(bytes)).replace("\r\n", "\n"));
    m_encoding = Text::encodingOf(bytes);
}

std::string LyricPadEdit::bytes() const
{
    // The raw text keeps no-break spaces, which toPlainText() would turn into spaces.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, "\r\n").replace(QChar::LineSeparator, "\r\n");
    return Text::encode(text.toStdString(), m_encoding);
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
