// The count before the stage's roll (C sets it; Space or F5 starts it) and
// the time the stage shows (T): each a small picture drawn again only when its
// figures change, about once a second, never at a frame.
#include "stage/stagewindow.h"

#include "core/rolltime.h"
#include "stage/stagepad.h"
#include "stage/stagepicture.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kTimeTickMs = 1000;

// text in face on the ground's colour (or clear), a picture just large enough, for a device of dpr.
QImage picture(const QString &text, const QFont &face, const QColor &ink, const QColor &ground, qreal dpr, int padding)
{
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

bool StageWindow::countingIn() const
{
    return m_countIn.countingAt(now());
}

void StageWindow::stepCountIn()
{
    m_settings.countIn = CountIn::next(m_settings.countIn);
    m_keeper.keep(m_settings);
    tell(m_settings.countIn > 0 ? QString("Count-in %1 seconds").arg(m_settings.countIn) : QString("Count-in off"));
}

void StageWindow::startCountIn()
{
    m_countIn.start(now(), m_settings.countIn);
    countTick();
}

void StageWindow::stopCountIn()
{
    m_countIn.stop();
    m_countTimer.stop();
    if (!m_countFigure.isNull())
        update(onScreen(Stage::countRect(size(), m_countFigure.deviceIndependentSize().toSize())));
    m_countFigure = QImage();
    describe();
}

// At each change of the figure: the next one, or at the end the roll.
void StageWindow::countTick()
{
    const double t = now();
    if (!m_countIn.endedAt(t)) {
        drawCountFigure(m_countIn.figureAt(t));
        describe();
        m_countTimer.start(std::max(1, int(std::ceil((m_countIn.nextChangeAt(t) - t) * 1000))));
        return;
    }
    stopCountIn();
    if (m_pad->rolling())
        return; // the pad's roll took the lead meanwhile
    m_roll.start(t);
    stageMoved();
    describe();
}

void StageWindow::drawCountFigure(int figure)
{
    if (!m_countFigure.isNull())
        update(onScreen(Stage::countRect(size(), m_countFigure.deviceIndependentSize().toSize())));
    QFont face("Liberation Sans");
    face.setBold(true);
    face.setPixelSize(std::max(1, Stage::textRect(size()).height() / 2));
    // On the ground's colour: the figure reads clearly over whatever line is under it.
    m_countFigure = picture(QString::number(figure), face, Stage::ink(m_settings.colours),
                            Stage::paper(m_settings.colours), devicePixelRatioF(), face.pixelSize() / 8);
    update(onScreen(Stage::countRect(size(), m_countFigure.deviceIndependentSize().toSize())));
}

void StageWindow::toggleTime()
{
    m_settings.timeShown = !m_settings.timeShown;
    m_keeper.keep(m_settings);
    showTime();
    tell(m_settings.timeShown ? "Time shown" : "Time hidden");
}

// The time and the progress bar as they stand now, drawn again only where they changed.
void StageWindow::showTime()
{
    if (!m_settings.timeShown || !isVisible()) {
        m_timeTimer.stop();
        if (!m_time.isNull() || m_progressWidth >= 0)
            update(onScreen(valueRect()));
        m_time = QImage();
        m_timeText.clear();
        m_progressWidth = -1;
        return;
    }
    const double t = now();
    const double y = m_roll.positionAt(t), end = m_text.map().end();
    const double left = RollTime::secondsLeft(y, end, m_text.rowHeight(), m_roll.pace());
    const QString text = QString::fromStdString(RollTime::clock((long long)std::floor(m_roll.rolledSecondsAt(t))))
                         + " \u00b7 " + QString::fromStdString(RollTime::clock((long long)std::ceil(left))) + " left";
    if (text != m_timeText)
        drawTime(text);
    const QRect bar = Stage::progressRect(size());
    const int width = int(std::lround(bar.width() * RollTime::progress(y, end)));
    if (width != m_progressWidth) {
        m_progressWidth = width;
        update(onScreen(bar));
    }
    if (!m_timeTimer.isActive())
        m_timeTimer.start(kTimeTickMs);
}

void StageWindow::drawTime(const QString &text)
{
    if (!m_time.isNull())
        update(onScreen(Stage::timeRect(size(), m_time.deviceIndependentSize().toSize())));
    m_timeText = text;
    QFont face("Liberation Sans");
    face.setPixelSize(std::max(1, valueRect().height() / 3));
    m_time = picture(text, face, Stage::dimInk(m_settings.colours, 2 / 3.0), Qt::transparent, devicePixelRatioF(), 0);
    update(onScreen(Stage::timeRect(size(), m_time.deviceIndependentSize().toSize())));
}
