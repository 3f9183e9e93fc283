// Reading a file whole and replacing its content without ever leaving it
// half-written, on a POSIX system. Paths are the system's 8-bit file names.
#pragma once

#include "base/platform.h" // ReadResult

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The whole file into bytes; bytes stay empty unless the result is Ok.
ReadResult readWhole(const std::string& path, std::string& bytes);

// The file's stamp from stat(): size, modification time in nanoseconds,
// device and inode; settled when that time lies 2 s or more before now.
std::optional<FileStamp> stampOf(const std::string& path);

// Gives the file exactly these bytes, or leaves it as it was and returns
// false. A symbolic link stays a link: its target is written. Owner, group,
// mode, extended attributes (ACLs among them) and hard links are kept.
bool writeWhole(const std::string& path, std::string_view bytes);

// An exclusive hold among writers of the file: a lock on its folder (the
// file itself is replaced by each write, so a lock on it would not last).
// Waits about a second for another holder; nothing after that. A write in
// place another instance was killed in is finished before it returns.
std::unique_ptr<FileHold> holdForWriting(const std::string& path);

// A write in place that was stopped (the program killed) left a record of
// the old content: it goes back into the file, under the hold, while the
// file is as the write left it. Returns the records it did not use: another
// user's, or one the file has changed since (that one is removed). Nothing
// to do, the usual case, costs four looks.
struct UndoSkipped {
    UndoSkip reason;
    std::string record;
};
std::vector<UndoSkipped> finishInterruptedWrite(const std::string& path);

// Where a write in place of `path` keeps its record when the folder takes
// it, and the name the record's first line gives the file: for tests that
// plant one.
std::string undoRecordBeside(const std::string& path);
std::string undoRecordName(const std::string& path);

// Makes the folder and any missing parents, private to the user (0700, as
// the user's configuration folders are); true when it is a folder afterwards.
bool makeFolders(const std::string& path);

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config; empty when no home is known.
std::string userConfigFolder();

} // namespace files
