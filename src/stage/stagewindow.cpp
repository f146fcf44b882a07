#include "stage/stagewindow.h"

#include "core/error.h"
#include "desktop/otherprogram.h"
#include "stage/stageaccessible.h"
#include "stage/stagepad.h"
#include "stage/stagepicture.h"
#include "stage/stageqr.h"
#include "stage/stagescreen.h"
#include "stage/stagesettingswindow.h"
#include "widgets/displaytext.h"
#include "widgets/lyricpadedit.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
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

StageWindow::StageWindow(StagePad *pad, const Stage::Settings &settings)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_pad(pad), m_document(pad->document()),
      m_settings(settings), m_layout(m_document), m_motion(pad, m_layout, m_settings),
      m_clock(m_motion, m_layout.text(), *this, m_settings)
{
    OtherProgram::mark(this); // the performer's view: coming back from it is coming back from elsewhere
    Stage::installAccessible();
    setObjectName("Stage");
    setWindowTitle("Stage");
    setAccessibleName("Stage");
    // Every pixel is painted by the stage itself: a scroll then asks only for the strip that comes into view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    QPalette p = palette();
    p.setColor(QPalette::Window, Stage::paper(m_settings.colours));
    setPalette(p);
    connect(&m_motion, &StageMotion::movedBy, this, &StageWindow::scrollBy);
    connect(&m_motion, &StageMotion::relaidOut, this, [this] {
        updateReadingLine();
        update();
    });
    connect(&m_motion, &StageMotion::leadChanged, this, &StageWindow::describe);
    connect(&m_motion, &StageMotion::padRollMoving, this, [this] { sendPlace(); });
    m_valueTimer.setSingleShot(true);
    connect(&m_valueTimer, &QTimer::timeout, this, [this] {
        forgetQr();
        m_value.clear();
        update(onScreen(valueRect()));
        describe();
    });

    connect(&m_clock, &StageClock::repaint, this, [this](const QRect &picture) { update(onScreen(picture)); });
    connect(&m_clock, &StageClock::countChanged, this, &StageWindow::describe);
    connect(&m_clock, &StageClock::countedIn, this, &StageWindow::countedIn);

    connect(m_document, &QTextDocument::contentsChange, this, &StageWindow::textChanged);
    connect(pad, &StagePad::rollPressed, this, &StageWindow::padRollStarted);
    connect(pad, &StagePad::songShown, this, &StageWindow::songShown);
    connect(qApp, &QGuiApplication::screenRemoved, this, &StageWindow::screenRemoved);
    connect(qApp, &QGuiApplication::screenAdded, this, &StageWindow::screenAdded);
    describe();
}

StageWindow::~StageWindow()
{
    // A band view that is the stage's child goes after this part of the stage: what it says then
    // (stopped, as it goes) is for no one.
    if (m_link.band())
        disconnect(m_link.band(), nullptr, this, nullptr);
    delete m_settingsWindow; // it changes this stage: it goes with it
}

int StageWindow::readingY() const
{
    return Stage::readingY(size(), Stage::readingFraction(m_settings.reading));
}

bool StageWindow::rolling() const
{
    return m_motion.roll().rollingAt(now());
}

void StageWindow::open(const QString &screen)
{
    QScreen *s = Stage::chooseScreen(screen.isEmpty() ? m_settings.screen : screen, m_pad->operatorWindow());
    // Kept when asked for, or chosen among several: with one screen there was no choice to keep,
    // and a screen plugged in later is where the stage should go.
    if (!screen.isEmpty() || (m_settings.screen.isEmpty() && QGuiApplication::screens().size() > 1)) {
        m_settings.screen = s->name();
        m_keeper.keep(m_settings);
    }
    // Laid out once, at the screen's size.
    applyGeometry(s->geometry().size());
    if (m_layout.stale())
        m_motion.relayout();
    // The pad's place at this moment.
    m_motion.followThePad();
    placeOn(s);
    m_pad->setFocusMovesView(false);
    m_motion.frame();
    showFullScreen();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void StageWindow::placeOn(QScreen *screen)
{
    m_screen = screen;
    setScreen(screen);
    setGeometry(screen->geometry());
    if (isVisible())
        showFullScreen();
    m_motion.setRefreshRate(screen->refreshRate()); // a frame at the screen's own pace
}

void StageWindow::screenRemoved(QScreen *screen)
{
    if (screen != m_screen)
        return;
    // Once Qt has moved the window: full screen on one that is left, at the same line.
    QTimer::singleShot(0, this, [this] {
        QScreen *s = Stage::chooseScreen(m_settings.screen, m_pad->operatorWindow());
        if (s)
            placeOn(s);
    });
}

void StageWindow::screenAdded(QScreen *screen)
{
    // The screen it is kept on is back (plugged in again): the stage goes back there.
    if (!isVisible() || screen->name() != m_settings.screen)
        return;
    QTimer::singleShot(0, this, [this, screen = QPointer<QScreen>(screen)] {
        if (screen && isVisible())
            placeOn(screen);
    });
}

void StageWindow::nextScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *next = screens[(screens.indexOf(m_screen) + 1) % screens.size()];
    m_settings.screen = next->name();
    m_keeper.keep(m_settings);
    placeOn(next);
    tell("Screen " + next->name());
}

void StageWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyGeometry(size());
}

void StageWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_motion.setShown(isVisible());
}

void StageWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_motion.setShown(isVisible());
    m_keeper.keepNow(); // no frames now: what waits goes to the disk
    m_pad->setFocusMovesView(true);
    m_motion.stop();
    m_clock.stopCountIn();
    m_clock.showTime();
    if (m_settingsWindow)
        m_settingsWindow->hide();
    describe();
}

void StageWindow::padRollStarted()
{
    if (m_pad->rolling())
        m_clock.stopCountIn(); // the pad's roll leads: no count for a roll of the stage's own
    describe();
    m_motion.padRollStarted();
}

void StageWindow::textChanged(int position, int /*removed*/, int added)
{
    m_link.textChanged(); // hidden or not: the band sees what the pad holds
    if (!isVisible()) {
        m_layout.markStale();
        return;
    }
    m_motion.textChanged(position, added);
}

void StageWindow::applyGeometry(QSize size)
{
    m_motion.resize(size);
    drawWhatComesNext();
}

void StageWindow::scrollBy(int d)
{
    updateReadingLine();
    if (d == 0 || !isVisible())
        return;
    if (std::abs(d) >= height() / 2) {
        update();
    } else {
        // The text moves between the still margins, and the value line's band below it stays; the
        // reading line stays, so its band between the margins is drawn again.
        const StageText &text = m_layout.text();
        const QRect rolling = Stage::rollingRect(size(), text.rowHeight(), text.margin());
        scroll(0, Stage::flipsVertically(m_settings.mirror) ? d : -d, onScreen(rolling));
        const int y = readingY();
        // Drawn now with the strip that came into view: no event to wait for, one flush a frame.
        // The count-in's figure and a QR code stand still: drawn again where the scroll took them and
        // where they stand; so are the marks, where no margin is wide enough to hold them.
        const auto again = [&](const QRect &still) { return onScreen(still.adjusted(0, -std::abs(d), 0, std::abs(d))); };
        QRegion strips(onScreen(QRect(rolling.left(), y - 1 - std::max(d, 0), rolling.width(), 2 + std::abs(d))));
        if (rolling.width() == width()) {
            const auto [left, right] = Stage::ReadingMarks::places(width(), y, text.rowHeight(), text.margin());
            strips += again(left);
            strips += again(right);
        }
        if (!m_clock.countFigure().isNull())
            strips += again(Stage::countRect(size(), m_clock.countFigure().deviceIndependentSize().toSize()));
        if (!m_qr.isNull())
            strips += qrOnScreen().adjusted(0, -std::abs(d), 0, std::abs(d));
        repaint(strips);
    }
    emit moved(int(std::lround(std::abs(d) * devicePixelRatioF())));
}

// Told only when the line changes, not at every frame: each event costs the accessibility bridge a message.
void StageWindow::updateReadingLine()
{
    const int line = int(m_layout.map().placeAt(m_motion.offset()).line) + 1;
    if (line == m_readingLine)
        return;
    m_readingLine = line;
    QAccessibleValueChangeEvent event(this, line);
    QAccessible::updateAccessibility(&event);
    sendPlace(); // a new line: the band's page is told where it is, and how fast it goes on
}

QRect StageWindow::onScreen(const QRect &picture) const
{
    return Stage::mirrorTransform(m_settings.mirror, size()).mapRect(picture);
}

QRect StageWindow::valueRect() const
{
    return Stage::valueRect(size());
}

void StageWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_blackedOut) { // a presenter's black key: nothing shows, not even a message
        for (const QRect &r : event->region())
            painter.fillRect(r, Qt::black);
        return;
    }
    Stage::Scene scene{size(), m_motion.offset(), m_settings.mirror, m_value, font(), &m_next};
    scene.qr = &m_qr;
    scene.reading = Stage::readingFraction(m_settings.reading);
    scene.colours = m_settings.colours;
    scene.marks = &m_marks;
    scene.count = m_clock.countFigure().isNull() ? nullptr : &m_clock.countFigure();
    scene.time = m_clock.time().isNull() ? nullptr : &m_clock.time();
    scene.progress = m_clock.progressWidth() < 0 ? -1 : m_clock.progressWidth() / double(std::max(1, width()));
    Stage::paint(painter, event->region(), m_layout.text(), scene);
}

// The stage's own controls: its keys and the wheel, and a leader's phone pressing them,
// what they change, and how the stage says it (the value line, the accessible description).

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

// The band view: what it is told of the stage, and W and I.

void StageWindow::setBand(StageBand *band)
{
    if (!band)
        return;
    m_link.setBand(band);
    connect(&m_link, &StageBandLink::songDue, this, &StageWindow::sendSong);
    connect(band, &StageBand::led, this, &StageWindow::ledFromPhone);
    connect(band, &StageBand::changed, this, &StageWindow::describe);
    // After the stage's own handling of a new song: its own pace has come back by then.
    connect(m_pad, &StagePad::songShown, this, &StageWindow::sendSong);
    if (m_settings.band && !band->running())
        startBand();
    describe();
}

// The title is the set's, never the file's name; the lines are the pad's, stand-ins and all,
// as the stage draws them.
void StageWindow::sendSong()
{
    if (!m_link.running())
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
    m_link.send(song);
    sendPlace(true);
}

// Told when the motion changes: a start, a pause, a pace, a jump (a new line), and while it moves at
// each new line, with the speed of that line.
void StageWindow::sendPlace(bool always)
{
    if (!m_link.running())
        return;
    const double t = now();
    const LineMap &map = m_layout.map();
    const LineMap::Place place = map.placeAt(m_motion.offset()); // where it is drawn, as the frame found it
    // The stage's own roll goes at its pace in rows, over this line's rows; the pad's roll at its
    // pace in the pad's lines, each a file line.
    double linesPerSecond = 0;
    const StageRoll &roll = m_motion.roll();
    if (roll.rollingAt(t)) {
        constexpr double h = 0.01;
        const double lineHeight = map.top(place.line + 1) - map.top(place.line); // 0 while there is no text
        if (lineHeight > 0)
            linesPerSecond = std::max(0.0, roll.positionAt(t + h) - roll.positionAt(t)) / h / lineHeight;
    } else if (m_pad->rolling() && !m_motion.stageLeads()) {
        linesPerSecond = std::max(0.0, m_motion.glide().paceAt(t)) / LyricPadEdit::LineHeight;
    }
    StageBand::Place sent;
    sent.line = double(place.line) + 1 + place.fraction;
    sent.linesPerSecond = linesPerSecond;
    sent.rolling = roll.rollingAt(t) || m_pad->rolling();
    sent.pace = roll.pace();
    m_link.sendPlace(sent, m_readingLine, always);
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

// The Stage settings window's changes, and O, which opens it on the operator's screen.

StageSettingsWindow *StageWindow::settingsWindow() const
{
    return m_settingsWindow.data();
}

QString StageWindow::shownOn() const
{
    return m_screen ? m_screen->name() : m_settings.screen;
}

void StageWindow::change(const Stage::Settings &next)
{
    const Stage::Settings was = m_settings;
    // The pace and the songs' own values are the stage's keys' own.
    m_settings.screen = next.screen;
    m_settings.mirror = next.mirror;
    m_settings.lines = std::clamp(next.lines, Stage::Settings::MinLines, Stage::Settings::MaxLines);
    m_settings.bold = next.bold;
    m_settings.spacing = std::clamp(next.spacing, Stage::Settings::MinSpacing, Stage::Settings::MaxSpacing);
    m_settings.margins = std::clamp(next.margins, 0, Stage::Settings::MaxMargins);
    m_settings.colours = next.colours;
    m_settings.centred = next.centred;
    m_settings.reading = next.reading;
    m_settings.countIn = CountIn::isStep(next.countIn) ? next.countIn : 0;
    m_settings.timeShown = next.timeShown;
    if (m_settings.lines != was.lines)
        rememberSong();
    m_keeper.keep(m_settings);
    if (m_settings.screen != was.screen && isVisible())
        if (QScreen *screen = Stage::screenNamed(m_settings.screen))
            placeOn(screen);
    applyLook();
    m_clock.showTime();
    if (m_link.band() && next.band != m_link.running())
        toggleBand(); // says so on the value line, and keeps it
    describe();
}

void StageWindow::applyLook()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Stage::paper(m_settings.colours));
    setPalette(p);
    applyGeometry(size()); // the look goes to the text there, at the same place of it
    m_clock.forgetTime(); // drawn again in the new colours
    update();
}

void StageWindow::openSettings()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new StageSettingsWindow(this, m_pad->operatorWindow());
        // Closed: the keys are the stage's again, as before O.
        connect(m_settingsWindow, &QDialog::finished, this, [this] {
            if (isVisible()) {
                activateWindow();
                setFocus(Qt::ActiveWindowFocusReason);
            }
        });
    }
    m_settingsWindow->present();
    tell("Stage settings: on the operator's screen");
}
