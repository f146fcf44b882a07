#pragma once
// The lyric pad's editor: plain text, no wrap, no bars of its own, Tab moves
// the focus, and every line exactly 16 pixels high whatever the font, also
// after typing and pasting.
#include <QTextEdit>

#include "core/lyrictext.h"

#include <optional>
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
    // with where every character fits, else UTF-8. Text nobody changed since
    // it was loaded gives back exactly the bytes it came from.
    std::string bytes() const;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    // The clipboard and drags get plain text only, never the pad's formatting.
    QMimeData *createMimeDataFromSelection() const override;

private:
    void applyLineHeight();
    // The selection's characters, line breaks as LF: what Copy and Cut offer.
    QString selectedPlainText() const;

    LyricText::Decoded m_loaded; // how the text was read: encoding and byte-order mark
    // The bytes of the text last loaded, and the document's text they made:
    // the document turns some characters into line breaks of its own.
    struct Snapshot {
        std::string bytes;
        QString raw;
    };
    std::optional<Snapshot> m_snapshot;
};
