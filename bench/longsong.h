#pragma once
// The in-process benchmarks' start: the program's windows as start-up makes
// them, the main window shown, and one record whose lyric is the 32 KB lyric,
// written into a folder that lasts as long as this object.
#include "app/application.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "measure.h"

#include <QFile>
#include <QTemporaryDir>

struct LongSong {
    QTemporaryDir dir;
    QByteArray text = Measure::longLyric();

    LongSong()
    {
        Application::initialise();
        Application::startUp();
        LSheet->show();
        const QString path = dir.filePath("lyric.txt");
        QFile lyric(path);
        lyric.open(QIODevice::WriteOnly);
        lyric.write(text);
        lyric.close();
        RegSheet->AppendRecord("Long song", QFile::encodeName(path).toStdString());
        LSheet->FormActivate();
    }
};
