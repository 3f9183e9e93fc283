/*
 * Paints a flight profile into a rectangle of a device context with plain GDI calls. The frame and
 * border come first, and a plot without data ends there; otherwise one mapping from plot
 * coordinates to pixels places the texts, gate ticks, path, fixes, marks and current position.
 * They are painted in that order, so later ones lie over earlier ones. Sizes are given in dips and
 * scaled to whole pixels. The small font stays selected throughout, while pens and brushes are
 * selected for one step each.
 */
#include "shell/win32/plotview.h"

#include "shell/win32/handles.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace plotview {

namespace {

// Takes 0xRRGGBB, whereas a COLORREF keeps red in its lowest byte: 0xFF8000 becomes RGB(255, 128,
// 0), which is 0x000080FF.
COLORREF colour(unsigned rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::wstring wide(const Text& text) {
    return std::wstring(text.begin(), text.end());
}

// The text left of x (or right of it: alignRight), its baseline at y.
void textAt(HDC dc, int x, int y, const Text& text, bool alignRight = false) {
    const std::wstring w = wide(text);
    // The alignment stays set on the DC after the call, so each call sets both parts anew.
    SetTextAlign(dc, (alignRight ? TA_RIGHT : TA_LEFT) | TA_BASELINE);
    TextOutW(dc, x, y, w.c_str(), static_cast<int>(w.size()));
}

} // namespace

void draw(HDC dc, const RECT& box, const Plot& plot, HFONT font, double pixelsPerDip) {
    // Rounds to the nearest pixel: 3 dips at 1.25 pixels each are 3.75, so 4.
    auto scaled = [&](double dip) { return static_cast<int>(std::lround(dip * pixelsPerDip)); };
    win32::GdiObject<HBRUSH> paper(CreateSolidBrush(colour(plotlook::Paper)));
    FillRect(dc, &box, paper.get());
    win32::GdiObject<HPEN> border(CreatePen(PS_SOLID, 1, colour(plotlook::Border)));
    {
        // The inner scope puts the old pen back before the border pen is deleted; GDI does not
        // delete an object that is still selected.
        win32::Selection pen(dc, border.get());
        // Without the hollow brush, Rectangle would fill the paper with whatever brush the DC
        // holds.
        win32::Selection brush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
    }
    if (plot.empty())
        return;
    const PlotFrame frame{static_cast<double>(box.right - box.left),
                          static_cast<double>(box.bottom - box.top),
                          static_cast<double>(scaled(plotlook::Margin))};
    // The frame counts from the box's own corner, so the box's offset in the DC is added here.
    auto at = [&](const PlotPoint& p) {
        return POINT{box.left + static_cast<LONG>(std::lround(frame.x(plot, p.x))),
                     box.top + static_cast<LONG>(std::lround(frame.y(plot, p.y)))};
    };

    // The core's texts: the two altitudes at the left edge, the distances
    // under the flight's two ends, the marks' names beside them.
    LOGFONTW look{};
    GetObjectW(font, sizeof look, &look);
    // A negative height asks for the character height without internal leading; width 0 lets the
    // font take its natural proportions, even if the given font was narrowed.
    look.lfHeight = -scaled(plotlook::TextHeight);
    look.lfWidth = 0;
    win32::GdiObject<HFONT> small(CreateFontIndirectW(&look));
    win32::Selection textFont(dc, small.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour(plotlook::Tick));
    const int left = box.left + scaled(3);
    const int bottom = box.bottom - scaled(3);
    textAt(dc, left, at({0, plot.high}).y - scaled(3), plot.highText);
    // The y passed is a baseline, so the ascent is added to keep the whole text below the low
    // altitude.
    textAt(dc, left, at({0, plot.low}).y + scaled(2) + metrics.tmAscent, plot.lowText);
    textAt(dc, at({0, plot.low}).x, bottom, plot.startText);
    textAt(dc, at({plot.length, plot.low}).x, bottom, plot.endText, true);

    // The gate rows as ticks under the path.
    win32::GdiObject<HPEN> tick(CreatePen(PS_SOLID, 1, colour(plotlook::Tick)));
    {
        win32::Selection pen(dc, tick.get());
        for (const PlotPoint& g : plot.gates) {
            const POINT c = at(g);
            MoveToEx(dc, c.x, c.y - scaled(4), nullptr);
            // LineTo leaves out its end point; the extra pixel makes the tick symmetrical, 9
            // pixels high when scaled(4) is 4.
            LineTo(dc, c.x, c.y + scaled(4) + 1);
        }
    }
    std::vector<POINT> points;
    for (const PlotPoint& p : plot.path)
        points.push_back(at(p));
    win32::GdiObject<HPEN> line(CreatePen(PS_SOLID, scaled(2), colour(plotlook::Path)));
    {
        win32::Selection pen(dc, line.get());
        Polyline(dc, points.data(), static_cast<int>(points.size()));
    }
    // The route's fixes: a tick with the name above the low end, each
    // bound a bar at its altitude with a stub towards the side allowed
    // (down from an upper bound, up from a lower one), over the path.
    win32::GdiObject<HPEN> fixPen(CreatePen(PS_SOLID, scaled(2), colour(plotlook::Fix)));
    {
        win32::Selection pen(dc, fixPen.get());
        SetTextColor(dc, colour(plotlook::Fix));
        const int bar = scaled(plotlook::FixBar), stub = scaled(plotlook::FixStub);
        for (const PlotFix& f : plot.fixes) {
            const POINT c = at({f.x, plot.low});
            MoveToEx(dc, c.x, c.y, nullptr);
            LineTo(dc, c.x, c.y - scaled(6));
            textAt(dc, c.x + scaled(2), c.y - scaled(8), f.name);
            // Pixel y grows downwards, so 1 draws the upper bound's stub down and -1 the lower
            // one's up. A missing bound is skipped; two equal bounds share a bar with stubs both
            // ways.
            for (const auto& [bound, towards] : {std::pair(f.upper, 1), std::pair(f.lower, -1)}) {
                if (!bound)
                    continue;
                const int y = at({f.x, *bound}).y;
                MoveToEx(dc, c.x - bar, y, nullptr);
                LineTo(dc, c.x + bar + 1, y);
                MoveToEx(dc, c.x, y, nullptr);
                LineTo(dc, c.x, y + towards * stub);
            }
        }
        SetTextColor(dc, colour(plotlook::Tick));
    }
    win32::GdiObject<HPEN> mark(CreatePen(PS_SOLID, 1, colour(plotlook::Mark)));
    {
        win32::Selection pen(dc, mark.get());
        win32::Selection brush(dc, GetStockObject(NULL_BRUSH));
        SetTextColor(dc, colour(plotlook::Mark));
        const int r = scaled(4);
        for (const PlotMark& m : plot.marks) {
            const POINT c = at(m.at);
            // The right and bottom edges of the bounding box are excluded, hence the 1 that
            // centres the circle on the point.
            Ellipse(dc, c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
            // Half the ascent below the centre sets the label's letters roughly level with the
            // circle.
            textAt(dc, c.x + scaled(6), c.y + metrics.tmAscent / 2, m.label);
        }
    }
    if (plot.hasNow) {
        win32::GdiObject<HBRUSH> red(CreateSolidBrush(colour(plotlook::Now)));
        // No outline: the dot is the red fill alone.
        win32::Selection pen(dc, GetStockObject(NULL_PEN));
        win32::Selection brush(dc, red.get());
        const POINT c = at(plot.now);
        const int r = scaled(4);
        Ellipse(dc, c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
    }
}

} // namespace plotview
