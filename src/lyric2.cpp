/*
 * Sets up a parentless dialog window of fixed size; CustomizeWindowHint turns off the default
 * title bar hints, leaving just the ones listed.
 */
#include "lyric2.h"

TRegSheet::TRegSheet()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName("RegSheet");
    setWindowTitle("Lyric Registration Sheet");
    setAccessibleName("Lyric Registration Sheet");
    QFont font("System");
    font.setPixelSize(13);
    setFont(font);
    setFixedSize(387, 203);
    move(9, 241);
}
