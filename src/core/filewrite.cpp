#include "core/filewrite.h"

#include "core/error.h"
#include "core/fileplace.h"
#include "core/filewriteways.h"
#include "core/keptcopies.h"
#include "core/temporarynames.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace FileWrite {

namespace {

// Read-only is the program's rule, not only the system's: root, whom the
// system lets write anything, is refused a file or folder without write bits.
bool mayWrite(int folder, const std::string &name, const struct stat &st)
{
    if (::getuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat(folder, name.c_str(), W_OK, 0) == 0;
}

// The kernel's protected_regular and protected_hardlinks rules: in a shared
// folder another user's file is written only when the folder's owner owns it,
// and never when it has several names, since its other name can be anywhere
// (a second name planted for a file its planter could not write).
bool mayWriteThere(const struct stat &file, const struct stat &folder)
{
    return !isSharedFolder(folder) || file.st_uid == ::geteuid()
           || (file.st_nlink == 1 && file.st_uid == folder.st_uid);
}

} // namespace

void replace(const std::string &path, const std::string &bytes)
{
    const VersidraError cannotCreate("Cannot create file ", path);
    const std::optional<FilePlace> place = FilePlace::find(path);
    struct stat folderStat {};
    if (!place || ::fstat(place->folder(), &folderStat) != 0)
        throw cannotCreate;
    const bool folderTakesFiles = mayWrite(place->folder(), ".", folderStat);
    if (folderTakesFiles)
        TemporaryNames::removeLeftovers(place->folder());

    Outcome outcome = Outcome::CannotCreate;
    std::string copy;
    struct stat st {};
    // Not following: a link here now was put there since the links were
    // followed, and its file's mode and owner are none of this file's.
    if (::fstatat(place->folder(), place->name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT && folderTakesFiles)
            outcome = writeNewFile(*place, bytes, nullptr);
    } else if (S_ISREG(st.st_mode) && mayWrite(place->folder(), place->name(), st) && mayWriteThere(st, folderStat)) {
        // A file with more than one name is written over, so that every name
        // sees the save.
        outcome = folderTakesFiles && st.st_nlink == 1 ? writeNewFile(*place, bytes, &st) : Outcome::InPlace;
        if (outcome == Outcome::InPlace)
            outcome = writeInPlace(*place, bytes, copy);
    }
    switch (outcome) {
    case Outcome::Written:
        KeptCopies::removeFor(*place);
        return;
    case Outcome::WriteError:
        throw VersidraError("Stream write error");
    case Outcome::WriteErrorCopyKept:
        throw VersidraError("Stream write error. The file as it was is kept in ", copy);
    case Outcome::CopyNotMade:
        throw VersidraError("Cannot create file ", copy);
    case Outcome::CannotCreate:
    case Outcome::InPlace: // a new file that could not be put in place, with no old one to write over
        break;
    }
    throw cannotCreate;
}

void putBack(const KeptCopies::Copy &copy)
{
    replace(copy.file, KeptCopies::bytes(copy));
    KeptCopies::discard(copy); // gone already, unless its file's name now leads elsewhere
}

} // namespace FileWrite
