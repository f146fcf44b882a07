#pragma once
// The stage's text and its layout: the pad's lines as they change, read into
// the stage's text at its look, width and type size, and which of them still
// wait to be laid out. The stage's place in the text is kept through it all by
// whoever moves the stage, which asks for what to lay out and when.
#include "core/linemap.h"
#include "stage/stagesettings.h"
#include "stage/stagetext.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <optional>
#include <utility>

class QTextDocument;

class StageLayout : public QObject {
    Q_OBJECT
public:
    explicit StageLayout(QTextDocument *document);

    const StageText &text() const { return m_text; }
    const LineMap &map() const { return m_text.map(); }

    // The look and the lines on the stage from settings, at the stage's size: every line waits to be laid
    // out again when they changed.
    void setGeometry(QSize size, const Stage::Settings &settings);

    // The pad's text changed while the stage was hidden: read again at the next opening.
    void markStale() { m_stale = true; }
    bool stale() const { return m_stale; }
    // The pad's whole text read again.
    void readAll();
    // The pad's text changed at position, added characters there (as its document tells): the lines it
    // changed read again. Whether the change replaced the whole text (Show).
    bool readChange(int position, int added);

    // The lines waiting to be laid out among those that can show with place at the reading line, and a
    // screen's worth more above and below it, on a stage of lines rows; none: all laid out.
    std::optional<std::pair<std::size_t, std::size_t>> waitingAround(LineMap::Place place, int lines) const;
    // Lays out the lines waiting in [first, last) until the deadline.
    void layOut(std::size_t first, std::size_t last, QDeadlineTimer deadline) { m_text.layOut(first, last, deadline); }

    // The lines still waiting, a slice at a time from the event loop: sliceDue for each.
    void layOutLater();
    void stopLater() { m_later.stop(); }

signals:
    void sliceDue();

private:
    QTextDocument *m_document;
    StageText m_text;
    bool m_stale = true; // the text changed while hidden
    QTimer m_later;      // the lines that do not show yet, a slice at a time
};
