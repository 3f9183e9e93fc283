// The profile's page for a browser on a second screen: the snapshot the
// window hands over after each change, and the documents of the page. The
// server reads a snapshot on its own threads, so everything here is plain
// data and pure functions of it.
#pragma once

#include "base/platform.h"
#include "base/plot.h"
#include "base/text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace page {

// What the window shows after a computation.
struct Shown {
    std::vector<Text> lines; // the result box's, its columns parted by TAB
    std::vector<Text> now;   // the now and TOD lines
    Text message;            // the messages, a line each
    Plot plot;
};

// One snapshot: the computation's part, shared between snapshots, and the
// live link's.
class View : public PageContent {
public:
    std::shared_ptr<const Shown> shown;
    Text status;          // the live link's status line
    bool warning = false; // the now line in its warning look (the TOD ahead)
    bool lan = false;     // the page is open to the local network
    uint64_t seq = 0;     // counts the snapshots of one server
    std::string json() const override;
};

// The picture as SVG: the window's path, gate ticks, fixes, marks and
// texts, in a box of its own; every text escaped.
std::string svg(const Plot& plot);

// The page, its script and its style.
std::vector<PageFile> files();

// Text for HTML and XML: & < > " ' as entities.
std::string escaped(TextView text);

} // namespace page
