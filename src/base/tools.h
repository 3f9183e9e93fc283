// Module tools: the error reporter and the error traps every procedure arms.
#pragma once

#include "base/errors.h"

#include "base/text.h"
#include <utility>

namespace tools {

// Reports the current error: a beep, then a modal box with the stop icon,
// the title and "Fehlernr. ", the number, two LF and its description.
void ShowError(const Text& title);
// The same with a line of its own below the description (the missing
// file's path: a title bar may cut the title).
void ShowError(const Text& title, const Text& detail);

// The error the running trap handles (0 when none).
int currentError();

namespace detail {
struct CurrentError {
    explicit CurrentError(int number);
    ~CurrentError();
    int previous;
};
} // namespace detail

// A procedure's error trap: runs the body; an error ends the body and is
// reported under the title, after which the procedure returns normally.
// The title is a view: it becomes a text only when an error is reported, so
// that arming a trap costs nothing on the way through.
template <typename Body> void trap(TextView title, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const err::Error& e) {
        detail::CurrentError current(e.number);
        ShowError(Text(title));
    }
}

// The same, where `special(number)` handles some numbers itself and returns
// true for them; an error raised inside `special` leaves this trap.
template <typename Body, typename Special>
void trap(TextView title, Body&& body, Special&& special) {
    try {
        std::forward<Body>(body)();
    } catch (const err::Error& e) {
        detail::CurrentError current(e.number);
        if (!std::forward<Special>(special)(e.number))
            ShowError(Text(title));
    }
}

// The report's text for an error number.
Text errorText(int number);

// The title of every message box that has no title of its own.
inline const Text AppTitle = u"glidwerk";

} // namespace tools
