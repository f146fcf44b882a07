#pragma once
// The in-process benchmarks' start: the program's windows as start-up makes
// them, the main window shown, and records whose lyrics are 32 KB lyrics (one,
// or a set of songs), written into a folder that lasts as long as this object.
#include "app/application.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "measure.h"

#include <QFile>
#include <QTemporaryDir>

struct LongSong {
    QTemporaryDir dir;
    QByteArray text = Measure::longLyric();

    explicit LongSong(int songs = 1)
    {
        Application::initialise();
        Application::startUp();
        LSheet->show();
        for (int i = 0; i < songs; ++i) {
            const QString path = dir.filePath(QString("lyric%1.txt").arg(i));
            QFile lyric(path);
            lyric.open(QIODevice::WriteOnly);
            lyric.write(Measure::longLyric(i));
            lyric.close();
            const QByteArray title = i == 0 ? "Long song" : "Long song " + QByteArray::number(i + 1);
            RegSheet->AppendRecord(title.toStdString(), QFile::encodeName(path).toStdString());
        }
        LSheet->FormActivate();
    }
};
