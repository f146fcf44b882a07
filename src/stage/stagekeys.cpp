// The stage's own controls: its keys and the wheel, and a leader's phone pressing them,
// what they change, and how the stage says it (the value line, the accessible description).
#include "stage/stagewindow.h"

#include "core/error.h"
#include "stage/stagepad.h"
#include "stage/stagepicture.h"
#include "stage/stageqr.h"
#include "widgets/displaytext.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kValueShownMs = 1500;
constexpr int kSetMessageMs = 3000; // the next song's title, and what a song key could not do
constexpr double kHeldLineSeconds = 1 / 3.0; // Shift+Up or Down held: a line this often
constexpr int kWhereToJoinMs = 10000;
constexpr int kLedMs = 2000;

QString whereToJoin(const StageBand &band)
{
    return QString("Band view: %1 code %2").arg(band.address(), band.code());
}
} // namespace

void StageWindow::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    if (mods != Qt::NoModifier && !ctrl) {
        QWidget::keyPressEvent(event);
        return;
    }
    const double t = now();
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F11:
        close();
        return;
    // A presenter remote's "start" (F5, Shift+F5) goes on from where the singer is, never from the top.
    case Qt::Key_F5:
        if (!m_motion.roll().rollingAt(t) && !countingIn())
            toggleRoll();
        return;
    case Qt::Key_F6:
        if (m_pad->rolling())
            m_pad->pauseOrResume();
        else if (m_motion.roll().rollingAt(t))
            toggleRoll();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (ctrl)
            setLines(m_settings.lines - 1);
        else
            setPace(StageRoll::nextPace(m_motion.roll().pace()));
        return;
    case Qt::Key_Minus:
        if (ctrl)
            setLines(m_settings.lines + 1);
        else
            setPace(StageRoll::previousPace(m_motion.roll().pace()));
        return;
    default:
        break;
    }
    if (ctrl) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        toggleRoll();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (shift) { // a line on or back; held, about three lines a second, not at the keyboard's repeat
            if (!event->isAutoRepeat() || t - m_lastLineStep >= kHeldLineSeconds)
                stepLines(t, event->key() == Qt::Key_Down ? 1 : -1);
            break;
        }
        setPace(event->key() == Qt::Key_Up ? StageRoll::nextPace(m_motion.roll().pace()) : StageRoll::previousPace(m_motion.roll().pace()));
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (shift) { // a presenter remote's song keys
            songStep(event->key() == Qt::Key_PageDown ? 1 : -1);
            break;
        }
        m_motion.pageBy(event->key() == Qt::Key_PageDown ? 1 : -1);
        break;
    case Qt::Key_Right:
    case Qt::Key_N:
        songStep(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_P:
        songStep(-1);
        break;
    case Qt::Key_Home:
        m_motion.home();
        break;
    case Qt::Key_M:
        stepMirror();
        break;
    case Qt::Key_S:
        nextScreen();
        break;
    case Qt::Key_B:
    case Qt::Key_Period:
        toggleBlack();
        break;
    case Qt::Key_C:
        stepCountIn();
        break;
    case Qt::Key_T:
        toggleTime();
        break;
    case Qt::Key_O:
        openSettings();
        break;
    case Qt::Key_W:
    case Qt::Key_I:
        if (m_link.band()) {
            event->key() == Qt::Key_W ? toggleBand() : showWhereToJoin();
            break;
        }
        [[fallthrough]]; // no band view in this program: no key of the stage's
    default:
        // A key that means nothing here says which do: a performer gets no silence for an answer.
        if (!event->text().trimmed().isEmpty() || (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35))
            tell("Space rolls, Up and Down set the pace, Page Down a page, O the settings, Esc closes");
        QWidget::keyPressEvent(event);
        break;
    }
}

namespace {
// High-resolution wheels and touchpads send parts of a notch (120): they add up in partial, and
// a turn the other way starts afresh. The whole notches turned, with their sign.
int wholeNotches(int &partial, int delta)
{
    if ((delta > 0) != (partial > 0))
        partial = 0;
    partial += delta;
    const int notches = partial / 120;
    partial -= notches * 120;
    return notches;
}
} // namespace

void StageWindow::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        if (const int notches = wholeNotches(m_wheelAngle, event->angleDelta().y()))
            setLines(m_settings.lines - notches); // up: larger type, fewer lines
        return;
    }
    // The wheel alone moves by lines, a line a notch.
    if (const int notches = wholeNotches(m_wheelLines, event->angleDelta().y()))
        stepLines(now(), -notches); // the wheel turned away from the reader: the text goes on
}

void StageWindow::stepLines(double t, int lines)
{
    m_lastLineStep = t;
    m_motion.stepLines(t, lines);
}

void StageWindow::stepCountIn()
{
    m_settings.countIn = CountIn::next(m_settings.countIn);
    m_keeper.keep(m_settings);
    tell(m_settings.countIn > 0 ? QString("Count-in %1 seconds").arg(m_settings.countIn) : QString("Count-in off"));
}

void StageWindow::toggleTime()
{
    m_settings.timeShown = !m_settings.timeShown;
    m_keeper.keep(m_settings);
    m_clock.showTime();
    tell(m_settings.timeShown ? "Time shown" : "Time hidden");
}

void StageWindow::countedIn()
{
    if (m_pad->rolling())
        return; // the pad's roll took the lead meanwhile
    m_motion.start();
    describe();
}

void StageWindow::toggleRoll()
{
    if (m_pad->rolling()) {
        // The pad's roll leads while it runs; both at once would fight over the view.
        refuse("The lyric pad is rolling: F6 pauses it");
        return;
    }
    const double t = now();
    if (countingIn()) { // Space during the count: no roll after all
        m_clock.stopCountIn();
        tell("Count-in stopped");
        return;
    }
    if (!m_motion.roll().rollingAt(t) && m_motion.roll().positionAt(t) >= m_layout.map().end()) {
        refuse("End of the song: Home goes to the top");
        return;
    }
    if (!m_motion.roll().rollingAt(t) && m_settings.countIn > 0) {
        m_clock.startCountIn();
        return;
    }
    m_motion.toggle();
    describe();
}

void StageWindow::songStep(int step)
{
    const int count = m_pad->titleCount();
    const SetPedal::Move move = m_pedal.press(now(), step, m_pad->setPlace(), count, m_pad->unsavedEdits());
    switch (move.kind) {
    case SetPedal::Move::Kind::AtFirst:
        refuse("The first song of the set");
        return;
    case SetPedal::Move::Kind::AtLast:
        refuse("The last song of the set");
        return;
    case SetPedal::Move::Kind::UnsavedEdits:
        refuse("The lyric pad has unsaved changes: press again to go on without them", kSetMessageMs);
        return;
    case SetPedal::Move::Kind::Go:
        break;
    }
    const double t = now();
    const double was = m_motion.roll().positionAt(t);
    const QString title = m_pad->title(move.title);
    if (!m_pad->show(move.title)) {
        // The main window has said why; the singer stays on the song and the line they had.
        m_motion.stayAt(was);
        drawWhatComesNext(); // the set has gone on past it
        update();
        refuse("Cannot open the lyric of " + isolated(title), kSetMessageMs);
        return;
    }
    // Show replaced the whole text: the new song from its top, paused.
    tell(QString("%1 / %2 \u00b7 %3").arg(move.title + 1).arg(count).arg(isolated(title)), kSetMessageMs);
    describe();
}

void StageWindow::drawWhatComesNext()
{
    const int shown = m_pad->setPlace();
    const int count = m_pad->titleCount();
    const QString next = shown < 0        ? QString()
                         : shown + 1 < count ? "Next: " + isolated(m_pad->title(shown + 1))
                                             : QString("End of the set");
    m_next = QImage();
    if (next.isEmpty())
        return;
    QFont type("Liberation Sans");
    type.setPixelSize(std::max(1, m_layout.text().rowHeight() / 2));
    const qreal dpr = devicePixelRatioF();
    const QSize size = QFontMetrics(type).size(Qt::TextSingleLine, next).boundedTo(this->size());
    m_next = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
    m_next.setDevicePixelRatio(dpr);
    m_next.fill(Qt::transparent);
    QPainter painter(&m_next);
    painter.setFont(type);
    painter.setPen(Stage::dimInk(m_settings.colours, 0.6)); // dimmer than the song, still 7:1 on black
    painter.drawText(QRect(QPoint(), size), Qt::AlignCenter, next);
}

void StageWindow::songShown()
{
    m_clock.stopCountIn();
    m_motion.resetRolled(); // the time shown is the new song's
    drawWhatComesNext();
    update();
    const std::optional<SongMemory::Song> song = m_settings.songs.recall(m_pad->songFile());
    if (!song)
        return; // a song never on the stage takes the values last set
    m_motion.setPace(song->pace);
    m_settings.pace = m_motion.roll().pace();
    if (song->lines != m_settings.lines) {
        m_settings.lines = song->lines;
        if (isVisible()) {
            applyGeometry(size());
            update();
        }
    }
    m_keeper.keep(m_settings);
    describe();
}

void StageWindow::rememberSong()
{
    const std::string file = m_pad->songFile();
    if (!file.empty())
        m_settings.songs.remember({file, m_settings.pace, m_settings.lines});
}

void StageWindow::setPace(int pace)
{
    m_motion.setPace(pace);
    m_settings.pace = m_motion.roll().pace();
    rememberSong();
    m_keeper.keep(m_settings);
    tell(QString("%1 lines per minute").arg(m_motion.roll().pace()));
    describe();
}

void StageWindow::setLines(int lines)
{
    m_settings.lines = std::clamp(lines, Stage::Settings::MinLines, Stage::Settings::MaxLines);
    rememberSong();
    m_keeper.keep(m_settings);
    applyGeometry(size());
    update();
    tell(QString("%1 lines on the stage").arg(m_settings.lines));
}

void StageWindow::stepMirror()
{
    m_settings.mirror = Stage::nextMirror(m_settings.mirror);
    m_keeper.keep(m_settings);
    update();
    tell("Mirror " + Stage::mirrorName(m_settings.mirror));
    describe();
}

void StageWindow::toggleBlack()
{
    m_blackedOut = !m_blackedOut;
    if (m_blackedOut) {
        m_clock.stopCountIn();
        m_motion.pause();
    }
    update();
    describe();
}

void StageWindow::tell(const QString &value, int milliseconds)
{
    forgetQr(); // it goes with the message that showed it
    update(onScreen(valueRect()));
    m_value = value;
    m_valueTimer.start(milliseconds > 0 ? milliseconds : kValueShownMs);
    describe(); // the message reaches a screen reader too
}

void StageWindow::refuse(const QString &why, int milliseconds)
{
    tell(why, milliseconds);
    m_refused = true;
}

void StageWindow::describe()
{
    // Who leads, then the settings; what the value line says comes first while it shows.
    const double t = now();
    const QString leads = m_motion.roll().rollingAt(t) ? QString("rolling")
                          : m_clock.countIn().countingAt(t) ? QString("counting in, %1").arg(m_clock.countIn().figureAt(t))
                          : m_pad->rolling()        ? QString("following the lyric pad's roll")
                                                    : QString("paused");
    const QString state = QString("%1 lines per minute, %2, %3 lines on the stage, mirror %4, count-in %5")
                              .arg(m_motion.roll().pace())
                              .arg(leads)
                              .arg(m_settings.lines)
                              .arg(Stage::mirrorName(m_settings.mirror))
                              .arg(m_settings.countIn > 0 ? QString("%1 s").arg(m_settings.countIn) : QString("off"));
    const QString shown = (m_blackedOut ? "blacked out, " + state : state) + m_link.description();
    setAccessibleDescription(m_value.isEmpty() ? shown : m_value + ". " + shown);
    sendPlace(); // what changed how the stage stands may have changed how it moves
    m_clock.showTime(); // a start, a pause or a pace: the time left changes at once
}

void StageWindow::toggleBand()
{
    if (m_link.running()) {
        m_link.stop();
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
    m_link.band()->listenOn(m_settings.bandAddress, m_settings.bandPort);
    try {
        m_link.band()->start();
    } catch (const VersidraError &error) {
        std::fprintf(stderr, "versidra: %s\n", error.what());
        std::fflush(stderr);
        refuse(QString::fromStdString(error.what()), kWhereToJoinMs);
        return false;
    }
    sendSong();
    tell(whereToJoin(*m_link.band()), kWhereToJoinMs);
    return true;
}

void StageWindow::showWhereToJoin()
{
    if (!m_link.running()) {
        tell("The band view is off: W starts it");
        return;
    }
    tell(whereToJoin(*m_link.band()), kWhereToJoinMs);
    // A third of the stage's height: a phone reads it from a couple of metres.
    m_qr = Stage::qrPicture(m_link.band()->address(), height() / 3, devicePixelRatioF());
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
        setPace(StageRoll::previousPace(m_motion.roll().pace()));
        break;
    case StageBand::Command::Faster:
        setPace(StageRoll::nextPace(m_motion.roll().pace()));
        break;
    case StageBand::Command::PageBack:
        m_motion.pageBy(-1);
        break;
    case StageBand::Command::PageOn:
        m_motion.pageBy(1);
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
