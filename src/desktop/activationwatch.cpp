#include "desktop/activationwatch.h"

#include "desktop/otherprogram.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The program's focus as it moves between its windows; one for the application.
class FocusTrail : public QObject {
    Q_OBJECT
public:
    static FocusTrail *instance()
    {
        static QPointer<FocusTrail> trail;
        if (!trail)
            trail = new FocusTrail(qApp);
        return trail;
    }

    // How long a window manager may take to focus a window it has just mapped.
    static constexpr int HoldMs = 1500;

    void hold(QWindow *w)
    {
        m_hold = w;
        QTimer::singleShot(HoldMs, this, [this] { m_hold = nullptr; });
    }

signals:
    // The focus came to window; fromAnotherWindow is false when a modal chain
    // handed it back.
    void arrived(QWindow *window, bool fromAnotherWindow);

private:
    explicit FocusTrail(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusTrail::focusWindowChanged);
    }

    static bool isModal(const QWindow *w) { return w->modality() != Qt::NonModal; }

    void focusWindowChanged(QWindow *w)
    {
        // Null means another program took the focus; popups are menus and lists.
        if (!w || (w->flags() & Qt::Popup) == Qt::Popup || OtherProgram::holds(w))
            return;
        if (m_hold && w != m_hold) {
            m_hold->requestActivate();
            m_hold = nullptr; // overruled once
            return;
        }
        if (w == m_last)
            return;
        if (isModal(w)) {
            // Opened from a window, or from (or straight after) another modal window of the chain.
            m_home = m_lastModal ? m_home : m_last;
            m_last = w;
            m_lastModal = true;
            return;
        }
        if (m_lastModal && m_home && w != m_home && m_home->isVisible()) {
            m_home->requestActivate(); // the chain returns where it began
            return;
        }
        const bool handedBack = m_lastModal && m_home == w;
        m_last = w;
        m_lastModal = false;
        m_home = nullptr;
        emit arrived(w, !handedBack);
    }

    // The last focused window of the program; it may be gone already.
    QPointer<QWindow> m_last;
    bool m_lastModal = false;
    QPointer<QWindow> m_home; // while modal windows have the focus: where their chain returns
    QPointer<QWindow> m_hold; // for a moment: the window that keeps the focus
};

} // namespace

ActivationWatch::ActivationWatch(QWidget *window) : QObject(window), m_window(window)
{
    connect(FocusTrail::instance(), &FocusTrail::arrived, this, &ActivationWatch::arrived);
}

void ActivationWatch::keepFocusIn(QWidget *window)
{
    FocusTrail::instance()->hold(window->windowHandle());
}

void ActivationWatch::arrived(QWindow *window, bool fromAnotherWindow)
{
    if (fromAnotherWindow && window == m_window->windowHandle())
        emit activated();
}

#include "activationwatch.moc"
