/*
 * Implements a read-only text box as a window class of its own: text split into lines, drawn with
 * a selection and a caret, scrolled, searched by mouse and keys for positions, and copied to the
 * clipboard. The window procedure keeps one Box per window and hands it each message, which goes
 * through five groups of handlers until one answers. A change of text, font, tab stops or size
 * runs through fit, which decides on the scroll bars and finds the limits that scrollTo later
 * clamps to. Selection changes go through select, which repaints just the rows concerned.
 * Painting, hit testing and caret placement share one way of measuring, so that they agree on
 * where a character stands.
 */
#include "shell/win32/resultbox.h"

#include "shell/win32/handles.h"

#include <algorithm>
#include <optional>
#include <string>

namespace win32 {

namespace {

const wchar_t* const ClassName = L"GlidwerkResultBox";

// The space between the border and the text, as a read-only EDIT keeps it.
const int MarginLeft = 5;
const int MarginTop = 1;

// The values start at 1 because the menu call returns 0 when it is closed without a choice.
enum MenuCommand : UINT_PTR { CopyCommand = 1, SelectAllCommand = 2 };

// A place between characters: line counts from 0, and col is the number of wchar_t units before
// it, from 0 up to and including the line's length.
struct Pos {
    int line = 0, col = 0;
};
// Text order, which lets std::min and std::max turn anchor and caret into start and end.
bool operator<(Pos a, Pos b) {
    return a.line < b.line || (a.line == b.line && a.col < b.col);
}
bool operator==(Pos a, Pos b) {
    return a.line == b.line && a.col == b.col;
}

// CR LF, a lone CR and a lone LF each end one line. The result has at least one line, even for
// null or empty text, and a break at the end leaves an empty last line: "a\r\n" gives "a" and "".
std::vector<std::wstring> linesOf(const wchar_t* text) {
    std::vector<std::wstring> lines(1);
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
        if (*p == L'\r' || *p == L'\n') {
            if (*p == L'\r' && p[1] == L'\n')
                ++p;
            lines.emplace_back();
        } else {
            lines.back().push_back(*p);
        }
    }
    return lines;
}

// Between messages m_lines has at least one entry, m_widths has one entry for each line, and
// anchor and caret lie inside the text. Code that indexes m_lines by a Pos relies on this, so new
// text must be followed by clamping both ends.
class Box {
public:
    explicit Box(HWND hwnd) : m_hwnd(hwnd) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The messages by group; each answers those it knows, nullopt for the rest
    std::optional<LRESULT> onText(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onView(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onMouse(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onKeys(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onEdit(UINT message, WPARAM wParam, LPARAM lParam);
    void wheel(int delta);
    void selectWord(Pos p);
    void drag(int x, int y);

    // Text and measures
    void setText(const wchar_t* text);
    void setFont(HFONT font, bool redraw);
    int width(size_t line);
    int extent(size_t line, int cols);
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    int length(int line) const {
        return static_cast<int>(m_lines[static_cast<size_t>(line)].size());
    }

    // Where things are: rows on the screen, columns under the mouse
    RECT textArea() const;
    int rows() const;
    // Client y of a line's top edge; negative or below the box for lines scrolled out of view.
    int rowTop(int line) const { return MarginTop + (line - m_top) * m_lineHeight; }
    void invalidateLines(int from, int to);
    int columnAt(int line, int x);
    Pos hit(int x, int y);

    // Scrolling and the scroll bars
    void fit();
    void scrollTo(int top, int left);
    void scrollBy(int bar, WPARAM code);
    void ensureVisible(Pos p);

    // Selection, caret and copying
    Pos start() const { return std::min(m_anchor, m_caret); }
    Pos end() const { return std::max(m_anchor, m_caret); }
    int offsetOf(Pos p) const;
    Pos posOf(LRESULT offset) const;
    Pos clamped(Pos p) const;
    void select(Pos anchor, Pos caret);
    bool moveCaret(WPARAM key, bool extend); // false for a key that moves nothing
    void placeCaret();
    std::wstring selectedText() const;
    void copy() const;
    void contextMenu(LPARAM at);

    void paint(HDC dc, const RECT& area);

    HWND m_hwnd;
    // Null stands for the system font. The box never deletes this font, so whoever sets it must
    // keep it alive while the box uses it.
    HFONT m_font = nullptr;
    MemoryDC m_measure; // the font selected, for widths without a window's DC
    int m_lineHeight = 16, m_charWidth = 7;
    std::vector<std::wstring> m_lines{std::wstring()};
    std::vector<int> m_widths{-1}; // -1 until measured
    // Tab stops as handed to the system's tabbed text functions; empty means their default
    // spacing.
    std::vector<int> m_tabs;
    int m_top = 0, m_left = 0; // first line shown, pixels scrolled across
    // The anchor stays while a selection is extended and the caret is the end that moves, so
    // either may come first in the text. Equal ends mean that nothing is selected.
    Pos m_anchor, m_caret;
    // m_focused decides whether caret and highlight show; m_fitting keeps fit from being entered
    // again while it shows or hides the bars.
    bool m_focused = false, m_dragging = false, m_fitting = false;
    // Wheel movement too small for a whole notch, kept for the next wheel message.
    int m_wheel = 0;
    int m_goalX = -1; // the text's x that up and down keep to, -1 for the caret's
    SCROLLINFO m_vertical{}, m_across{}; // as last set
    int m_maxTop = 0, m_maxLeft = 0;     // how far each bar goes, as the last fit found
};

// --- Text and measures ------------------------------------------------------

void Box::setText(const wchar_t* text) {
    // Old and new lines are compared at the same index, so text refreshed with few differences
    // repaints few rows. With a, b, c replaced by a, x, c, d, rows 1 and 3 are invalidated and
    // rows 0 and 2 stay as they are on the screen.
    std::vector<std::wstring> lines = linesOf(text);
    std::vector<int> widths(lines.size(), -1);
    const size_t common = std::min(lines.size(), m_lines.size());
    const size_t total = std::max(lines.size(), m_lines.size());
    auto same = [&](size_t i) { return i < common && lines[i] == m_lines[i]; };
    int firstChanged = -1;
    for (size_t i = 0; i < total; ++i) {
        if (same(i)) {
            // The same text in the same font and tab stops has the same width, so the measurement
            // is carried over.
            widths[i] = m_widths[i];
            continue;
        }
        if (firstChanged < 0)
            firstChanged = static_cast<int>(i);
        // A run of changed rows is one rectangle: a few rows, one paint.
        if (i + 1 == total || same(i + 1)) {
            invalidateLines(firstChanged, static_cast<int>(i));
            firstChanged = -1;
        }
    }
    m_lines = std::move(lines);
    m_widths = std::move(widths);
    // Must come after the new lines are in place, since clamped looks at m_lines; a shorter text
    // would otherwise leave the ends pointing past it.
    m_anchor = clamped(m_anchor);
    m_caret = clamped(m_caret);
    fit();
    placeCaret();
}

void Box::setFont(HFONT font, bool redraw) {
    m_font = font;
    // The measuring DC must hold the same font that paint selects, or caret, hits and highlight
    // would drift from the drawn text.
    SelectObject(m_measure.get(), font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(m_measure.get(), &tm);
    m_lineHeight = std::max(1, static_cast<int>(tm.tmHeight));
    m_charWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
    // Widths measured with the former font no longer hold, and fit, called next, measures each
    // line again.
    std::fill(m_widths.begin(), m_widths.end(), -1);
    fit();
    if (redraw)
        InvalidateRect(m_hwnd, nullptr, TRUE);
}

// Pixels from the start of the line to the boundary after cols characters; cols past the end
// counts as the whole line. It measures from the line's start each time because a tab's width
// depends on what stands before it.
int Box::extent(size_t line, int cols) {
    const std::wstring& s = m_lines[line];
    if (cols <= 0)
        return 0;
    // The low word of the result is the width, the high word the height.
    return LOWORD(GetTabbedTextExtentW(
        m_measure.get(), s.c_str(), std::min(cols, static_cast<int>(s.size())),
        static_cast<int>(m_tabs.size()), m_tabs.empty() ? nullptr : m_tabs.data()));
}

// The full line's width, measured at first need and then remembered. Whatever changes font, tab
// stops or text must set the entry back to -1.
int Box::width(size_t line) {
    if (m_widths[line] < 0)
        m_widths[line] = extent(line, static_cast<int>(m_lines[line].size()));
    return m_widths[line];
}

// --- Where things are -------------------------------------------------------

RECT Box::textArea() const {
    RECT r{};
    GetClientRect(m_hwnd, &r);
    // Only left and top are moved in; the right and bottom edges remain those of the client area.
    r.left += MarginLeft;
    r.top += MarginTop;
    return r;
}

// Whole rows that fit, a partly visible last one not counted: with a client height of 100 and
// lines of 16, (100 - 1) / 16 gives 6. At least 1 even in a tiny box, so that paging and scrolling
// still move.
int Box::rows() const {
    const RECT r = textArea();
    return std::max(1, static_cast<int>((r.bottom - r.top) / m_lineHeight));
}

// Both ends are included. The rows are cut to the client area, and lines wholly out of view
// invalidate nothing.
void Box::invalidateLines(int from, int to) {
    RECT r{};
    GetClientRect(m_hwnd, &r);
    const int top = std::max(static_cast<int>(r.top), rowTop(from));
    const int bottom = std::min(static_cast<int>(r.bottom), rowTop(to + 1));
    if (top >= bottom)
        return;
    r.top = top;
    r.bottom = bottom;
    InvalidateRect(m_hwnd, &r, FALSE);
}

// The character boundary of a line nearest to x in the client area.
int Box::columnAt(int line, int x) {
    // From client x to the x within the text, undoing margin and scrolling.
    const int across = x - MarginLeft + m_left;
    int col = 0, before = 0;
    for (int c = 1; c <= length(line); ++c) {
        const int after = extent(static_cast<size_t>(line), c);
        // The change comes at the middle of each character. With characters 8 wide, 11 is past the
        // first middle (4) but short of the second (12), so the column is 1; 13 would give 2.
        if (across < (before + after) / 2)
            break;
        col = c;
        before = after;
    }
    return col;
}

// The character boundary nearest to a point of the client area.
Pos Box::hit(int x, int y) {
    // A point above the text counts as the row before the first one shown, which lets a drag reach
    // hidden lines. It needs its own case because integer division rounds toward zero and would
    // yield row 0 just above the margin.
    const int row = y < MarginTop ? -1 : (y - MarginTop) / m_lineHeight;
    const int line = std::clamp(m_top + row, 0, lineCount() - 1);
    return Pos{line, columnAt(line, x)};
}

// --- Scrolling and the scroll bars ------------------------------------------

// Each scroll bar shown only while the text is longer or wider than the box.
void Box::fit() {
    // Showing or hiding a bar changes the client size and so sends WM_SIZE from inside this
    // method.
    if (m_fitting)
        return;
    int widest = 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
        widest = std::max(widest, width(i));
    const LONG_PTR style = GetWindowLongPtrW(m_hwnd, GWL_STYLE);
    const bool hadDown = (style & WS_VSCROLL) != 0, hadAcross = (style & WS_HSCROLL) != 0;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // The size the box would have with no bars: the client area leaves out those now shown, so
    // they are added back. This makes the decision independent of the present state, and the bars
    // don't flicker on and off.
    const int fullWidth = client.right + (hadDown ? barWidth : 0);
    const int fullHeight = client.bottom + (hadAcross ? barHeight : 0);
    const int textWidth = MarginLeft + widest + m_charWidth; // room for the caret at the end
    const int textHeight = MarginTop + lineCount() * m_lineHeight;
    // Each bar takes room from the other direction, so one can make the other necessary. With bars
    // of 17 in a box of 200 by 100, text of 190 by 120 needs the vertical bar, which leaves 183
    // across and so calls for the horizontal one too. Text of 210 by 90 needs the horizontal bar
    // first, which leaves 83 down and brings in the vertical one.
    bool down = textHeight > fullHeight;
    const bool across = textWidth > fullWidth - (down ? barWidth : 0);
    if (across && !down)
        down = textHeight > fullHeight - barHeight;
    if (down != hadDown || across != hadAcross) {
        m_fitting = true;
        ShowScrollBar(m_hwnd, SB_VERT, down);
        ShowScrollBar(m_hwnd, SB_HORZ, across);
        m_fitting = false;
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
    // Read only now, as the bars just shown or hidden have changed the client area.
    const RECT area = textArea();
    // A scroll bar's last position is nMax - nPage + 1, which matches m_maxTop: 50 lines with 20
    // rows give a maximum of 49, a page of 20 and a last top line of 30.
    SCROLLINFO v{
        sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, lineCount() - 1, static_cast<UINT>(rows()), 0,
        0};
    // Across, the unit is the pixel, and the range includes the character's width kept free for
    // the caret behind the widest line.
    SCROLLINFO h{sizeof h,
                 SIF_RANGE | SIF_PAGE | SIF_POS,
                 0,
                 textWidth - MarginLeft - 1,
                 static_cast<UINT>(std::max(1, static_cast<int>(area.right - area.left))),
                 0,
                 0};
    m_maxTop = std::max(0, lineCount() - rows());
    m_maxLeft = across ? std::max(0, h.nMax + 1 - static_cast<int>(h.nPage)) : 0;
    // Shorter text or a larger box may leave the old position beyond the new limits.
    const int top = std::clamp(m_top, 0, m_maxTop), left = std::clamp(m_left, 0, m_maxLeft);
    if (top != m_top || left != m_left) {
        m_top = top;
        m_left = left;
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
    v.nPos = m_top;
    h.nPos = m_left;
    // A bar is set only when its figures change: each setting redraws it.
    auto set = [this](int bar, const SCROLLINFO& want, SCROLLINFO& last) {
        if (want.nMin == last.nMin && want.nMax == last.nMax && want.nPage == last.nPage &&
            want.nPos == last.nPos)
            return;
        last = want;
        SetScrollInfo(m_hwnd, bar, &want, TRUE);
    };
    if (down)
        set(SB_VERT, v, m_vertical);
    if (across)
        set(SB_HORZ, h, m_across);
}

// Any position may be passed, since it is clamped to the limits of the last fit; callers simply
// add or subtract. After a change of text or size, fit must therefore run first.
void Box::scrollTo(int top, int left) {
    top = std::clamp(top, 0, m_maxTop);
    left = std::clamp(left, 0, m_maxLeft);
    if (top == m_top && left == m_left)
        return;
    m_top = top;
    m_left = left;
    SCROLLINFO at{sizeof at, SIF_POS, 0, 0, 0, m_top, 0};
    if (m_vertical.nPos != m_top)
        SetScrollInfo(m_hwnd, SB_VERT, &at, TRUE);
    at.nPos = m_left;
    if (m_across.nPos != m_left)
        SetScrollInfo(m_hwnd, SB_HORZ, &at, TRUE);
    // The remembered figures follow, so that the next fit doesn't set an unchanged bar again.
    m_vertical.nPos = m_top;
    m_across.nPos = m_left;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    // The system's caret stays at its client position unless it is moved along with the text.
    placeCaret();
}

void Box::scrollBy(int bar, WPARAM code) {
    const bool down = bar == SB_VERT;
    const RECT area = textArea();
    // Vertical steps are lines, horizontal ones pixels. A page is one line, or one character's
    // width, less than what is visible, so that some of the old view remains as a guide.
    const int line = down ? 1 : m_charWidth;
    const int page = down ? std::max(1, rows() - 1)
                          : std::max(1, static_cast<int>(area.right - area.left) - m_charWidth);
    const int now = down ? m_top : m_left;
    int to = now;
    // The horizontal codes, such as SB_LINELEFT, have the same values as the vertical ones, so one
    // switch serves both bars.
    switch (LOWORD(code)) {
    case SB_LINEUP:
        to = now - line;
        break;
    case SB_LINEDOWN:
        to = now + line;
        break;
    case SB_PAGEUP:
        to = now - page;
        break;
    case SB_PAGEDOWN:
        to = now + page;
        break;
    case SB_TOP:
        to = 0;
        break;
    case SB_BOTTOM:
        // Far past the end on purpose; scrollTo brings it back to the limit.
        to = 1 << 24;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message itself carries just 16 bits of the thumb's position, so the full value is
        // asked for.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(m_hwnd, bar, &si);
        to = si.nTrackPos;
        break;
    }
    default:
        return;
    }
    if (down)
        scrollTo(to, m_left);
    else
        scrollTo(m_top, to);
}

// Lines scroll by as little as needed, but sideways the view jumps a third of its width further,
// so that moving on along a line doesn't scroll at each character. With 300 pixels shown from 0
// and the caret at 350, left becomes 350 - 300 + 100 = 150 and the caret stands 200 into the view.
void Box::ensureVisible(Pos p) {
    int top = m_top, left = m_left;
    if (p.line < top)
        top = p.line;
    else if (p.line >= top + rows())
        top = p.line - rows() + 1;
    const RECT area = textArea();
    const int x = extent(static_cast<size_t>(p.line), p.col);
    const int shown = static_cast<int>(area.right - area.left) - m_charWidth;
    if (x < left)
        left = std::max(0, x - shown / 3);
    else if (x > left + shown)
        left = x - shown + shown / 3;
    scrollTo(top, left);
}

// --- Selection, caret and copying ------------------------------------------

int Box::offsetOf(Pos p) const {
    int offset = 0;
    for (int i = 0; i < p.line; ++i)
        offset += length(i) + 2; // CR LF
    return offset + p.col;
}

Pos Box::posOf(LRESULT offset) const {
    Pos p;
    if (offset < 0)
        return Pos{lineCount() - 1, length(lineCount() - 1)};
    for (; p.line < lineCount() - 1 && offset > length(p.line) + 1; ++p.line)
        offset -= length(p.line) + 2;
    p.col = std::min(static_cast<int>(offset), length(p.line));
    return p;
}

Pos Box::clamped(Pos p) const {
    p.line = std::clamp(p.line, 0, lineCount() - 1);
    p.col = std::clamp(p.col, 0, length(p.line));
    return p;
}

// Takes any two positions and clamps them. It doesn't scroll: callers that want the caret in view
// call ensureVisible afterwards.
void Box::select(Pos anchor, Pos caret) {
    anchor = clamped(anchor);
    caret = clamped(caret);
    if (anchor == m_anchor && caret == m_caret)
        return;
    // The rows whose highlight changes: those between the old and the new
    // ends (both selections' rows where the anchor moved too).
    if (!(anchor == m_anchor)) {
        // Has to run before the members are assigned, because start and end still describe the old
        // selection here.
        invalidateLines(start().line, end().line);
        invalidateLines(std::min(anchor, caret).line, std::max(anchor, caret).line);
    } else {
        invalidateLines(std::min(caret.line, m_caret.line), std::max(caret.line, m_caret.line));
    }
    m_anchor = anchor;
    m_caret = caret;
    placeCaret();
}

// Works out the new caret place, then selects up to it when extending, or collapses the selection
// onto it. Ctrl matters only for Home and End, which then go to the ends of the text.
bool Box::moveCaret(WPARAM key, bool extend) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    Pos to = m_caret;
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow sideways first drops the selection and goes to its near end,
        // without moving a character further.
        if (!extend && !(m_anchor == m_caret))
            to = start();
        else if (to.col > 0)
            --to.col;
        else if (to.line > 0)
            to = Pos{to.line - 1, length(to.line - 1)};
        break;
    case VK_RIGHT:
        if (!extend && !(m_anchor == m_caret))
            to = end();
        else if (to.col < length(to.line))
            ++to.col;
        else if (to.line + 1 < lineCount())
            to = Pos{to.line + 1, 0};
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        const int step = (key == VK_UP || key == VK_DOWN) ? 1 : std::max(1, rows() - 1);
        // Up and down keep to the place across where they began, through
        // shorter lines.
        if (m_goalX < 0)
            m_goalX = extent(static_cast<size_t>(to.line), to.col);
        // columnAt expects client coordinates, while the goal is kept in text coordinates so that
        // scrolling in between doesn't shift it.
        const int x = m_goalX - m_left + MarginLeft;
        const int line = std::clamp(to.line + ((key == VK_UP || key == VK_PRIOR) ? -step : step), 0,
                                    lineCount() - 1);
        to = Pos{line, columnAt(line, x)};
        break;
    }
    case VK_HOME:
        to = ctrl ? Pos{} : Pos{to.line, 0};
        break;
    case VK_END:
        to = ctrl ? Pos{lineCount() - 1, length(lineCount() - 1)} : Pos{to.line, length(to.line)};
        break;
    default:
        return false;
    }
    // Any other handled key gives the caret a new place across, from which the next move up or
    // down starts afresh.
    if (key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT)
        m_goalX = -1;
    select(extend ? m_anchor : to, to);
    ensureVisible(m_caret);
    return true;
}

void Box::placeCaret() {
    // The system has one caret for all windows of a thread, so without the focus it may belong to
    // another window.
    if (!m_focused)
        return;
    const int x = MarginLeft + extent(static_cast<size_t>(m_caret.line), m_caret.col) - m_left;
    SetCaretPos(x, rowTop(m_caret.line));
}

// Lines are joined with CR LF whatever breaks the text was set with; an empty selection gives an
// empty string.
std::wstring Box::selectedText() const {
    const Pos s = start(), e = end();
    std::wstring out;
    for (int line = s.line; line <= e.line; ++line) {
        const std::wstring& text = m_lines[static_cast<size_t>(line)];
        const size_t from = line == s.line ? static_cast<size_t>(s.col) : 0;
        const size_t to = line == e.line ? static_cast<size_t>(e.col) : text.size();
        out.append(text, from, to - from);
        if (line < e.line)
            out += L"\r\n";
    }
    return out;
}

void Box::copy() const {
    const std::wstring text = selectedText();
    // With nothing selected the clipboard keeps what it held.
    if (text.empty() || !OpenClipboard(m_hwnd))
        return;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // The clipboard wants movable memory, and the text in it must end with a null, hence the extra
    // character.
    if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(data)) {
            std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(p));
            GlobalUnlock(data);
            // Once accepted, the memory belongs to the system and must not be freed here; if
            // refused, it is still the box's.
            if (!SetClipboardData(CF_UNICODETEXT, data))
                GlobalFree(data);
        } else {
            GlobalFree(data);
        }
    }
    CloseClipboard();
}

// Copy and select all, as the box's own menu: the right button or Shift+F10.
void Box::contextMenu(LPARAM at) {
    // Screen coordinates, read as signed because a monitor left of or above the main one has
    // negative ones.
    POINT p{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (at == -1) { // from the keyboard: at the caret
        // Just below the caret's line, so that the menu doesn't cover it; computed in client
        // coordinates and then converted like the mouse's.
        p = POINT{MarginLeft + extent(static_cast<size_t>(m_caret.line), m_caret.col) - m_left,
                  rowTop(m_caret.line + 1)};
        ClientToScreen(m_hwnd, &p);
    }
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendMenuW(menu, MF_STRING | (m_anchor == m_caret ? MF_GRAYED : 0), CopyCommand,
                L"&Kopieren\tStrg+C");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, SelectAllCommand, L"&Alles markieren\tStrg+A");
    // With TPM_RETURNCMD the choice comes back as the return value rather than as a WM_COMMAND
    // message.
    const UINT_PTR chosen = static_cast<UINT_PTR>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, p.x, p.y, 0, m_hwnd, nullptr));
    DestroyMenu(menu);
    if (chosen == CopyCommand)
        copy();
    else if (chosen == SelectAllCommand)
        select(Pos{}, Pos{lineCount() - 1, length(lineCount() - 1)});
}

// --- Painting ---------------------------------------------------------------

// The rows that meet the area, in the colours the parent gives a read-only
// text; the selection highlighted while the box has the focus.
void Box::paint(HDC dc, const RECT& area) {
    HWND parent = GetParent(m_hwnd);
    // The parent answers with the background brush and may set the text colour in the DC on the
    // way, which is why the ink is read only afterwards.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hwnd)));
    if (!brush)
        brush = GetSysColorBrush(COLOR_3DFACE);
    const COLORREF ink = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    Selection font(dc, m_font ? m_font : GetStockObject(SYSTEM_FONT));
    RECT fill = area;
    // Fills the margin too, before the clipping below, since WM_ERASEBKGND leaves the background
    // alone.
    FillRect(dc, &fill, brush);
    const RECT text = textArea();
    // Keeps text scrolled to the left out of the margin. The DC takes a copy of the region, so it
    // can be deleted at once.
    HRGN clip = CreateRectRgn(text.left, text.top, text.right, text.bottom);
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
    const int* tabs = m_tabs.empty() ? nullptr : m_tabs.data();
    const int tabCount = static_cast<int>(m_tabs.size());
    const int x = MarginLeft - m_left;
    // Skips rows above the area to paint: with lines of 16, an area starting at 33 begins two rows
    // below m_top.
    const int first =
        std::max(m_top, m_top + static_cast<int>(area.top - MarginTop) / m_lineHeight);
    const Pos s = start(), e = end();
    const bool highlight = m_focused && !(s == e);
    for (int line = first; line < lineCount() && rowTop(line) < area.bottom; ++line) {
        const std::wstring& t = m_lines[static_cast<size_t>(line)];
        const int y = rowTop(line);
        // The last argument puts the origin of the tab stops at the line's scrolled start, so tabs
        // fall where extent measured them.
        TabbedTextOutW(dc, x, y, t.c_str(), static_cast<int>(t.size()), tabCount, tabs, x);
        if (!highlight || line < s.line || line > e.line)
            continue;
        const int from = x + (line == s.line ? extent(static_cast<size_t>(line), s.col) : 0);
        // A selected line break shows as half a character's width of highlight.
        const int to = x + (line == e.line ? extent(static_cast<size_t>(line), e.col)
                                           : width(static_cast<size_t>(line)) + m_charWidth / 2);
        // Happens, for example, on the last line of a selection that ends at column 0.
        if (to <= from)
            continue;
        RECT marked{from, y, to, y + m_lineHeight};
        const int saved = SaveDC(dc);
        // The whole line is drawn again, clipped to the marked part, instead of the selected
        // characters alone; this way tabs and characters stay exactly where the first drawing put
        // them.
        IntersectClipRect(dc, marked.left, marked.top, marked.right, marked.bottom);
        FillRect(dc, &marked, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TabbedTextOutW(dc, x, y, t.c_str(), static_cast<int>(t.size()), tabCount, tabs, x);
        RestoreDC(dc, saved);
        SetTextColor(dc, ink);
    }
}

// --- Messages ---------------------------------------------------------------

// Each group of messages answers the ones it knows; the rest are the system's.
LRESULT Box::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    using Group = std::optional<LRESULT> (Box::*)(UINT, WPARAM, LPARAM);
    // The test is whether a result is present, so a group that answers 0 has still dealt with the
    // message.
    for (Group group : {&Box::onText, &Box::onView, &Box::onMouse, &Box::onKeys, &Box::onEdit})
        if (const std::optional<LRESULT> done = (this->*group)(message, wParam, lParam))
            return *done;
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

// The text, its font and its tab stops.
std::optional<LRESULT> Box::onText(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The font comes first, because setting the text measures it and needs the line height.
        setFont(nullptr, false);
        setText(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpszName);
        return 0;
    case WM_SETTEXT: {
        // Kept as the window's text too: screen readers and other
        // programs read it there.
        const LRESULT kept = DefWindowProcW(m_hwnd, message, wParam, lParam);
        setText(reinterpret_cast<const wchar_t*>(lParam));
        return kept;
    }
    case WM_SETFONT:
        setFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case ResultBoxSetTabs: {
        // wParam is the number of stops and lParam points to them. They are copied, so the
        // sender's array has to last only for the call; a count of 0 returns to the default
        // spacing.
        const auto* stops = reinterpret_cast<const int*>(lParam);
        std::vector<int> tabs(stops, stops + wParam);
        if (tabs != m_tabs) {
            m_tabs = std::move(tabs);
            // A tab's width depends on the stops, so the remembered widths are void.
            std::fill(m_widths.begin(), m_widths.end(), -1);
            fit();
            InvalidateRect(m_hwnd, nullptr, FALSE);
            placeCaret();
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// Size, paint and scrolling.
std::optional<LRESULT> Box::onView(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_SIZE:
        if (!m_fitting)
            fit();
        return 0;
    case WM_ERASEBKGND:
        return 1; // every paint fills what it paints
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(m_hwnd, &ps);
        paint(dc, ps.rcPaint);
        EndPaint(m_hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        // Draws the whole client area into the DC given in wParam, without BeginPaint, as no
        // update region is involved.
        RECT all{};
        GetClientRect(m_hwnd, &all);
        paint(reinterpret_cast<HDC>(wParam), all);
        return 0;
    }
    case WM_VSCROLL:
        scrollBy(SB_VERT, wParam);
        return 0;
    case WM_HSCROLL:
        scrollBy(SB_HORZ, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    default:
        return std::nullopt;
    }
}

void Box::wheel(int delta) {
    // The value that stands if the system's setting can't be read.
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    // Fine wheels send parts of a notch, so these are added up. Three messages of 50 make 150: one
    // notch scrolls and 30 remain for the next message. Turning back works alike, since quotient
    // and remainder keep the sign.
    m_wheel += delta;
    const int notches = m_wheel / WHEEL_DELTA;
    m_wheel -= notches * WHEEL_DELTA;
    // This setting is a marker rather than a number of lines, so it must be replaced before the
    // multiplication below.
    if (perNotch == WHEEL_PAGESCROLL)
        perNotch = static_cast<UINT>(std::max(1, rows() - 1));
    // A positive delta means the wheel turned away from the user, which moves toward the start of
    // the text.
    scrollTo(m_top - notches * static_cast<int>(perNotch), m_left);
}

// Clicks, double clicks and drags select.
std::optional<LRESULT> Box::onMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    // Signed, because during a capture the mouse can be left of or above the client area.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_LBUTTONDOWN: {
        SetFocus(m_hwnd);
        const Pos p = hit(x, y);
        m_goalX = -1;
        // Shift keeps the old anchor and extends the selection to the click.
        select((wParam & MK_SHIFT) ? m_anchor : p, p);
        m_dragging = true;
        // The capture brings moves and the button's release here even when the mouse has left the
        // box.
        SetCapture(m_hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        selectWord(hit(x, y));
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging)
            drag(x, y);
        return 0;
    case WM_LBUTTONUP:
        // Releasing sends WM_CAPTURECHANGED, which ends the drag. That message also comes when
        // another window takes the capture, so m_dragging is cleared there and not here.
        if (m_dragging)
            ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    default:
        return std::nullopt;
    }
}

// The word under the mouse: the run of characters between blanks and tabs.
void Box::selectWord(Pos p) {
    const std::wstring& t = m_lines[static_cast<size_t>(p.line)];
    auto blank = [&](int c) {
        return t[static_cast<size_t>(c)] == L' ' || t[static_cast<size_t>(c)] == L'\t';
    };
    // Grows both ways from the clicked boundary, and punctuation belongs to the word: in "a =
    // 12,5" a double click at column 5 selects columns 4 to 8, "12,5". Between two blanks the
    // selection is empty.
    int from = p.col, to = p.col;
    while (from > 0 && !blank(from - 1))
        --from;
    while (to < length(p.line) && !blank(to))
        ++to;
    m_goalX = -1;
    select(Pos{p.line, from}, Pos{p.line, to});
}

void Box::drag(int x, int y) {
    const RECT area = textArea();
    // Dragged beyond the top or the bottom: the text follows a line.
    if (y < area.top)
        scrollTo(m_top - 1, m_left);
    else if (y >= area.bottom)
        scrollTo(m_top + 1, m_left);
    m_goalX = -1;
    // After the scrolling above, because hit counts rows from m_top.
    select(m_anchor, hit(x, y));
    ensureVisible(m_caret);
}

// The focus, the keys, copying and the context menu.
std::optional<LRESULT> Box::onKeys(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Letters go nowhere (no access key without Alt), the arrows move
        // in the text, and Tab into the box selects all of it.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFOCUS:
        // Set before placeCaret, which does nothing without the focus.
        m_focused = true;
        CreateCaret(m_hwnd, nullptr, 1, m_lineHeight);
        placeCaret();
        ShowCaret(m_hwnd);
        // The highlight shows only with the focus, so gaining or losing it repaints the selected
        // rows.
        invalidateLines(start().line, end().line);
        return 0;
    case WM_KILLFOCUS:
        m_focused = false;
        DestroyCaret();
        invalidateLines(start().line, end().line);
        return 0;
    case WM_KEYDOWN: {
        const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
        // Key messages carry virtual key codes, which for letters are the capitals, with or
        // without Shift.
        if (ctrl && wParam == 'A')
            select(Pos{}, Pos{lineCount() - 1, length(lineCount() - 1)});
        else if (ctrl && (wParam == 'C' || wParam == VK_INSERT))
            copy();
        else if (!moveCaret(wParam, shift))
            return std::nullopt; // the menu key and the rest: the system's
        return 0;
    }
    case WM_CHAR:
        return 0; // read-only
    case WM_CONTEXTMENU:
        SetFocus(m_hwnd);
        contextMenu(lParam);
        return 0;
    case WM_COPY:
        copy();
        return 0;
    default:
        return std::nullopt;
    }
}

// What an edit control answers, so that tests and other programs read and
// set the selection as in one.
std::optional<LRESULT> Box::onEdit(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The pointers, each of which may be null, receive the full offsets. The return value has just
    // 16 bits for each, so larger offsets are capped there at 65535.
    case EM_GETSEL: {
        const int s = offsetOf(start()), e = offsetOf(end());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e);
        return MAKELRESULT(std::min(s, 0xFFFF), std::min(e, 0xFFFF));
    }
    case EM_SETSEL: {
        // From below 0 drops the selection at the caret, and to below 0 means the end of the text,
        // so 0 and -1 select everything. The first offset becomes the anchor and the second the
        // caret; the view doesn't scroll.
        const auto from = static_cast<int>(static_cast<INT_PTR>(wParam));
        const auto to = static_cast<int>(lParam);
        m_goalX = -1;
        if (from < 0)
            select(m_caret, m_caret);
        else
            select(posOf(from), posOf(to));
        return 0;
    }
    case EM_GETFIRSTVISIBLELINE:
        return m_top;
    case EM_GETLINECOUNT:
        return lineCount();
    case EM_LINESCROLL:
        // wParam counts characters across, turned into pixels by the average width; lParam counts
        // lines.
        scrollTo(m_top + static_cast<int>(lParam), m_left + static_cast<int>(wParam) * m_charWidth);
        return TRUE;
    default:
        return std::nullopt;
    }
}

// Ties a Box to the window's lifetime: made at WM_NCCREATE and deleted at WM_NCDESTROY, the last
// message a window gets. Messages that arrive before or after have no Box and go to the system's
// default.
LRESULT CALLBACK boxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(hwnd, 0));
    if (message == WM_NCCREATE) {
        box = new Box(hwnd);
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(box));
    }
    if (!box)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Cleared before the delete, so that the window never holds a pointer to a Box that is
        // gone.
        SetWindowLongPtrW(hwnd, 0, 0);
        delete box;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return box->handle(message, wParam, lParam);
}

} // namespace

// Registers the class at the first call for an instance and returns its name; later calls find it
// registered and can be made freely before each creation of a box.
const wchar_t* resultBoxClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, ClassName, &wc))
        return ClassName;
    wc.cbSize = sizeof wc;
    // Without this style the window would get no WM_LBUTTONDBLCLK, and double clicks would not
    // select words.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = boxProc;
    // Room in each window for the pointer that boxProc keeps at offset 0.
    wc.cbWndExtra = sizeof(Box*);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_IBEAM));
    wc.lpszClassName = ClassName;
    RegisterClassExW(&wc);
    return ClassName;
}

} // namespace win32
