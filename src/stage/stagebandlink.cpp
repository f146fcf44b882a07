/*
 * Passes the stage's song and place on to the band, holding back what would come too often: edits
 * wait for one timer, and a place is compared with the motion last sent.
 */
#include "stage/stagebandlink.h"

namespace {
constexpr int kSongEveryMs = 250; // typing in the pad: the band's song at most this often
} // namespace

StageBandLink::StageBandLink()
{
    m_songLater.setSingleShot(true);
    connect(&m_songLater, &QTimer::timeout, this, &StageBandLink::songDue);
}

void StageBandLink::stop()
{
    m_band->stop();
    m_songLater.stop();
}

QString StageBandLink::description() const
{
    if (!running())
        return QString();
    return QString(", band view at %1, code %2, %3 following")
        .arg(m_band->address(), m_band->code())
        .arg(m_band->following());
}

void StageBandLink::send(const StageBand::Song &song)
{
    m_songLater.stop();
    m_band->show(song);
}

void StageBandLink::textChanged()
{
    // A timer already running is left alone, so steady typing cannot put the song off for ever.
    if (running() && !m_songLater.isActive())
        m_songLater.start(kSongEveryMs);
}

void StageBandLink::sendPlace(const StageBand::Place &place, int line, bool always)
{
    // Only whether it moves is compared, not the exact speed.
    const Motion motion{place.rolling, place.linesPerSecond > 0, place.pace, line};
    if (!always && motion == m_sent)
        return;
    m_sent = motion;
    m_band->moveTo(place);
}
