// The stage's side of the band view: W starts and stops it, I says where to
// join; the band is told the song and where the stage stands, and a leader's
// phone presses the stage's own keys.
#include "stage/stagewindow.h"

#include "core/error.h"
#include "stage/stagepad.h"
#include "stage/stagepicture.h"
#include "stage/stageqr.h"
#include "widgets/lyricpadedit.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

namespace {
constexpr int kWhereToJoinMs = 10000;
constexpr int kLedMs = 2000;
constexpr int kSongEveryMs = 250; // typing in the pad: the band's song at most this often

QString whereToJoin(const StageBand &band)
{
    return QString("Band view: %1 code %2").arg(band.address(), band.code());
}
} // namespace

void StageWindow::setBand(StageBand *band)
{
    if (!band)
        return;
    m_band = band;
    m_songLater.setSingleShot(true);
    connect(&m_songLater, &QTimer::timeout, this, &StageWindow::sendSong);
    connect(band, &StageBand::led, this, &StageWindow::ledFromPhone);
    connect(band, &StageBand::changed, this, &StageWindow::describe);
    // After the stage's own handling of a new song: its own pace has come back by then.
    connect(m_pad, &StagePad::songShown, this, &StageWindow::sendSong);
    if (m_settings.band && !band->running())
        startBand();
    describe();
}

// A band view that is the stage's child goes after this part of the stage: what it says then
// (stopped, as it goes) is for no one.
StageWindow::~StageWindow()
{
    if (m_band)
        disconnect(m_band, nullptr, this, nullptr);
}

void StageWindow::toggleBand()
{
    if (m_band->running()) {
        m_band->stop();
        m_songLater.stop();
        m_settings.band = false;
        m_keeper.keep(m_settings);
        tell("Band view stopped");
    } else if (startBand()) {
        m_settings.band = true;
        m_keeper.keep(m_settings);
    }
    describe();
}

// Where the settings say; a port that cannot be had is said on the value line and on standard
// error, and the stage goes on without it.
bool StageWindow::startBand()
{
    m_band->listenOn(m_settings.bandAddress, m_settings.bandPort);
    try {
        m_band->start();
    } catch (const VersidraError &error) {
        std::fprintf(stderr, "versidra: %s\n", error.what());
        std::fflush(stderr);
        refuse(QString::fromStdString(error.what()), kWhereToJoinMs);
        return false;
    }
    sendSong();
    tell(whereToJoin(*m_band), kWhereToJoinMs);
    return true;
}

void StageWindow::showWhereToJoin()
{
    if (!m_band->running()) {
        tell("The band view is off: W starts it");
        return;
    }
    tell(whereToJoin(*m_band), kWhereToJoinMs);
    // A third of the stage's height: a phone reads it from a couple of metres.
    m_qr = Stage::qrPicture(m_band->address(), height() / 3, devicePixelRatioF());
    update(qrOnScreen());
}

void StageWindow::forgetQr()
{
    if (m_qr.isNull())
        return;
    update(qrOnScreen());
    m_qr = QImage();
}

QRect StageWindow::qrOnScreen() const
{
    return onScreen(Stage::qrRect(size(), m_qr.deviceIndependentSize().toSize()));
}

// Exactly what the stage's key does, while the stage shows (its keys act only then).
void StageWindow::ledFromPhone(StageBand::Command command)
{
    if (!isVisible())
        return;
    m_refused = false;
    switch (command) {
    case StageBand::Command::StartOrPause:
        toggleRoll();
        break;
    case StageBand::Command::Slower:
        setPace(StageRoll::previousPace(m_roll.pace()));
        break;
    case StageBand::Command::Faster:
        setPace(StageRoll::nextPace(m_roll.pace()));
        break;
    case StageBand::Command::PageBack:
        pageBy(-1);
        break;
    case StageBand::Command::PageOn:
        pageBy(1);
        break;
    case StageBand::Command::PreviousSong:
        songStep(-1);
        break;
    case StageBand::Command::NextSong:
        songStep(1);
        break;
    }
    if (!m_refused)
        tell("Led from a phone", kLedMs);
}

QString StageWindow::bandDescription() const
{
    if (!m_band || !m_band->running())
        return QString();
    return QString(", band view at %1, code %2, %3 following")
        .arg(m_band->address(), m_band->code())
        .arg(m_band->following());
}

// The title is the set's, never the file's name; the lines are the pad's, stand-ins and all,
// as the stage draws them.
void StageWindow::sendSong()
{
    m_songLater.stop();
    if (!m_band || !m_band->running())
        return;
    StageBand::Song song;
    song.index = m_pad->setPlace();
    song.count = m_pad->titleCount();
    if (song.index >= 0 && song.index < song.count)
        song.title = m_pad->title(song.index);
    if (song.index >= 0 && song.index + 1 < song.count)
        song.next = m_pad->title(song.index + 1);
    // Before any song (the pad's welcome), the band's pages wait for one.
    if (song.index >= 0 && !m_document->isEmpty()) {
        for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next())
            song.lines << b.text();
        // After the text's last line break: no line to read.
        if (song.lines.size() > 1 && song.lines.last().isEmpty())
            song.lines.removeLast();
    }
    song.reading = double(readingY()) / std::max(1, height());
    m_band->show(song);
    sendPlace(true);
}

void StageWindow::songTextChanged()
{
    if (m_band && m_band->running() && !m_songLater.isActive())
        m_songLater.start(kSongEveryMs);
}

// Told when the motion changes: a start, a pause, a pace, a jump (a new line), and while it moves at
// each new line, with the speed of that line.
void StageWindow::sendPlace(bool always)
{
    if (!m_band || !m_band->running())
        return;
    const double t = now();
    const LineMap &map = m_text.map();
    const LineMap::Place place = map.placeAt(m_offset); // where it is drawn, as the frame found it
    // The stage's own roll goes at its pace in rows, over this line's rows; the pad's roll at its
    // pace in the pad's lines, each a file line.
    double linesPerSecond = 0;
    if (m_roll.rollingAt(t)) {
        constexpr double h = 0.01;
        const double lineHeight = map.top(place.line + 1) - map.top(place.line); // 0 while there is no text
        if (lineHeight > 0)
            linesPerSecond = std::max(0.0, m_roll.positionAt(t + h) - m_roll.positionAt(t)) / h / lineHeight;
    } else if (m_pad->rolling() && !m_stageLeads) {
        linesPerSecond = std::max(0.0, m_glide.paceAt(t)) / LyricPadEdit::LineHeight;
    }
    const BandMotion motion{m_roll.rollingAt(t) || m_pad->rolling(), linesPerSecond > 0, m_roll.pace(), m_readingLine};
    if (!always && motion == m_bandMotion)
        return;
    m_bandMotion = motion;
    StageBand::Place sent;
    sent.line = double(place.line) + 1 + place.fraction;
    sent.linesPerSecond = linesPerSecond;
    sent.rolling = motion.rolling;
    sent.pace = motion.pace;
    m_band->moveTo(sent);
}
