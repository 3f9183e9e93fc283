// Reading a file whole and replacing its content without ever leaving it
// half-written, on Windows. Paths are UTF-16, as the wide functions take them.
#pragma once

#include "base/platform.h" // ReadResult

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The whole file into bytes; bytes stay empty unless the result is Ok.
ReadResult readWhole(const std::wstring& path, std::string& bytes);

// The file's stamp from GetFileAttributesExW: size, last-write time and, as
// its identity, the creation time (a file put in its place has its own);
// settled when that write time lies 2 s or more before now.
std::optional<FileStamp> stampOf(const std::wstring& path);

// Gives the file exactly these bytes, or leaves it as it was and returns
// false. The file's attributes, security and hard links are kept.
bool writeWhole(const std::wstring& path, std::string_view bytes);

// An exclusive hold among writers of the file, in every process: a named
// mutex of its full path (the file itself is replaced by each write). Waits
// about a second for another holder; nothing after that. A write in place
// another instance was killed in is finished before it returns.
std::unique_ptr<FileHold> holdForWriting(const std::wstring& path);

// A write in place that was stopped (the program killed) left a record of
// the old content: it goes back into the file, under the hold, while the
// file is as the write left it. Returns the records it did not use: another
// user's, or one the file has changed since (that one is removed). Nothing
// to do, the usual case, costs four looks.
struct UndoSkipped {
    UndoSkip reason;
    std::wstring record;
};
std::vector<UndoSkipped> finishInterruptedWrite(const std::wstring& path);

// Where a write in place of `path` keeps its record when the folder takes
// it, and the name the record's first line gives the file: for tests that
// plant one.
std::wstring undoRecordBeside(const std::wstring& path);
std::string undoRecordName(const std::wstring& path);

// Makes the folder and any missing parents; true when it is a folder afterwards.
bool makeFolders(const std::wstring& path);

// The user's roaming application-data folder (%APPDATA%); empty when the
// system names none.
std::wstring userConfigFolder();

} // namespace files
