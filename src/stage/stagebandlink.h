#pragma once
// What the band view is told of the stage: the song, at most every quarter
// second while it is typed, and the place, only when the motion changed.
#include "stage/stageband.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class StageBandLink : public QObject {
    Q_OBJECT
public:
    StageBandLink();

    void setBand(StageBand *band) { m_band = band; }
    // None until given: then the stage has no band view.
    StageBand *band() const { return m_band; }
    bool running() const { return m_band && m_band->running(); }
    void stop();
    // ", band view at ADDRESS, code NNNNNN, K following" while it runs.
    QString description() const;
    // The song as the band sees it, sent now.
    void send(const StageBand::Song &song);
    // The pad's text changed: songDue within a quarter second, for all the edits typed by then.
    void textChanged();
    // The place at the reading line (line: its file line), when the motion changed since it was
    // last sent (or always).
    void sendPlace(const StageBand::Place &place, int line, bool always);

signals:
    void songDue();

private:
    QPointer<StageBand> m_band;
    QTimer m_songLater;
    // The motion the band was last told of.
    struct Motion {
        bool rolling = false;
        bool moving = false;
        int pace = -1;
        int line = -1;
        bool operator==(const Motion &o) const
        {
            return rolling == o.rolling && moving == o.moving && pace == o.pace && line == o.line;
        }
    } m_sent;
};
