// Reads a catalogue file with the program's reader and prints the seconds taken.
#include "core/cataloguefile.h"

#include <chrono>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const CatalogueFile::ReadResult result = CatalogueFile::read(argv[1]);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.4f %zu\n", took.count(), result.records.size());
    return 0;
}
