/*
 * Runs the count-in and the elapsed and remaining time on two separate timers, keeping each as a
 * ready picture. countTick() draws a figure and sets the timer for the next change, until the
 * count ends and countedIn goes out. showTime() compares the new text and bar length with those
 * last drawn and asks for a repaint only where they differ. Both read the motion's clock, so
 * figures and roll share one time.
 */
#include "stage/stageclock.h"

#include "core/rolltime.h"
#include "stage/stagemotion.h"
#include "stage/stagepicture.h"
#include "stage/stagetext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {
constexpr int kTimeTickMs = 1000;

// text in face on the ground's colour (or clear), a picture just large enough, for a device of dpr.
QImage picture(const QString &text, const QFont &face, const QColor &ink, const QColor &ground, qreal dpr, int padding)
{
    // The size is in logical pixels; the image gets dpr times as many, so 100 by 40 at dpr 2 is
    // 200 by 80 real ones.
    const QSize size = QFontMetrics(face).size(Qt::TextSingleLine, text) + QSize(2 * padding, 2 * padding);
    QImage made(size * dpr, QImage::Format_ARGB32_Premultiplied);
    made.setDevicePixelRatio(dpr);
    made.fill(ground);
    QPainter painter(&made);
    painter.setFont(face);
    painter.setPen(ink);
    painter.drawText(QRect(QPoint(), size), Qt::AlignCenter, text);
    return made;
}
} // namespace

// The four references are kept, not copied: their objects must outlive the clock, and a changed
// setting counts from the next drawing on.
StageClock::StageClock(const StageMotion &motion, const StageText &text, const QWidget &view,
                       const Stage::Settings &settings)
    : m_motion(motion), m_text(text), m_view(view), m_settings(settings)
{
    m_countTimer.setSingleShot(true);
    m_countTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_countTimer, &QTimer::timeout, this, &StageClock::countTick);
    connect(&m_timeTimer, &QTimer::timeout, this, &StageClock::showTime);
}

double StageClock::now() const
{
    return m_motion.now();
}

bool StageClock::countingIn() const
{
    return m_countIn.countingAt(now());
}

void StageClock::startCountIn()
{
    m_countIn.start(now(), m_settings.countIn);
    countTick();
}

void StageClock::stopCountIn()
{
    m_countIn.stop();
    m_countTimer.stop();
    // The area is worked out from the figure's size, so this has to come before the figure is
    // dropped.
    if (!m_countFigure.isNull())
        emit repaint(Stage::countRect(m_view.size(), m_countFigure.deviceIndependentSize().toSize()));
    m_countFigure = QImage();
    emit countChanged();
}

// At each change of the figure: the next one, or at the end the roll.
void StageClock::countTick()
{
    const double t = now();
    if (!m_countIn.endedAt(t)) {
        drawCountFigure(m_countIn.figureAt(t));
        emit countChanged();
        // Rounded up so that the timer does not aim before the change: 0.2503 s becomes 251 ms. At
        // least 1 ms keeps a change already due from giving a zero or negative wait.
        m_countTimer.start(std::max(1, int(std::ceil((m_countIn.nextChangeAt(t) - t) * 1000))));
        return;
    }
    // Stopped first, so that whoever hears countedIn finds the count over and its figure gone.
    stopCountIn();
    emit countedIn();
}

void StageClock::drawCountFigure(int figure)
{
    const QSize size = m_view.size();
    // The old figure's area is repainted as well as the new one's, since the new picture may be
    // smaller and leave edges behind.
    if (!m_countFigure.isNull())
        emit repaint(Stage::countRect(size, m_countFigure.deviceIndependentSize().toSize()));
    QFont face("Liberation Sans");
    face.setBold(true);
    face.setPixelSize(std::max(1, Stage::textRect(size).height() / 2));
    // On the ground's colour: the figure reads clearly over whatever line is under it.
    m_countFigure = picture(QString::number(figure), face, Stage::ink(m_settings.colours),
                            Stage::paper(m_settings.colours), m_view.devicePixelRatioF(), face.pixelSize() / 8);
    emit repaint(Stage::countRect(size, m_countFigure.deviceIndependentSize().toSize()));
}

void StageClock::showTime()
{
    const QSize size = m_view.size();
    if (!m_settings.timeShown || !m_view.isVisible()) {
        m_timeTimer.stop();
        // Asked for only if something was showing, so repeated calls while hidden repaint nothing.
        if (!m_time.isNull() || m_progressWidth >= 0)
            emit repaint(Stage::valueRect(size));
        m_time = QImage();
        m_timeText.clear();
        m_progressWidth = -1;
        return;
    }
    const double t = now();
    const StageRoll &roll = m_motion.roll();
    const double y = roll.positionAt(t), end = m_text.map().end();
    const double left = RollTime::secondsLeft(y, end, m_text.rowHeight(), roll.pace());
    // Elapsed rounds down and left rounds up: 12.7 s gone counts as 12, 3.2 s left as 4, so zero
    // left appears only when nothing remains.
    const QString text = QString::fromStdString(RollTime::clock((long long)std::floor(roll.rolledSecondsAt(t))))
                         + " \u00b7 " + QString::fromStdString(RollTime::clock((long long)std::ceil(left))) + " left";
    if (text != m_timeText)
        drawTime(text);
    const QRect bar = Stage::progressRect(size);
    const int width = int(std::lround(bar.width() * RollTime::progress(y, end)));
    if (width != m_progressWidth) {
        m_progressWidth = width;
        emit repaint(bar);
    }
    // A running timer is not started again, or frequent calls would keep pushing the next tick
    // away.
    if (!m_timeTimer.isActive())
        m_timeTimer.start(kTimeTickMs);
}

void StageClock::forgetTime()
{
    m_time = QImage();
    // With the text empty, the next showTime() finds a difference and draws, even if the figures
    // are the same.
    m_timeText.clear();
}

void StageClock::drawTime(const QString &text)
{
    const QSize size = m_view.size();
    if (!m_time.isNull())
        emit repaint(Stage::timeRect(size, m_time.deviceIndependentSize().toSize()));
    m_timeText = text;
    QFont face("Liberation Sans");
    face.setPixelSize(std::max(1, Stage::valueRect(size).height() / 3));
    m_time = picture(text, face, Stage::dimInk(m_settings.colours, 2 / 3.0), Qt::transparent,
                     m_view.devicePixelRatioF(), 0);
    emit repaint(Stage::timeRect(size, m_time.deviceIndependentSize().toSize()));
}
