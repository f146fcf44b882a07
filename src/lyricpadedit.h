#pragma once
// The lyric pad's editor: plain text, no wrap, no bars of its own, Tab moves
// the focus, and every line exactly 16 pixels high whatever the font, also
// after typing and pasting.
#include <QTextEdit>

#include "core/text.h"

#include <string>

class LyricPadEdit : public QTextEdit {
public:
    static constexpr int LineHeight = 16;

    explicit LyricPadEdit(QWidget *parent);

    // Replaces the whole text, keeping the 16-pixel lines.
    void setText(const QString &text);
    // A lyric's bytes (lines ended by CR LF), shown as UTF-8 or Windows-1252.
    void setBytes(const std::string &bytes);
    // The text as bytes, lines ended by CR LF, in the encoding it was loaded
    // with where every character fits, else UTF-8.
    std::string bytes() const;
    // Lines of the text; a line break at the very end opens no further line.
    int lineCount() const;

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    void applyLineHeight();
    Text::Encoding m_encoding = Text::Encoding::Utf8;
};
