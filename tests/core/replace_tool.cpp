// Saves a file the way the program does, in a process of its own, so that a
// test can run the save as another user or kill it midway:
//   replace_tool PATH TEXT [REPEAT]   writes TEXT, REPEAT times, to PATH
// Prints the error message and exits with 1 when the save fails.
#include "core/error.h"
#include "core/filewrite.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const std::string text = argv[2];
    const long repeat = argc > 3 ? std::atol(argv[3]) : 1;
    std::string bytes;
    bytes.reserve(text.size() * std::size_t(repeat));
    for (long i = 0; i < repeat; ++i)
        bytes += text;
    try {
        FileWrite::replace(argv[1], bytes);
    } catch (const VersidraError &e) {
        std::fputs(e.what(), stdout);
        return 1;
    }
    return 0;
}
