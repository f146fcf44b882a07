#include "stage/stagewindow.h"

#include "lyricpad.h"
#include "lyricpadedit.h"
#include "scrollbox.h"
#include "stage/stageaccessible.h"
#include "stage/stagescreen.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <cmath>

namespace {

constexpr int kValueShownMs = 1500;
const QColor kReadingLine(80, 80, 80);
const QColor kValueText(170, 170, 170);

// Each pixel of rect at least as light as grey, channel by channel: what CompositionMode_Lighten
// gives on an opaque picture, which Qt does pixel by pixel on its slowest path, most of a frame's time.
void lighten(QImage &picture, const QRect &rect, const QColor &grey)
{
    const QRect r = rect.intersected(picture.rect());
    const int red = grey.red(), green = grey.green(), blue = grey.blue();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = qRgb(std::max(qRed(line[x]), red), std::max(qGreen(line[x]), green), std::max(qBlue(line[x]), blue));
    }
}

} // namespace

StageWindow::StageWindow(TLSheet *sheet, const Stage::Settings &settings)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_sheet(sheet), m_document(sheet->LyricPad->document()),
      m_settings(settings), m_roll(1, 0)
{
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
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    m_roll.setPace(0, m_settings.pace);
    m_clock.start();

    m_frames.setTimerType(Qt::PreciseTimer);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, &StageWindow::frame);
    m_valueTimer.setSingleShot(true);
    connect(&m_valueTimer, &QTimer::timeout, this, [this] {
        m_value.clear();
        update(onScreen(valueRect()));
    });

    connect(m_document, &QTextDocument::contentsChange, this, &StageWindow::textChanged);
    connect(padPosition(), &QScrollBar::valueChanged, this, &StageWindow::padMoved);
    // After the main window's own handlers, which these connections follow.
    connect(sheet->Timer1, &QTimer::timeout, this, &StageWindow::padTicked);
    connect(sheet->Gulung, &QToolButton::clicked, this, &StageWindow::padRollStarted);
    connect(sheet->PauseButton, &QToolButton::clicked, this, &StageWindow::padRollStarted);
    connect(qApp, &QGuiApplication::screenRemoved, this, &StageWindow::screenRemoved);
    describe();
}

QScrollBar *StageWindow::padPosition() const
{
    return m_sheet->ScrollBox1->verticalScrollBar();
}

bool StageWindow::rolling() const
{
    return m_roll.rollingAt(now());
}

void StageWindow::open(const QString &screen)
{
    QScreen *s = Stage::chooseScreen(screen.isEmpty() ? m_settings.screen : screen, m_sheet);
    if (!screen.isEmpty() || m_settings.screen.isEmpty()) {
        m_settings.screen = s->name();
        m_settings.save();
    }
    // Laid out once, at the screen's size.
    applyGeometry(s->geometry().size());
    if (m_stale)
        relayout();
    // The pad's place at this moment.
    m_stageLeads = false;
    m_tickTime = -1;
    m_padJumped = true;
    placeOn(s);
    frame();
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
    // A frame at the screen's own pace.
    const qreal hz = screen->refreshRate();
    m_framePeriod = hz >= 30 && hz <= 240 ? int(1000 / hz) : 16;
    m_frames.setInterval(m_framePeriod);
}

void StageWindow::screenRemoved(QScreen *screen)
{
    if (screen != m_screen)
        return;
    // Once Qt has moved the window: full screen on one that is left, at the same line.
    QTimer::singleShot(0, this, [this] {
        QScreen *s = Stage::chooseScreen(m_settings.screen, m_sheet);
        if (s)
            placeOn(s);
    });
}

void StageWindow::relayout()
{
    const LineMap::Place place = m_text.map().placeAt(m_roll.positionAt(now()));
    QStringList lines;
    for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next())
        lines << b.text();
    m_text.replace(0, m_text.lineCount(), lines);
    m_stale = false;
    placeChanged(place);
}

void StageWindow::textChanged(int position, int /*removed*/, int added)
{
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    const LineMap::Place place = m_text.map().placeAt(m_roll.positionAt(now()));
    const QTextBlock first = m_document->findBlock(position);
    QTextBlock last = m_document->findBlock(position + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    const int newLines = last.blockNumber() - first.blockNumber() + 1;
    const int oldLines = newLines - (m_document->blockCount() - m_text.lineCount());
    if (!first.isValid() || oldLines < 0) {
        relayout();
        return;
    }
    QStringList lines;
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
        lines << b.text();
    // The whole text replaced (Show): the pad leads again, as after its own Show.
    if (position == 0 && first.blockNumber() == 0 && oldLines >= m_text.lineCount() && m_stageLeads) {
        m_roll.pause(now());
        m_stageLeads = false;
    }
    m_text.replace(first.blockNumber(), oldLines, lines);
    placeChanged(place);
}

// Laid out again: the stage stays at the same place of the text, or goes to the pad's when it follows the pad.
void StageWindow::placeChanged(LineMap::Place place)
{
    const double t = now();
    m_roll.setEnd(t, m_text.map().end());
    m_roll.moveTo(t, m_text.map().yOf(place));
    m_offset = int(std::lround(m_roll.positionAt(t)));
    updateReadingLine();
    update();
    wake();
}

void StageWindow::applyGeometry(QSize size)
{
    const double t = now();
    const LineMap::Place place = m_text.map().placeAt(m_roll.positionAt(t));
    const int rowHeight = std::max(1, size.height() / m_settings.lines);
    m_text.setGeometry(size.width(), rowHeight);
    m_roll.setRowHeight(t, rowHeight);
    placeChanged(place);
}

void StageWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyGeometry(size());
}

void StageWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frames.stop();
    m_roll.pause(now());
    m_stageLeads = false;
    describe();
}

// The pad's view moved: by the stage's roll, or from elsewhere (a hand scroll, Show, the pad's roll).
void StageWindow::padMoved()
{
    if (m_movingPad)
        return;
    m_padJumped = true;
    wake();
}

// Just after the pad's roll moved the view: the stage glides there over the next tick.
void StageWindow::padTicked()
{
    if (!m_padJumped)
        return; // the tick did not move the view: the roll's end
    m_padJumped = false;
    const double t = now();
    // From where the last glide was going, not where the last frame was: an even pace across
    // the ticks, so a frame just after a tick moves on as much as any other.
    m_tickFrom = m_tickTime >= 0 ? m_tickTo : m_shownPad;
    m_tickTo = padPosition()->value();
    m_tickTime = t;
    if (m_stageLeads) {
        m_roll.padRollStarted(t);
        m_stageLeads = false;
    }
    wake();
}

void StageWindow::padRollStarted()
{
    if (!m_sheet->Timer1->isActive() || !m_stageLeads)
        return;
    m_roll.padRollStarted(now());
    m_stageLeads = false;
    m_padJumped = true;
    wake();
}

double StageWindow::padShownAt(double t) const
{
    const double interval = m_sheet->Timer1->interval() / 1000.0;
    if (m_tickTime >= 0 && t - m_tickTime < interval)
        return m_tickFrom + (m_tickTo - m_tickFrom) * (t - m_tickTime) / interval;
    return padPosition()->value();
}

double StageWindow::yOfPad(double padPosition) const
{
    return m_text.map().yOf(LineMap::placeOfPad(padPosition, LyricPadEdit::LineHeight));
}

void StageWindow::wake()
{
    // Something moved: frames at the screen's pace again, whatever the roll's own wait was.
    if (isVisible() && (!m_frames.isActive() || m_frames.interval() != m_framePeriod))
        m_frames.start(m_framePeriod);
}

void StageWindow::frame()
{
    const double t = now();
    if (m_padJumped) {
        m_padJumped = false;
        m_tickTime = -1;
        m_shownPad = padPosition()->value();
        if (!m_roll.rollingAt(t))
            m_stageLeads = false; // a paused stage follows the pad again
        m_roll.moveTo(t, yOfPad(m_shownPad));
    } else if (!m_stageLeads) {
        m_shownPad = padShownAt(t);
        m_roll.moveTo(t, yOfPad(m_shownPad));
    }
    const bool rolling = m_roll.rollingAt(t);
    const double y = m_roll.positionAt(t);
    if (m_stageLeads)
        moveThePad(y);
    scrollTo(int(std::lround(y)));
    if (rolling != m_wasRolling) {
        m_wasRolling = rolling;
        describe();
    }
    // While the pad rolls the frames go on between its ticks: stopped at a glide's end, the
    // next would come a whole frame after the next tick, a gap of two.
    const bool gliding = m_sheet->Timer1->isActive()
        || (m_tickTime >= 0 && t - m_tickTime < m_sheet->Timer1->interval() / 1000.0);
    if (!rolling && !gliding && !m_padJumped) {
        m_frames.stop(); // nothing moves: no frames, no work
        return;
    }
    // The stage's own roll draws its next frame once that shows the next pixel, never
    // sooner than the screen's next frame: no frame that moves nothing, nor a gap of two.
    // Counted from now, not from the last frame, or it would come a little too soon.
    if (m_stageLeads && rolling)
        m_frames.start(std::max(m_framePeriod, int(std::ceil((m_roll.nextPixelAt(t) - t) * 1000))));
    else if (m_frames.interval() != m_framePeriod)
        m_frames.start(m_framePeriod);
}

// The pad's view goes with the stage's roll, as a hand scroll would take it.
void StageWindow::moveThePad(double y)
{
    const int value = int(std::lround(LineMap::padOf(m_text.map().placeAt(y), LyricPadEdit::LineHeight)));
    m_shownPad = value;
    if (value == padPosition()->value())
        return;
    m_movingPad = true;
    padPosition()->setValue(value);
    m_movingPad = false;
}

void StageWindow::scrollTo(int offset)
{
    const int d = offset - m_offset;
    m_offset = offset;
    updateReadingLine();
    if (d == 0 || !isVisible())
        return;
    if (std::abs(d) >= height() / 2) {
        update();
    } else {
        // What is drawn moves; the reading line and the value line stay, so their bands are drawn again.
        const bool flipped = m_settings.mirror == Stage::Mirror::Vertical || m_settings.mirror == Stage::Mirror::Both;
        scroll(0, flipped ? d : -d);
        const int y = readingY();
        update(onScreen(QRect(0, y - 1 - std::max(d, 0), width(), 2 + std::abs(d))));
        if (!m_value.isEmpty())
            update(onScreen(valueRect().adjusted(0, -std::abs(d), 0, 0)));
    }
    emit moved(int(std::lround(std::abs(d) * devicePixelRatioF())));
}

// Told only when the line changes, not at every frame: each event costs the accessibility bridge a message.
void StageWindow::updateReadingLine()
{
    const int line = int(m_text.map().placeAt(m_offset).line) + 1;
    if (line == m_readingLine)
        return;
    m_readingLine = line;
    QAccessibleValueChangeEvent event(this, line);
    QAccessible::updateAccessibility(&event);
}

QTransform StageWindow::mirrorTransform() const
{
    switch (m_settings.mirror) {
    case Stage::Mirror::Horizontal: return QTransform(-1, 0, 0, 1, width(), 0);
    case Stage::Mirror::Vertical: return QTransform(1, 0, 0, -1, 0, height());
    case Stage::Mirror::Both: return QTransform(-1, 0, 0, -1, width(), height());
    case Stage::Mirror::None: break;
    }
    return QTransform();
}

QRect StageWindow::onScreen(const QRect &picture) const
{
    return mirrorTransform().mapRect(picture);
}

QRect StageWindow::valueRect() const
{
    const int h = std::max(12, height() / 30) * 2;
    return QRect(0, height() - h, width(), h);
}

void StageWindow::paintEvent(QPaintEvent *event)
{
    // Only the strips asked for, each on its own: after a scroll they are a few rows at the
    // reading line and at an edge, far apart, and their bounding rectangle is most of the screen.
    QPainter screen(this);
    for (const QRect &target : event->region())
        screen.drawImage(target.topLeft(), strip(target));
}

// A strip of the screen: drawn the right way round, then turned through the mirror,
// a flipped copy of the same pixels whatever the mirror.
QImage StageWindow::strip(const QRect &target) const
{
    const QRect area = mirrorTransform().inverted().mapRect(target);
    const qreal dpr = devicePixelRatioF();
    QImage picture(area.size() * dpr, QImage::Format_RGB32);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::black);
    const int y = readingY();
    {
        QPainter p(&picture);
        p.translate(-area.topLeft());
        const int originY = y - m_offset;
        m_text.draw(p, originY, area.top() - originY, area.bottom() + 1 - originY, dpr);
    }
    // Over the text, lightening only: the type stays white, the black around it turns dim grey.
    const QRect band = QRect(0, y - 1, width(), 2).intersected(area).translated(-area.topLeft());
    if (!band.isEmpty())
        lighten(picture, QRectF(QPointF(band.topLeft()) * dpr, QSizeF(band.size()) * dpr).toRect(), kReadingLine);
    if (!m_value.isEmpty() && area.intersects(valueRect())) {
        QPainter p(&picture);
        p.translate(-area.topLeft());
        const QRect r = valueRect();
        p.fillRect(r, Qt::black);
        QFont f = font();
        f.setPixelSize(r.height() / 2);
        p.setFont(f);
        p.setPen(kValueText);
        p.drawText(r, Qt::AlignCenter, m_value);
    }
    const bool h = m_settings.mirror == Stage::Mirror::Horizontal || m_settings.mirror == Stage::Mirror::Both;
    const bool v = m_settings.mirror == Stage::Mirror::Vertical || m_settings.mirror == Stage::Mirror::Both;
    return h || v ? picture.mirrored(h, v) : picture;
}

void StageWindow::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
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
    case Qt::Key_F5:
        m_sheet->Gulung->click();
        return;
    case Qt::Key_F6:
        m_sheet->PauseButton->click();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (ctrl)
            setLines(m_settings.lines - 1);
        else
            setPace(StageRoll::nextPace(m_roll.pace()));
        return;
    case Qt::Key_Minus:
        if (ctrl)
            setLines(m_settings.lines + 1);
        else
            setPace(StageRoll::previousPace(m_roll.pace()));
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
        setPace(StageRoll::nextPace(m_roll.pace()));
        break;
    case Qt::Key_Down:
        setPace(StageRoll::previousPace(m_roll.pace()));
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // The stage's height less one line, in whole lines: a page turn lands on a line as the last one did.
        m_roll.page(t, event->key() == Qt::Key_PageDown ? 1 : -1, (m_settings.lines - 1) * m_text.rowHeight());
        stageMoved();
        break;
    case Qt::Key_Home:
        m_roll.home(t);
        stageMoved();
        break;
    case Qt::Key_M:
        stepMirror();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void StageWindow::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            setLines(m_settings.lines - steps); // up: larger type, fewer lines
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

// Moved by the stage's own keys: it leads, and the pad goes with it.
void StageWindow::stageMoved()
{
    m_stageLeads = true;
    m_tickTime = -1;
    m_padJumped = false; // what the pad did before is overtaken
    wake();
    frame();
}

void StageWindow::toggleRoll()
{
    if (m_sheet->Timer1->isActive()) {
        // The pad's roll leads while it runs; both at once would fight over the view.
        tell("The lyric pad is rolling: F6 pauses it");
        return;
    }
    m_roll.toggle(now());
    stageMoved();
    describe();
}

void StageWindow::setPace(int pace)
{
    m_roll.setPace(now(), pace);
    m_settings.pace = m_roll.pace();
    m_settings.save();
    tell(QString("%1 lines per minute").arg(m_roll.pace()));
    describe();
}

void StageWindow::setLines(int lines)
{
    m_settings.lines = std::clamp(lines, Stage::Settings::MinLines, Stage::Settings::MaxLines);
    m_settings.save();
    applyGeometry(size());
    update();
    tell(QString("%1 lines on the stage").arg(m_settings.lines));
}

void StageWindow::stepMirror()
{
    m_settings.mirror = Stage::nextMirror(m_settings.mirror);
    m_settings.save();
    update();
    tell("Mirror " + Stage::mirrorName(m_settings.mirror));
    describe();
}

void StageWindow::tell(const QString &value)
{
    update(onScreen(valueRect()));
    m_value = value;
    m_valueTimer.start(kValueShownMs);
}

void StageWindow::describe()
{
    setAccessibleDescription(QString("%1 lines per minute, %2, mirror %3")
                                 .arg(m_roll.pace())
                                 .arg(m_roll.rollingAt(now()) ? "rolling" : "paused")
                                 .arg(Stage::mirrorName(m_settings.mirror)));
}
