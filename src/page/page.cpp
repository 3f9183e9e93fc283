/*
 * Turns a snapshot of the window into the page's JSON, with the plot as an SVG string inside it,
 * and hands out the embedded documents. View::json splits the message and the result lines,
 * converts them to UTF-8 and calls svg. That function maps the plot's values through one PlotFrame
 * and draws with the line and label helpers; plot texts pass through escaped on the way. Nothing
 * changes between calls: the one static object is a constant, empty Shown for a snapshot without a
 * computation.
 */
#include "page/page.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstdio>

// The page's documents, embedded at build time from data/page/.
extern const char PageHtml[], PageScript[], PageStyle[];
// The arrays above are declared without bounds, so sizeof cannot give their lengths.
extern const size_t PageHtmlSize, PageScriptSize, PageStyleSize;

namespace page {
namespace {

// The picture's box: the window's picture widened for a tablet's width.
constexpr double Width = 640, Height = 352;
// Also places the labels, so another size moves them too.
constexpr int TextSize = 11;

// A coordinate with one decimal and a point, whatever the locale.
std::string num(double v) {
    std::array<char, 32> buf{};
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 1);
    // to_chars writes no closing NUL: r.ptr marks the end, and 12.34 gives "12.3".
    return std::string(buf.data(), r.ptr);
}

std::string colour(unsigned rgb) {
    // Just room for "#", six digits and the NUL; the mask below keeps a larger number from needing
    // more. 0x1A2B gives "#001A2B".
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", rgb & 0xFFFFFFu);
    return buf;
}

void line(std::string& out, const char* cls, double x1, double y1, double x2, double y2) {
    out += "<line class=\"";
    out += cls;
    out += "\" x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" +
           num(y2) + "\"/>";
}

// Only the text is escaped: the class and the anchor must be plain words. Without an anchor the
// text starts at x, with "end" it ends there.
void label(std::string& out, const char* cls, double x, double y, const Text& t,
           const char* anchor = nullptr) {
    out += "<text class=\"";
    out += cls;
    out += "\" x=\"" + num(x) + "\" y=\"" + num(y) + "\"";
    if (anchor) {
        out += " text-anchor=\"";
        out += anchor;
        out += "\"";
    }
    out += ">" + escaped(t) + "</text>";
}

// The parts of a text between its separators: one for a text without any,
// an empty one after a separator at its end.
std::vector<Text> parts(TextView text, char16_t separator) {
    std::vector<Text> out;
    for (size_t from = 0;;) {
        const size_t end = text.find(separator, from);
        // Without a further separator end is npos, and substr cuts the huge length to what is
        // left.
        out.emplace_back(text.substr(from, end - from));
        if (end == TextView::npos)
            return out;
        // May equal the text's size, which find and substr both allow: "a;" split at ";" gives "a"
        // and an empty part.
        from = end + 1;
    }
}

std::vector<std::string> utf8(const std::vector<Text>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const Text& l : lines)
        out.push_back(text::toUtf8(l));
    return out;
}

} // namespace

std::string escaped(TextView t) {
    std::string out;
    // Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above and never match one of the five.
    for (const char c : text::toUtf8(t)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string svg(const Plot& p) {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + num(Width) +
                      " " + num(Height) + "\" font-size=\"" + std::to_string(TextSize) +
                      "\" role=\"img\">";
    // Half a unit in, so that a border one unit wide lies wholly inside the box instead of being
    // cut at its edge.
    out += "<rect class=\"papier\" x=\"0.5\" y=\"0.5\" width=\"" + num(Width - 1) + "\" height=\"" +
           num(Height - 1) + "\" fill=\"" + colour(plotlook::Paper) + "\" stroke=\"" +
           colour(plotlook::Border) + "\"/>";
    // An empty plot still gives a valid picture, the bare paper with its border.
    if (p.empty())
        return out + "</svg>";
    const PlotFrame f{Width, Height, static_cast<double>(plotlook::Margin)};
    out += "<g class=\"texte\" fill=\"" + colour(plotlook::Tick) + "\">";
    // A text's y is its baseline: 3 up clears the high line, while the low text needs its own
    // height as well, 2 + 11 down.
    label(out, "hoch", 3, f.y(p, p.high) - 3, p.highText);
    label(out, "tief", 3, f.y(p, p.low) + 2 + TextSize, p.lowText);
    label(out, "start", f.x(p, 0), Height - 3, p.startText);
    label(out, "ende", f.x(p, p.length), Height - 3, p.endText, "end");
    out += "</g><g class=\"gates\" stroke=\"" + colour(plotlook::Tick) + "\">";
    for (const PlotPoint& g : p.gates)
        line(out, "gate", f.x(p, g.x), f.y(p, g.y) - 4, f.x(p, g.x), f.y(p, g.y) + 4);
    out += "</g><polyline class=\"pfad\" fill=\"none\" stroke=\"" + colour(plotlook::Path) +
           "\" stroke-width=\"2\" stroke-linejoin=\"round\" points=\"";
    for (size_t i = 0; i < p.path.size(); ++i)
        out += (i ? " " : "") + num(f.x(p, p.path[i].x)) + "," + num(f.y(p, p.path[i].y));
    out += "\"/>";
    out += "<g class=\"fixes\" stroke=\"" + colour(plotlook::Fix) + "\" fill=\"" +
           colour(plotlook::Fix) + "\" stroke-width=\"2\">";
    for (const PlotFix& fix : p.fixes) {
        const double x = f.x(p, fix.x), low = f.y(p, p.low);
        line(out, "fix", x, low, x, low - 6);
        label(out, "fixname", x + 2, low - 8, fix.name);
        // In SVG y grows downwards, so the upper bound's stub hangs below its bar and the lower
        // bound's stands above: each points to the permitted side. Equal bounds make a cross.
        for (const auto& [bound, towards] :
             {std::pair(fix.upper, 1.0), std::pair(fix.lower, -1.0)}) {
            if (!bound)
                continue;
            const double y = f.y(p, *bound);
            line(out, "grenze", x - plotlook::FixBar, y, x + plotlook::FixBar, y);
            line(out, "grenze", x, y, x, y + towards * plotlook::FixStub);
        }
    }
    out += "</g><g class=\"marken\" stroke=\"" + colour(plotlook::Mark) + "\" fill=\"" +
           colour(plotlook::Mark) + "\">";
    for (const PlotMark& m : p.marks) {
        const double x = f.x(p, m.at.x), y = f.y(p, m.at.y);
        out += "<circle class=\"marke\" cx=\"" + num(x) + "\" cy=\"" + num(y) +
               "\" r=\"3.5\" fill=\"none\" stroke-width=\"1.5\"/>";
        // Lowers the baseline by 11 / 2.0 - 1 = 4.5, which sets the text about level with the
        // circle's centre.
        label(out, "markenname", x + 6, y + TextSize / 2.0 - 1, m.label);
    }
    out += "</g>";
    // Drawn last, since later SVG elements cover earlier ones.
    if (p.hasNow)
        out += "<circle class=\"jetzt\" cx=\"" + num(f.x(p, p.now.x)) + "\" cy=\"" +
               num(f.y(p, p.now.y)) + "\" r=\"4\" fill=\"" + colour(plotlook::Now) + "\"/>";
    return out + "</svg>";
}

std::string View::json() const {
    // Keeps the keys in the order of insertion; the library's plain json type would sort them.
    nlohmann::ordered_json j;
    j["seq"] = seq;
    static const Shown None;
    const Shown& s = shown ? *shown : None;
    j["now"] = utf8(s.now);
    j["warning"] = warning;
    // parts gives one empty part for an empty text, so without this case no message would become a
    // list with one blank line.
    j["message"] = s.message.empty() ? std::vector<std::string>() : utf8(parts(s.message, u'\n'));
    // Made an array at once: a default value would be written as null when there are no lines.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Text& l : s.lines)
        rows.push_back(utf8(parts(l, u'\t')));
    j["rows"] = std::move(rows);
    j["svg"] = svg(s.plot);
    j["status"] = text::toUtf8(status);
    j["lan"] = lan;
    // A text the window took from a file may hold bytes that are no UTF-8:
    // they become U+FFFD instead of failing the page.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The strings are built with their sizes, so a NUL within a document would not cut it short.
std::vector<PageFile> files() {
    return {
        {"/", "text/html; charset=utf-8", std::string(PageHtml, PageHtmlSize)},
        {"/page.js", "text/javascript; charset=utf-8", std::string(PageScript, PageScriptSize)},
        {"/page.css", "text/css; charset=utf-8", std::string(PageStyle, PageStyleSize)},
    };
}

} // namespace page
