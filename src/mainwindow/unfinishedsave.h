#pragma once
// A save that wrote over a file in place and did not finish (killed, the
// machine down, a disk that kept failing) left a copy of the file as it was;
// the copy is offered back on the next Load or Show of that file and at start.
// Yes puts the file back and the copy goes; No keeps the copy until the next
// save of that file that writes it all.
#include <string>

namespace UnfinishedSave {

// Asks about the copy left for the file (its name as the file system's
// bytes), when there is one. A failed put-back is raised.
void offer(const std::string &fileName);

// At start: asks about every copy left, the oldest first, except those the
// user already answered No to in this run (a catalogue loaded at start asks
// for itself).
void offerAll();

} // namespace UnfinishedSave
