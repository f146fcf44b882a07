#include "stage/stagewindow.h"

#include "desktop/otherprogram.h"
#include "widgets/lyricpadedit.h"
#include "stage/stageaccessible.h"
#include "stage/stagepad.h"
#include "stage/stagepicture.h"
#include "stage/stagescreen.h"
#include "stage/stagesettingswindow.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>

#include <cmath>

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
