/*
 * Loads icons from the program's resources and, for a button glyph, cuts one picture into two
 * squares whose side is the picture's height.
 */
#include "glyphs.h"

#include <QImage>
#include <QPixmap>

namespace {

// One square image of the picture, with the key colour made transparent.
QPixmap part(const QImage &picture, int left, QRgb key)
{
    // The copy needs an alpha channel, or the zero alpha written below would be lost.
    QImage image = picture.copy(left, 0, picture.height(), picture.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}

} // namespace

QIcon glyphIcon(const QString &name)
{
    const QImage picture(":/glyphs/" + name + ".xpm");
    const QRgb key = picture.pixel(0, picture.height() - 1);
    QIcon icon;
    icon.addPixmap(part(picture, 0, key), QIcon::Normal);
    // In a picture 32 pixels wide and 16 high, the disabled image starts at x = 16.
    icon.addPixmap(part(picture, picture.height(), key), QIcon::Disabled);
    return icon;
}

QIcon programIcon()
{
    return QIcon(":/glyphs/versidra.xpm");
}
