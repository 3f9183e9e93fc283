// Another process of the test program itself, for tests that need two real
// processes: started with one environment variable set and a test filter,
// and waited for.
#pragma once

#include <cstdint>
#include <string>

namespace process {

// This program again, running only the tests of `filter`, with `name` set
// to `value` in its environment; a handle to wait on, 0 when it did not start.
intptr_t startSelf(const std::string& filter, const std::string& name, const std::string& value);

// Its exit code once it has ended (100 for a process ended by a signal).
int waitFor(intptr_t process);

} // namespace process
