#pragma once
// A new file standing in for an old one takes its extended attributes, the
// ACL (system.posix_acl_access) among them.
#include <string>

namespace FileWrite {

// Gives the open file the extended attributes of the file at from, and only
// those: one the new file has of its own (an ACL from the folder's default) is
// taken off. False when one cannot be read, given or taken off; the new file
// then cannot stand in for the old one.
bool copyAttributes(const std::string &from, int to);

} // namespace FileWrite
