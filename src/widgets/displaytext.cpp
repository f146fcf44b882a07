/*
 * Converts between byte strings and QString, with Text::toDisplay choosing the reading for display
 * and QFile::encodeName the bytes of a file name.
 */
#include "widgets/displaytext.h"

#include "core/error.h"
#include "core/text.h"

#include <QFile>

QString fromBytes(const std::string &bytes)
{
    return QString::fromStdString(Text::toDisplay(bytes));
}

QString isolated(const QString &name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

QString shownMessage(const VersidraError &error)
{
    const std::string text = error.what();
    if (error.nameAt() == std::string::npos)
        return fromBytes(text);
    // nameAt() and nameSize() count bytes, so the cut comes before decoding: with 5 and 3, bytes 0
    // to 4, 5 to 7 and 8 onwards are decoded apart.
    return fromBytes(text.substr(0, error.nameAt())) + isolated(fromBytes(text.substr(error.nameAt(), error.nameSize())))
           + fromBytes(text.substr(error.nameAt() + error.nameSize()));
}

std::string typedText(const QString &text)
{
    return Text::cutUtf8(text.toStdString());
}

std::string fileNameBytes(const QString &fileName)
{
    if (fileName.contains(QChar::ReplacementCharacter))
        throw VersidraError("The file name ", fileName.toStdString(), " cannot be used: it is not valid text in this system");
    return QFile::encodeName(fileName).toStdString();
}
