#pragma once
// The band view as the stage sees it: it starts and stops the server on a thread of its
// own, passes it the song and the place as messages, and hands back what leaders ask for.
#include "core/bandaccess.h"
#include "stage/stageband.h"

#include <QHostAddress>
#include <QStringList>
#include <QThread>
#include <functional>

class BandServer;

class BandView : public StageBand {
    Q_OBJECT
public:
    using Clock = std::function<BandAccess::Clock::time_point()>;

    // It listens where listenOn() said last: every address of the machine unless one is given; port 0 takes a free one.
    explicit BandView(QObject *parent = nullptr);
    ~BandView() override;

    // The clock the refusals are timed by; the tests move it on.
    void setClock(Clock clock);

    bool running() const override;
    void start() override;
    void stop() override;
    QString address() const override;
    QString code() const override;
    int following() const override;
    void show(const Song &song) override;
    void moveTo(const Place &place) override;

    QString leadCode() const { return m_leadCode; }
    quint16 port() const { return m_port; }
    // Every address it can be reached at, the first as address() gives it.
    QStringList addresses() const { return m_addresses; }

private:
    QHostAddress listenHost() const;
    QStringList addressesFor(const QHostAddress &host, quint16 port) const;

    Clock m_clock = BandAccess::Clock::now;
    QThread m_thread;
    BandServer *m_server = nullptr;
    quint16 m_port = 0;
    QString m_code;
    QString m_leadCode;
    QStringList m_addresses;
    int m_following = 0;
};
