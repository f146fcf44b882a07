#pragma once
// What the stage needs of the band view, and what it gives it: whether it runs, where to
// join and how many follow; the song and the place the band should see; and the leaders'
// commands, which the stage carries out as its own keys. The band view gives it (band/).
#include "core/bandaddress.h"

#include <QObject>
#include <QString>
#include <QStringList>

class StageBand : public QObject {
    Q_OBJECT
public:
    enum class Command { StartOrPause, Slower, Faster, PageBack, PageOn, PreviousSong, NextSong };

    struct Song {
        QString title;     // empty, with no lines: no song shown
        QStringList lines; // a file line each, as the stage draws it, stand-ins included
        int index = -1;    // the set's place, 0-based; -1 before any
        int count = 0;     // the titles in the set
        QString next;      // the next title; empty at the end of the set
        double reading = 0; // the reading line's height, a fraction of the stage's from the top
    };
    struct Place {
        double line = 1;            // the 1-based file line at the reading line, with the fraction passed
        double linesPerSecond = 0;  // file lines a second it moves on now; 0 when still
        bool rolling = false;       // the stage's own roll or the pad's runs
        int pace = 0;               // lines a minute as set
    };

    using QObject::QObject;

    virtual bool running() const = 0;
    // Where the next start() listens: an IPv4 or IPv6 address, or empty for every address of the
    // machine; port 0 takes a free one. The stage sets it from its settings before each start.
    void listenOn(const QString &address, int port)
    {
        m_listenAddress = address;
        m_listenPort = port;
    }
    QString listenAddress() const { return m_listenAddress; }
    int listenPort() const { return m_listenPort; }
    // Throws VersidraError with the message when it cannot start (the port is taken...).
    virtual void start() = 0;
    virtual void stop() = 0;
    // Where to join: the first address ("http://ADDRESS:PORT/"), the follow code, how many follow.
    virtual QString address() const = 0;
    virtual QString code() const = 0;
    virtual int following() const = 0;

    // What the band sees: the song when it or its text changes, the place when the motion changes
    // and each time the reading line reaches the next file line.
    virtual void show(const Song &song) = 0;
    virtual void moveTo(const Place &place) = 0;

signals:
    // Started, stopped, or a follower came or went.
    void changed();
    // A leader's page asked for what the stage's key does.
    void led(StageBand::Command command);

private:
    QString m_listenAddress;
    int m_listenPort = BandAddress::DefaultPort;
};
