/*
 * Converts between Qt strings and byte strings for display, typed text and file names.
 */
#include "qtext.h"

#include "core/error.h"
#include "core/text.h"

#include <QFile>

QString fromBytes(const std::string &bytes)
{
    return QString::fromStdString(Text::toDisplay(bytes));
}

std::string typedText(const QString &text)
{
    return Text::cutUtf8(text.toStdString());
}

std::string fileNameBytes(const QString &fileName)
{
    // The replacement character stands for bytes that could not be decoded, so encoding it would
    // name another file.
    if (fileName.contains(QChar::ReplacementCharacter))
        throw VersidraError("The file name " + fileName.toStdString()
                            + " cannot be used: it is not valid text in this system");
    return QFile::encodeName(fileName).toStdString();
}
