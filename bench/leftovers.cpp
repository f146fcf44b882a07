// A save in a folder full of another user's ".versidra-" names against one
// in a folder of as many ordinary names (and an empty folder), alternately in
// one run: the clean-up of killed saves' leftovers must pass over other
// users' names without opening them, nor looking at them. Needs root, to give
// the names to another user (nobody).
// Usage: bench_leftovers [NAMES [ROUNDS [FOLDER]]]
#include "core/error.h"
#include "core/filewrite.h"
#include "core/temporarynames.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

// Names of the kind a save gives its new file, as another user's saves make
// them (with that user's key, in a state folder of theirs), or ordinary ones.
bool fill(const std::string &folder, long names, bool leftoverNames)
{
    const std::string stateHome = folder + "-other-user-state";
    const char *own = std::getenv("XDG_STATE_HOME");
    const std::string ownStateHome = own ? own : "";
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    for (long i = 0; i < names; ++i) {
        const std::string name =
            leftoverNames ? FileWrite::TemporaryNames::fresh() : "song-" + std::to_string(i) + ".lyr";
        const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 || ::fchown(fd, kOtherUser, kOtherUser) != 0)
            return false;
        ::close(fd);
    }
    if (own)
        ::setenv("XDG_STATE_HOME", ownStateHome.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    return true;
}

double saveSeconds(const std::string &file, const std::string &bytes)
{
    const auto start = std::chrono::steady_clock::now();
    FileWrite::replace(file, bytes);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    const long names = argc > 1 ? std::atol(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    std::string base = argc > 3 ? argv[3] : "/tmp";
    if (::geteuid() != 0) {
        std::fprintf(stderr, "needs root, to give the names to another user\n");
        return 77;
    }
    base += "/bench-leftovers-XXXXXX";
    if (!::mkdtemp(base.data()))
        return 1;
    const std::vector<std::string> kinds{"empty folder", "ordinary names", "other user's .versidra- names"};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const std::string folder = base + "/" + std::to_string(k);
        if (::mkdir(folder.c_str(), 0755) != 0 || (k > 0 && !fill(folder, names, k == 2))) {
            std::fprintf(stderr, "cannot make %s\n", folder.c_str());
            return 1;
        }
    }
    const std::string bytes(32 * 1024, 'x'); // a 32 KB catalogue
    std::vector<std::vector<double>> seconds(kinds.size());
    try {
        for (int round = -1; round < rounds; ++round) { // the first round warms up
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                const double s = saveSeconds(base + "/" + std::to_string(k) + "/cat.ldb", bytes);
                if (round >= 0)
                    seconds[k].push_back(s);
            }
        }
    } catch (const VersidraError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const double ordinary = median(seconds[1]);
    std::printf("save of a 32 KB file, median of %d rounds, %ld names beside it\n", rounds, names);
    for (std::size_t k = 0; k < kinds.size(); ++k)
        std::printf("%-32s %9.2f ms %7.2f x ordinary names\n", kinds[k].c_str(), median(seconds[k]) * 1000,
                    median(seconds[k]) / ordinary);
    if (std::system(("rm -rf '" + base + "'").c_str()) != 0)
        return 1;
    return 0;
}
