// Saves a picture of the whole X screen (or of one window by id) as PNG,
// for the end-to-end runs. Usage: screenshot FILE [WINDOW_ID]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const WId window = argc > 2 ? WId(QByteArray(argv[2]).toULongLong(nullptr, 0)) : 0;
    return QGuiApplication::primaryScreen()->grabWindow(window).save(argv[1]) ? 0 : 1;
}
