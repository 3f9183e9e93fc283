/*
 * Judges a text by attempting the conversion and catching its error.
 */
#include "calc/isinteger.h"

#include "base/errors.h"
#include "base/numbers.h"

namespace tools {

bool IsInteger(const Text& text) {
    try {
        // 2147483647.4 rounds into range; 2147483648 raises.
        numbers::toInt32(numbers::toDouble(text));
        return true;
    } catch (const err::Error&) {
        return false;
    }
}

} // namespace tools
