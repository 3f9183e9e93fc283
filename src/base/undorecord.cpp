#include "base/undorecord.h"

#include <algorithm>
#include <cstdlib>

namespace undo {

namespace {

constexpr std::string_view Earlier = "glidwerk undo ";
constexpr std::string_view Current = "glidwerk undo2 ";

// A decimal size followed by a blank; moves `line` past both.
std::optional<size_t> sizeFrom(std::string_view& line) {
    const size_t blank = line.find(' ');
    if (blank == 0 || blank == std::string_view::npos || blank > 19)
        return std::nullopt;
    size_t value = 0;
    for (char c : line.substr(0, blank)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    line.remove_prefix(blank + 1);
    return value;
}

} // namespace

std::string header(std::string_view name, size_t oldSize, size_t newSize) {
    return std::string(Current) + std::to_string(oldSize) + " " + std::to_string(newSize) + " " +
           std::string(name) + "\n";
}

std::optional<Record> parse(std::string_view record, std::string_view name) {
    const size_t end = record.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view line = record.substr(0, end);
    const std::string_view body = record.substr(end + 1);
    if (line.substr(0, Earlier.size()) == Earlier) {
        if (line.substr(Earlier.size()) != name)
            return std::nullopt;
        return Record{body, std::nullopt};
    }
    if (line.substr(0, Current.size()) != Current)
        return std::nullopt;
    line.remove_prefix(Current.size());
    const std::optional<size_t> oldSize = sizeFrom(line);
    const std::optional<size_t> newSize = oldSize ? sizeFrom(line) : std::nullopt;
    if (!newSize || line != name || body.size() != *oldSize + *newSize)
        return std::nullopt;
    return Record{body.substr(0, *oldSize), body.substr(*oldSize)};
}

State stateOf(const Record& record, std::string_view file) {
    if (file == record.old)
        return State::Old;
    if (!record.next)
        return State::Interrupted; // an earlier release's record says no more
    const std::string_view old = record.old;
    const std::string_view next = *record.next;
    if (file == next)
        return State::New;
    // The write reserves the new size first and cuts to it last, so the
    // file is as long as the longer of the two, or already the new length.
    if (file.size() != std::max(old.size(), next.size()) && file.size() != next.size())
        return State::Changed;
    for (size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        const bool asNew = i < next.size() && c == next[i];
        const bool asOld = i < old.size() ? c == old[i] : c == '\0';
        if (!asNew && !asOld)
            return State::Changed;
    }
    return State::Interrupted;
}

} // namespace undo
