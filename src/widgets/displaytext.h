#pragma once
// Crossing between the core's byte texts and Qt's strings.
#include <QString>

#include <string>

class VersidraError;

// Bytes for a person to read: UTF-8 when valid, else Windows-1252.
QString fromBytes(const std::string &bytes);
// A title or file name shown inside other text: set apart (first-strong
// isolate ... pop directional isolate) so that its bidirectional controls
// cannot reorder the words around it. Its characters stay as they are.
QString isolated(const QString &name);
// An error's message as the error box shows it, its name isolated.
QString shownMessage(const VersidraError &error);
// Text a person typed, as UTF-8 cut at 255 bytes on a character boundary.
std::string typedText(const QString &text);
// A file name chosen in a Qt dialog, as the file system's bytes. A name Qt
// could not decode holds U+FFFD: encoded again it would name another file, so
// it is refused with an error. (A name from the command line is never decoded:
// its bytes go to the core as they are.)
std::string fileNameBytes(const QString &fileName);
