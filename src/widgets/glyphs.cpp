#include "widgets/glyphs.h"

#include <QImage>
#include <QPixmap>

namespace {

// The pictures are compiled in and decoded by Qt's own XPM reader: reading
// them as files would first make Qt scan its image-format plugins, which
// start-up needs for nothing else.
namespace Xpm {
#include "glyphs/exit.xpm"
#include "glyphs/fish.xpm"
#include "glyphs/pause.xpm"
#include "glyphs/reg.xpm"
#include "glyphs/roll.xpm"
#include "glyphs/savepad.xpm"
#include "glyphs/show.xpm"
#include "glyphs/versidra.xpm"
} // namespace Xpm

struct Glyph {
    const char *name;
    const char *const *xpm;
};
const Glyph kGlyphs[] = {{"exit", Xpm::exit}, {"pause", Xpm::pause}, {"reg", Xpm::reg},
                         {"roll", Xpm::roll}, {"savepad", Xpm::savepad}, {"show", Xpm::show}};

const char *const *glyphPicture(const QString &name)
{
    for (const Glyph &glyph : kGlyphs)
        if (name == QLatin1String(glyph.name))
            return glyph.xpm;
    Q_ASSERT_X(false, "glyphIcon", "no such glyph");
    return nullptr;
}

// One square image of the picture, with the key colour made transparent.
QPixmap part(const QImage &picture, int left, QRgb key)
{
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
    const QImage picture(glyphPicture(name));
    const QRgb key = picture.pixel(0, picture.height() - 1);
    QIcon icon;
    icon.addPixmap(part(picture, 0, key), QIcon::Normal);
    icon.addPixmap(part(picture, picture.height(), key), QIcon::Disabled);
    return icon;
}

QIcon programIcon()
{
    return QIcon(QPixmap(Xpm::versidra));
}

QPixmap fishPicture()
{
    return QPixmap(Xpm::fish);
}
