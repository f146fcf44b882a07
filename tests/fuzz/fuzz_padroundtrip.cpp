// libFuzzer target for the lyric's round trip through the real pad: any bytes
// Show accepts, shown in the main window's pad and saved by its "Lyric" button
// unchanged, come back as the same bytes (with the line breaks made CR LF and
// the text cut at a NUL, as reading does), whatever lies between the file and
// the pad (decoders, stand-ins, the document).
#include "app/application.h"
#include "widgets/filedialog.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"

#include "core/lyricfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
std::unique_ptr<QTemporaryDir> g_dir;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_padroundtrip";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    Application::initialise();
    Application::startUp();
    // A memory file system where there is one: every save syncs its file.
    g_dir = std::make_unique<QTemporaryDir>(QDir("/dev/shm").exists() ? "/dev/shm/fuzz_pad-XXXXXX" : QString());
    RegSheet->AppendRecord("Song", QFile::encodeName(g_dir->filePath("in.lyr")).toStdString());
    LSheet->FormActivate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > std::size_t(LyricFile::MaxSize))
        return 0; // refused before anything is shown
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QFile in(g_dir->filePath("in.lyr"));
    if (!in.open(QIODevice::WriteOnly) || in.write(bytes) != bytes.size())
        std::abort();
    in.close();
    LSheet->Judul->setCurrentIndex(0);
    LSheet->JudulClick();
    LSheet->ShowClick();
    const QString out = g_dir->filePath("out.lyr");
    FileDialog::answerNext(out);
    LSheet->SavePadClick();
    QFile saved(out);
    if (!saved.open(QIODevice::ReadOnly))
        std::abort();
    if (saved.readAll().toStdString() != LyricFile::padText(bytes.toStdString()))
        std::abort();
    return 0;
}
