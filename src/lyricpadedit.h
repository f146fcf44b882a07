#pragma once
// The lyric pad's editor: plain text, no wrap, no bars of its own, Tab moves
// the focus, and every line exactly 16 pixels high whatever the font, also
// after typing and pasting.
#include <QTextEdit>

class LyricPadEdit : public QTextEdit {
public:
    static constexpr int LineHeight = 16;

    explicit LyricPadEdit(QWidget *parent);

    // Replaces the whole text, keeping the 16-pixel lines.
    void setText(const QString &text);
    // Lines of the text; a line break at the very end opens no further line.
    int lineCount() const;

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    void applyLineHeight();
};
