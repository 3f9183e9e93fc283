/*
 * Merges delivered profile lines into the text of a user's settings file, working on bytes in
 * memory and touching no file itself. Small helpers cut the text into lines and read headers, keys
 * and values from them; the line views point into the caller's bytes, so those must outlive the
 * call. The upgrade first rewrites outdated lines in place, then hands the result to the step that
 * inserts missing keys. Section and key names are compared in lower case, while the output keeps
 * the spelling of the user's file or of the delivered line.
 */
#include "settings/profilekeys.h"

#include <map>
#include <set>

namespace profilekeys {
namespace {

std::string_view trim(std::string_view s) {
    // "\r" is stripped at the back only, where a CRLF line carries it once its "\n" is cut off.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // Bytes outside A to Z stay as they are, so a UTF-8 or single-byte umlaut survives but matches
    // only in the same case.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A section's header gives its name, as written; otherwise false.
bool headerOf(std::string_view line, std::string_view& name) {
    std::string_view s = trim(line);
    if (s.empty() || s.front() != '[')
        return false;
    s.remove_prefix(1);
    const size_t close = s.find(']');
    // "[ Ab ] x" gives "Ab"; a header without its "]" counts too, with the rest of the line as its
    // name.
    name = trim(close == std::string_view::npos ? s : s.substr(0, close));
    return true;
}

// A key line's key in lower case; empty for a comment or a line without "=".
std::string keyOf(std::string_view line) {
    const std::string_view s = trim(line);
    if (s.empty() || s.front() == ';')
        return {};
    const size_t eq = s.find('=');
    // The first "=" divides the line: "Profile1 = a=b" has the key "profile1", and valueOf gives
    // "a=b".
    return eq == std::string_view::npos ? std::string() : lower(trim(s.substr(0, eq)));
}

// The file's lines, each without its "\n".
std::vector<std::string_view> linesOf(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        // A final "\n" opens no further line: "a\n" gives one line, "a\n\nb" gives three, the
        // middle one empty.
        start = end + 1;
    }
    return lines;
}

// Each profile key's line of the aircraft sections, trimmed, with its
// section and key in lower case: [COMMON]'s are the built-in values and
// stay out.
template <typename Each> void forEachProfileLine(std::string_view bytes, Each each) {
    std::string section;
    for (std::string_view line : linesOf(bytes)) {
        std::string_view name;
        if (headerOf(line, name)) {
            section = lower(name);
            continue;
        }
        const std::string key = keyOf(line);
        // Lines above the first header have an empty section and are skipped; the key must begin
        // with "profile", not merely contain it.
        if (!section.empty() && section != "common" && key.rfind("profile", 0) == 0)
            each(section, key, std::string(trim(line)));
    }
}

// The same lines by section and key.
std::map<std::pair<std::string, std::string>, std::vector<std::string>>
profileLines(std::string_view bytes) {
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> out;
    forEachProfileLine(bytes,
                       [&](const std::string& section, const std::string& key, std::string line) {
                           out[{section, key}].push_back(std::move(line));
                       });
    return out;
}

std::string_view valueOf(std::string_view line) {
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : trim(line.substr(eq + 1));
}

} // namespace

Merged upgrade(std::string_view delivered, std::string_view earlier, std::string_view user) {
    const auto today = profileLines(delivered);
    const auto before = profileLines(earlier);
    // Today's line for a line whose value an earlier release delivered there.
    auto replacement = [&](const std::string& section,
                           std::string_view line) -> const std::string* {
        const std::string key = keyOf(line);
        const auto now = today.find({section, key});
        const auto old = before.find({section, key});
        if (key.empty() || now == today.end() || old == before.end())
            return nullptr;
        // Values compare trimmed but otherwise exactly. With 5 and 6 delivered earlier and 7
        // today, a user's 6 gets today's line, while 7 or 8 stays.
        const std::string_view value = valueOf(line);
        if (valueOf(now->second.front()) == value)
            return nullptr;
        for (const std::string& was : old->second)
            if (valueOf(was) == value)
                return &now->second.front();
        return nullptr;
    };
    std::string bytes;
    std::vector<Replaced> replaced;
    std::string section, shown;
    for (std::string_view line : linesOf(user)) {
        // True when a "\n" follows this line in the input, so a last line without one gets none
        // here.
        const bool ended = line.data() + line.size() < user.data() + user.size();
        std::string_view name;
        const std::string* now = nullptr;
        if (headerOf(line, name)) {
            section = lower(name);
            shown = std::string(name);
        } else if (!section.empty()) {
            now = replacement(section, line);
        }
        if (now) {
            replaced.push_back({shown, std::string(trim(line)), *now});
            bytes += *now;
            // The delivered line was trimmed of its "\r", so the user's own is put back.
            if (!line.empty() && line.back() == '\r')
                bytes += '\r';
        } else {
            bytes.append(line.data(), line.size());
        }
        if (ended)
            bytes += '\n';
    }
    // Runs on the rewritten bytes; a replaced line keeps its key, so it isn't taken for missing.
    Merged merged = addMissing(delivered, bytes);
    merged.replaced = std::move(replaced);
    return merged;
}

Merged addMissing(std::string_view delivered, std::string_view user) {
    // The delivered aircraft's profile keys, section by section.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> wanted;
    forEachProfileLine(delivered,
                       [&](const std::string& section, const std::string& key, std::string line) {
                           wanted[section].emplace_back(key, std::move(line));
                       });

    // What each of the user's sections has, and its last line that is not blank.
    const std::vector<std::string_view> lines = linesOf(user);
    std::map<std::string, std::set<std::string>> has;
    std::map<std::string, size_t> last;
    std::map<std::string, std::string> shown;
    std::string section;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (headerOf(lines[i], name)) {
            section = lower(name);
            inSection = true;
            // A section that appears twice takes new keys in its later block, but the keys of both
            // blocks count as present.
            last[section] = i;
            shown[section] = std::string(name);
            continue;
        }
        if (!inSection)
            continue;
        const std::string key = keyOf(lines[i]);
        if (!key.empty())
            has[section].insert(key);
        // Comments move the insertion point too; trailing blank lines don't, so they stay below
        // the added keys.
        if (!trim(lines[i]).empty())
            last[section] = i;
    }
    // The first line alone decides the line end for all added lines.
    const bool crlf = !lines.empty() && !lines.front().empty() && lines.front().back() == '\r';
    const char* const end = crlf ? "\r\n" : "\n";

    // Which lines get which keys after them.
    std::map<size_t, std::vector<Added>> after;
    // Walks only sections the user has, so a delivered section absent from the file isn't created.
    // Keying by line number restores file order.
    for (const auto& [name, at] : last) {
        const auto w = wanted.find(name);
        if (w == wanted.end())
            continue;
        for (const auto& [key, line] : w->second)
            if (!has[name].count(key))
                after[at].push_back({shown[name], line});
    }

    Merged merged;
    if (after.empty()) {
        merged.bytes = std::string(user);
        return merged;
    }
    size_t offset = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t next = offset + lines[i].size() + 1; // past its "\n", if it has one
        // The last line may lack its "\n", putting next one past the end, hence the min: for
        // "[A]\nx=1", next is 4, then 8, cut to 7.
        merged.bytes.append(user.substr(offset, std::min(next, user.size()) - offset));
        offset = next;
        const auto a = after.find(i);
        if (a == after.end())
            continue;
        if (merged.bytes.empty() || merged.bytes.back() != '\n')
            merged.bytes += end; // the file's last line had no line end
        for (const Added& key : a->second) {
            merged.bytes += key.line + end;
            merged.added.push_back(key);
        }
    }
    return merged;
}

} // namespace profilekeys
