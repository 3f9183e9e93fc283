// The program's error model: a failure is an error number with its standard
// German description. Procedures raise them; traps (base/tools.h) catch them.
#pragma once

#include "base/text.h"

namespace err {

enum Number : int {
    InvalidCall = 5, // e.g. moving the focus into a hidden window
    Overflow = 6,    // a number does not fit the integer it is converted to
    DivisionByZero = 11,
    TypeMismatch = 13,          // a text that is no number used as one
    FileNotFound = 53,          // also: a system library cannot be loaded
    PathNotFound = 76,          // changing to a directory that does not exist
    NoSuchControl = 340,        // an option-button index that names no button
    InvalidPropertyValue = 380, // a control refuses a value outside its range
    NoOpener = 1001,            // no program to open a document with
    OpenerFailed = 1002,        // the program that opens documents reported a failure
    LinkLoop = 1003,            // a link that leads back to itself: there is no file
};

// Thrown by a procedure's body; caught by the trap of the nearest procedure that has one.
struct Error {
    int number;
};

[[noreturn]] void raise(int number);

// The standard description of an error number.
Text description(int number);

} // namespace err
