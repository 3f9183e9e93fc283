// The profile's page server, one for both editions: Debian's cpp-httplib on
// threads of its own, serving a fixed set of documents and the page's data.
// It knows nothing of the profile: the core hands it the documents and the
// snapshots (base/platform.h).
#pragma once

#include "base/platform.h"

#include <memory>
#include <string>
#include <vector>

namespace pageserver {

// What a server takes at most, for a client that floods it or keeps it
// waiting; each costs one slot for a few seconds, never the window.
struct Limits {
    int streams = 8;            // event streams at once; more get 503
    size_t workers = 16;        // connections served at once
    size_t waiting = 32;        // accepted and waiting; beyond, accepting waits
    int seconds = 2;            // to read a request or write a piece, and idle keep-alive
    size_t requestBytes = 8192; // a body (every request here has none)
};

std::unique_ptr<PageServer> open(const std::string& host, int port, std::vector<PageFile> files,
                                 PageServerError& error, const Limits& limits = Limits());

} // namespace pageserver
