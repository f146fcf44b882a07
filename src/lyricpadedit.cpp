/*
 * Moves a lyric between bytes and the document, and keeps the fixed line height and plain text
 * through loading and pasting. setBytes() decodes, loads the text and takes a snapshot; bytes()
 * returns the snapshot's bytes while the raw text still matches, else it encodes anew with the
 * remembered encoding and byte-order mark. setText() forgets both, so setBytes() must store them
 * after calling it.
 */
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
    m_loaded = {};
    m_snapshot.reset();
    setPlainText(text);
    // setPlainText() replaces the document's blocks, so the line height has to be set again.
    applyLineHeight();
}

void LyricPadEdit::setBytes(const std::string &bytes)
{
    LyricText::Decoded loaded = LyricText::decode(bytes);
    setText(QString::fromStdString(loaded.text).replace("\r\n", "\n"));
    m_loaded = std::move(loaded);
    m_snapshot = Snapshot{bytes, document()->toRawText()};
}

std::string LyricPadEdit::bytes() const
{
    // The raw text keeps no-break spaces and line separators, which toPlainText() would change.
    const QString raw = document()->toRawText();
    if (m_snapshot && raw == m_snapshot->raw)
        return m_snapshot->bytes;
    // Paragraph separators stand between lines, not after the last: lines a and b come out as a,
    // CR LF, b.
    const QString text = QString(raw).replace(QChar::ParagraphSeparator, "\r\n");
    return LyricText::encode(text.toStdString(), m_loaded.encoding, m_loaded.byteOrderMark);
}

QString LyricPadEdit::selectedPlainText() const
{
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
}

QMimeData *LyricPadEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedPlainText());
    return data;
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
    // A cursor of its own leaves the user's selection alone, and merging changes the line height
    // without touching a block's other properties.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(format);
}
