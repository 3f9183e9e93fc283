/*
 * Holds the number of the error being handled in one global and builds the report from it. A trap
 * sets the number through CurrentError before it calls ShowError, which takes no number itself.
 */
#include "base/tools.h"

#include "base/platform.h"

namespace tools {

namespace {
int g_currentError = 0;
}

namespace detail {
// Saving the outer number lets traps nest: when an inner one ends, the outer error is current
// again.
CurrentError::CurrentError(int number) : previous(g_currentError) {
    g_currentError = number;
}
CurrentError::~CurrentError() {
    g_currentError = previous;
}
} // namespace detail

int currentError() {
    return g_currentError;
}

// Widening before the negation keeps the smallest int from overflowing.
Text errorText(int number) {
    // A non-negative number stands behind a blank, a negative one behind its sign.
    const Text digits = number < 0 ? u"-" + numbers::intText(-static_cast<long long>(number))
                                   : u" " + numbers::intText(number);
    return u"Fehlernr. " + digits + u"\n\n" + err::description(number);
}

void ShowError(const Text& title) {
    platform::System->beep();
    platform::System->messageBox(errorText(g_currentError), title, MessageIcon::Stop);
}

void ShowError(const Text& title, const Text& detail) {
    platform::System->beep();
    platform::System->messageBox(errorText(g_currentError) + u"\n" + detail, title,
                                 MessageIcon::Stop);
}

} // namespace tools
