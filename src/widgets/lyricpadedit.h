#pragma once
// The lyric pad's editor: plain text, no wrap, no bars of its own, Tab moves
// the focus, and every line exactly 16 pixels high whatever the font and the
// edit (its layout is a PadLayout). It keeps every character of its text: the
// few that the document would turn into line breaks of its own (U+2028,
// U+2029, U+FDD0, U+FDD1) are shown by a stand-in that carries the real one.
#include <QTextEdit>

#include "core/lyrictext.h"

#include <functional>
#include <string>

class QTextCursor;

class LyricPadEdit : public QTextEdit {
public:
    static constexpr int LineHeight = 16;

    explicit LyricPadEdit(QWidget *parent);

    // Replaces the whole text; the caret goes to its start.
    void setText(const QString &text);
    // A lyric's bytes (lines ended by CR LF), shown as UTF-8 or Windows-1252.
    void setBytes(const std::string &bytes);
    // The text as bytes, lines ended by CR LF, in the encoding it was loaded
    // with where every character fits, else UTF-8; so unchanged text gives
    // back exactly the bytes it came from.
    std::string bytes() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    // The clipboard and drags get plain text only, never the pad's formatting.
    QMimeData *createMimeDataFromSelection() const override;

private:
    static void insertPlain(QTextCursor &cursor, const QString &text);
    // Runs type, which types at the caret or over the selection, so that what
    // it types carries no stand-in's mark.
    void typeUnmarked(const std::function<void()> &type);
    // The characters of range's selection, each stand-in back to the character
    // it stands for, the document's line breaks as lineBreak.
    QString realText(const QTextCursor &range, const QString &lineBreak) const;

    LyricText::Decoded m_loaded; // how the text was read: encoding and byte-order mark
};
