#include "widgets/windowfont.h"

#include <QFontDatabase>
#include <QHash>

namespace {

// Naming the stand-in itself, not the missing family with a substitution, spares
// Qt a fontconfig search for a missing family's fallbacks: one per family, which
// start-up waited for.
QString installedFamily(const QString &family)
{
    static const QHash<QString, QString> standIns = {
        {"System", "Liberation Sans"},    {"MS Sans Serif", "Liberation Sans"},  {"Arial", "Liberation Sans"},
        {"MS Serif", "Liberation Serif"}, {"Times New Roman", "Liberation Serif"},
    };
    const auto standIn = standIns.find(family);
    if (standIn == standIns.end() || QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return family;
    return *standIn;
}

} // namespace

QFont windowFont(const QString &family, int pixels)
{
    QFont font(installedFamily(family));
    font.setPixelSize(pixels);
    return font;
}
