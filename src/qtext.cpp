#include "qtext.h"

#include "core/text.h"

QString fromBytes(const std::string &bytes)
{
    return QString::fromStdString(Text::toDisplay(bytes));
}

std::string typedText(const QString &text)
{
    return Text::cutUtf8(text.toStdString());
}
