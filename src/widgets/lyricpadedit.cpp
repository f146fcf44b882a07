#include "widgets/lyricpadedit.h"

#include "widgets/fixedcolours.h"
#include "widgets/padlayout.h"
#include "widgets/windowfont.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>

#include <vector>

namespace {

// The character format property a stand-in carries: the character it stands for.
constexpr int kStandsFor = QTextFormat::UserProperty + 1;

// What shows in place of a character the document would make a line break of; null for any other.
QChar standInFor(QChar c)
{
    switch (c.unicode()) {
    case 0x2028: return QChar(0x21B5);          // line separator: a return arrow
    case 0x2029: return QChar(0x00B6);          // paragraph separator: a pilcrow
    case 0xFDD0: case 0xFDD1: return QChar::ReplacementCharacter; // noncharacters
    default: return QChar();
    }
}

} // namespace

LyricPadEdit::LyricPadEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::NoFrame);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    document()->setDocumentLayout(new PadLayout(document(), LineHeight));
    setFont(windowFont("MS Serif", 13));
    fixGround(this);
    fixTextColour(this, Qt::black);
}

void LyricPadEdit::setText(const QString &text)
{
    m_loaded = {};
    setPlainText(QString());
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    insertPlain(cursor, text);
    cursor.endEditBlock();
    document()->clearUndoRedoStacks();
    setTextCursor(QTextCursor(document())); // the caret at the start, as the view is
}

void LyricPadEdit::setBytes(const std::string &bytes)
{
    LyricText::Decoded loaded = LyricText::decode(bytes);
    // Not QString::fromStdString(), which drops a byte-order mark that starts the text:
    // one mark is already set aside, a second is the text's own.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    setText(QString(utf8(QByteArrayView(loaded.text.data(), qsizetype(loaded.text.size())))).replace("\r\n", "\n"));
    m_loaded = std::move(loaded);
}

std::string LyricPadEdit::bytes() const
{
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    const QString text = realText(all, "\r\n");
    return LyricText::encode(text.toStdString(), m_loaded.encoding, m_loaded.byteOrderMark);
}

void LyricPadEdit::insertPlain(QTextCursor &cursor, const QString &text)
{
    const QTextCharFormat plain;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar standIn = standInFor(text[i]);
        if (standIn.isNull())
            continue;
        cursor.insertText(text.mid(start, i - start), plain);
        QTextCharFormat marked;
        marked.setProperty(kStandsFor, int(text[i].unicode()));
        cursor.insertText(QString(standIn), marked);
        start = i + 1;
    }
    cursor.insertText(text.mid(start), plain);
}

QString LyricPadEdit::realText(const QTextCursor &range, const QString &lineBreak) const
{
    const int from = range.selectionStart(), to = range.selectionEnd();
    // The raw text keeps no-break spaces, which toPlainText() would turn into spaces.
    const QString raw = document()->toRawText().mid(from, to - from);
    std::vector<QChar> real(std::size_t(raw.size()));
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to; block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QChar standsFor(char16_t(fragment.charFormat().intProperty(kStandsFor)));
            if (standsFor.isNull())
                continue;
            // Typing cannot give a character the mark (see keyPressEvent), but text that
            // Qt's own menu inserts beside a stand-in can: only the stand-in is replaced.
            for (int p = qMax(from, fragment.position()); p < qMin(to, fragment.position() + fragment.length()); ++p)
                if (raw[p - from] == standInFor(standsFor))
                    real[std::size_t(p - from)] = standsFor;
        }
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (!real[std::size_t(i)].isNull())
            text += real[std::size_t(i)];
        else if (raw[i] == QChar::ParagraphSeparator)
            text += lineBreak;
        else
            text += raw[i];
    }
    return text;
}

QMimeData *LyricPadEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(realText(textCursor(), "\n"));
    return data;
}

void LyricPadEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift+Enter would insert a line separator: in the pad every line break is a plain one.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QKeyEvent plainEnter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent *key = event->matches(QKeySequence::InsertLineSeparator) ? &plainEnter : event;
    const bool inserts = enter || (!event->text().isEmpty() && event->text().front().isPrint()
                                   && !(event->modifiers() & Qt::ControlModifier));
    if (!inserts) {
        QTextEdit::keyPressEvent(key);
        return;
    }
    typeUnmarked([this, key] { QTextEdit::keyPressEvent(key); });
}

void LyricPadEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().isEmpty()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    typeUnmarked([this, event] { QTextEdit::inputMethodEvent(event); });
}

void LyricPadEdit::typeUnmarked(const std::function<void()> &type)
{
    // New text takes the format of the character before it (after it at a line's
    // start, the selection's edge when typed over one): beside a stand-in, its mark.
    // So the selection goes first, in the same step to undo, and the text comes in
    // plain. Without a selection no step of our own: typing still undoes a run at a time.
    QTextCursor edit = textCursor();
    const bool overSelection = edit.hasSelection();
    if (overSelection) {
        edit.beginEditBlock();
        edit.removeSelectedText();
        setTextCursor(edit);
    }
    if (textCursor().charFormat().hasProperty(kStandsFor))
        setCurrentCharFormat(QTextCharFormat());
    type();
    if (overSelection)
        edit.endEditBlock();
}

void LyricPadEdit::insertFromMimeData(const QMimeData *source)
{
    // Pasted text comes in as plain text only.
    if (!source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock(); // one step to undo, stand-ins and all
    insertPlain(cursor, source->text());
    cursor.endEditBlock();
}
