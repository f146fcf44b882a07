// Saves a file the way the program does, in a process of its own, so that a
// test can run the save as another user or kill it midway:
//   replace_tool PATH TEXT [REPEAT]   writes TEXT, REPEAT times, to PATH
//   replace_tool --put-back PATH      puts back the copy that a save of PATH
//                                     which did not finish left, as Yes to
//                                     the program's question does; exits
//                                     with 3 when there is none
// Prints the error message and exits with 1 when the save fails.
#include "core/error.h"
#include "core/filewrite.h"
#include "core/keptcopies.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    try {
        if (std::strcmp(argv[1], "--put-back") == 0) {
            const auto copy = FileWrite::KeptCopies::find(argv[2]);
            if (!copy)
                return 3;
            FileWrite::putBack(*copy);
            return 0;
        }
        const std::string text = argv[2];
        const long repeat = argc > 3 ? std::atol(argv[3]) : 1;
        std::string bytes;
        bytes.reserve(text.size() * std::size_t(repeat));
        for (long i = 0; i < repeat; ++i)
            bytes += text;
        FileWrite::replace(argv[1], bytes);
    } catch (const VersidraError &e) {
        std::fputs(e.what(), stdout);
        return 1;
    }
    return 0;
}
