#pragma once

// The record a write in place leaves beside a file until the new content
// is on disk: its first line names the file and the two sizes, then come
// the old bytes and the new ones. With both, a later start tells a file
// the stopped write left (each byte the old one, the new one or a zero of
// the reserved room) from one someone changed since, which it must not undo.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace undo {

// The first line of the record for the file `name`, whose content `oldSize`
// bytes are replaced by `newSize` ones.
std::string header(std::string_view name, size_t oldSize, size_t newSize);

struct Record {
    std::string_view old;
    // What the write was putting there; nothing in a record of an earlier
    // release, which kept the old bytes alone.
    std::optional<std::string_view> next;
};

// The record's contents when it is one for `name`; nothing when it is
// another file's or not a whole record.
std::optional<Record> parse(std::string_view record, std::string_view name);

enum class State {
    Old,         // the file is the old content: nothing to do
    New,         // the write finished; only the record was left
    Interrupted, // a mix the stopped write left: the old content goes back
    Changed,     // changed since: the record is stale
};

State stateOf(const Record& record, std::string_view file);

} // namespace undo
