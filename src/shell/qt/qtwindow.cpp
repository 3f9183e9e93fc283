#include "shell/qt/qtwindow.h"

#include "base/errors.h"
#include "shell/qt/entrylist.h"
#include "shell/qt/linesfield.h"
#include "shell/qt/plotview.h"
#include "shell/qt/qtext.h"
#include "shell/qt/resultbox.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"
#include "ui/layout.h"

#include <QAbstractListModel>
#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A label of several lines whose text is kept in them: broken at words, or
// inside a word too long for a line (an address), and where even that takes
// more lines than the box holds, cut in the middle, so that the start (the
// source) and the end (the address and its port) stay. The whole text is
// what the label reports.
class FittedLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setWhole(const QString& text) {
        m_whole = text;
        m_set = true;
        fit();
    }
    QString whole() const { return m_set ? m_whole : text(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        if (m_set)
            fit();
    }

private:
    // The lines `text` takes at the box's width; into `out` when given.
    int layOut(const QString& text, QStringList* out) const {
        QTextLayout layout(text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(contentsRect().width());
            if (out)
                out->push_back(text.mid(line.textStart(), line.textLength()).trimmed());
            ++lines;
        }
        layout.endLayout();
        return lines;
    }

    void fit() {
        const int room = std::max(1, contentsRect().height() / fontMetrics().lineSpacing());
        QString shown = m_whole;
        for (qsizetype keep = m_whole.size(); keep > 1 && layOut(shown, nullptr) > room; --keep)
            shown = m_whole.left(keep / 2) + QChar(0x2026) + m_whole.right(keep - keep / 2);
        QStringList lines;
        layOut(shown, &lines);
        setText(lines.join(QLatin1Char('\n')));
    }

    QString m_whole;
    bool m_set = false;
};

QColor colour(unsigned rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
const QColor Background = colour(layout::WindowBackground);
const QColor Grey = colour(layout::LinesGrey);
const QColor NotesText = colour(layout::NotesText);

constexpr double FrameWidth = layout::FrameWidth;
constexpr double FrameHeight = layout::FrameHeight;

int px(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

QRect twips(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// The layout's "MS Sans Serif" at 9.75 points (13 pixels) for the window
// and 12 points (16 pixels) for the symbol buttons. Liberation Sans stands
// in for it: measured, it fits every caption, result and delivered note
// into the boxes laid out for the original at the same pixel sizes, where
// DejaVu Sans, wider, does not. One family: every missing family before
// the one found costs the start a font search.
QFont uiFont(int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The caption's colour only: the style draws an option button's dot in the
// Text colour, which stays the default so that the selection is plain to see.
void setColours(QWidget* w, const QColor& background, const QColor* caption = nullptr) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Button, background);
    if (caption) {
        p.setColor(QPalette::WindowText, *caption);
        p.setColor(QPalette::ButtonText, *caption);
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The option buttons of the layout are 375 twips (25 pixels) wide with the
// caption beside the dot: the dot and the gap of the system's own option
// buttons (13 and 3 pixels), not the wider ones of Qt's styles, leave the
// caption its room.
class OptionButtonStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 13;
        case PM_RadioButtonLabelSpacing:
            return 3;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// The results' widest texts ("11,17 °", "100:00") in their 37-pixel boxes:
// the window's font, a little narrower.
QFont resultFont() {
    QFont font = uiFont(QtWindow::WindowFontPixels);
    font.setStretch(88);
    return font;
}

// The result box: read-only, no wrap, its TAB columns at the layout's stops.
ResultBox* makeResultBox(QWidget* parent) {
    auto* out = new ResultBox(parent);
    out->setReadOnly(true);
    out->setLineWrapMode(QPlainTextEdit::NoWrap);
    out->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    out->setTabChangesFocus(true);
    // Its text is replaced piecewise on every recomputation: no undo
    // history to grow with it.
    out->document()->setUndoRedoEnabled(false);
    QTextOption option = out->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (int t : layout::OutputTabs)
        tabs.append(QTextOption::Tab(px(t), QTextOption::LeftTab));
    option.setTabs(tabs);
    out->document()->setDefaultTextOption(option);
    return out;
}

// The spinner: a scroll bar over the layout's range, one step a click.
QScrollBar* makeSpinner(QWidget* parent) {
    auto* spin = new QScrollBar(Qt::Vertical, parent);
    spin->setRange(layout::SpinnerMin, layout::SpinnerMax);
    spin->setSingleStep(1);
    spin->setPageStep(1);
    spin->setValue(10000);
    spin->setTracking(false); // a drag of the thumb changes the value once, at its end
    spin->setFocusPolicy(Qt::NoFocus);
    return spin;
}

QString displayText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QFont QtWindow::windowFont() {
    return uiFont(WindowFontPixels);
}

namespace {} // namespace

QtWindow::QtWindow(const layout::Window& form, const layout::Wiring& wiring)
    : m_form(form), m_wiring(wiring) {
    build();
    wire();
}

// The window itself: its title, whether it grows, its icon, colours and font.
void QtWindow::shapeWindow() {
    const layout::Window& form = m_form;
    setObjectName(QString::fromUtf8(form.name));
    if (form.hidesOnClose) {
        setAttribute(Qt::WA_QuitOnClose, false); // the main window's close ends the program
        // Esc closes it, as its close button does.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
    }
    setWindowTitle(QString::fromUtf8(form.title));
    if (form.resizable()) {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
        setMinimumSize(px(form.clientWidth), px(form.clientHeight));
        resize(minimumSize());
    } else {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        setFixedSize(px(form.clientWidth), px(form.clientHeight));
    }
    setWindowIcon(glidwerkIcon());
    setColours(this, Background);
    setFont(uiFont(WindowFontPixels));
}

void QtWindow::build() {
    const layout::Window& form = m_form;
    shapeWindow();
    auto* optionStyle = new OptionButtonStyle;
    optionStyle->setParent(this);

    // Containers first, so that their controls can stand in them.
    QHash<QString, QWidget*> containers;
    for (const layout::Control& c : form)
        if (c.kind == layout::Kind::Frame) {
            auto* frame = new QFrame(this);
            frame->setFrameShape(QFrame::NoFrame);
            containers.insert(QString::fromUtf8(c.name), frame);
        }

    QWidget* previousStop = nullptr;
    bool notesPending = false;
    for (const layout::Control& c : form) {
        const QString name = QString::fromUtf8(c.name);
        if (c.kind == layout::Kind::Notes) {
            // Made when it is first shown or written (see notes()): a window
            // that starts narrow never needs it.
            addName(fromQt(name), nullptr, Kind::Notes);
            m_notesRow = &c;
            m_notesBefore = previousStop;
            notesPending = true;
            continue;
        }
        QWidget* w = makeWidget(c, containers, optionStyle);
        styleWidget(w, c);
        addName(fromQt(name), w, c.kind);
        if (layout::isTabStop(c.kind)) {
            // Tab order by the layout's order; the notes box is no stop but
            // Tab from it goes on from its place.
            if (notesPending) {
                m_notesAfter = w;
                notesPending = false;
            }
            if (previousStop)
                QWidget::setTabOrder(previousStop, w);
            previousStop = w;
        }
    }

    // Access keys of the labels lead into the control of their row.
    for (const layout::Control& c : form)
        if (c.buddy)
            static_cast<QLabel*>(need(text::fromLatin1(c.name)))
                ->setBuddy(need(text::fromLatin1(c.buddy)));
    groupOptions();
    for (const auto& sameLength : m_byName)
        for (const Named& n : sameLength)
            if (n.widget)
                m_focusPolicy.insert(n.widget, n.widget->focusPolicy());
    updateFocusStops();
    nameControlsOf(Text());
}

// A row's widget, in its frame where it stands in one, at its place there.
QWidget* QtWindow::makeWidget(const layout::Control& c, const QHash<QString, QWidget*>& containers,
                              QStyle* optionStyle) {
    const QString name = QString::fromUtf8(c.name);
    const QString caption = QString::fromUtf8(c.caption);
    QWidget* parent = c.container ? containers.value(QString::fromUtf8(c.container)) : this;
    QWidget* w = nullptr;
    switch (c.kind) {
    case layout::Kind::Label: {
        auto* l =
            c.flags & layout::Wrap ? new FittedLabel(caption, parent) : new QLabel(caption, parent);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setWordWrap(c.flags & layout::Wrap);
        w = l;
        break;
    }
    case layout::Kind::Field:
        if (c.flags & layout::MultiLine) {
            auto* lines = new LinesField(parent);
            if (const layout::DropWire* drop = layout::dropWireOf(fromQt(name)))
                lines->onFile = [drop](const QString& path) { drop->handler(fromQt(path)); };
            w = lines;
            break;
        }
        w = new QLineEdit(caption, parent);
        w->installEventFilter(this);
        break;
    case layout::Kind::Option: {
        auto* b = new QRadioButton(caption, parent);
        b->setStyle(optionStyle);
        if (c.flags & layout::CaptionLeft)
            b->setLayoutDirection(Qt::RightToLeft); // also aligns it to the right
        w = b;
        break;
    }
    case layout::Kind::Button:
        w = new QPushButton(caption, parent);
        break;
    case layout::Kind::List: {
        auto* planes = new QComboBox(parent);
        planes->setEditable(false);
        planes->setModel(new EntryList(planes));
        w = planes;
        break;
    }
    case layout::Kind::Spinner:
        w = makeSpinner(parent);
        break;
    case layout::Kind::Notes:
        break; // made when it is first shown or written (see notes())
    case layout::Kind::Frame:
        return containers.value(name);
    case layout::Kind::Line:
        w = new QFrame(parent);
        setColours(w, Grey);
        break;
    case layout::Kind::Check: {
        auto* box = new QCheckBox(caption, parent);
        box->setChecked(c.flags & layout::Checked);
        w = box;
        break;
    }
    case layout::Kind::Output:
        w = makeResultBox(parent);
        break;
    case layout::Kind::Picture:
        w = new PlotView(parent);
        break;
    }
    return w;
}

// A row's name, place, tooltip, font and colours.
void QtWindow::styleWidget(QWidget* w, const layout::Control& c) {
    layout::Place at = c.place;
    if (c.container) {
        const layout::Place& frame = layout::find(m_form, text::fromLatin1(c.container))->place;
        at.left -= frame.left;
        at.top -= frame.top;
    }
    w->setObjectName(QString::fromUtf8(c.name));
    w->setGeometry(twips(at.left, at.top, at.width, at.height));
    if (c.tooltip)
        w->setToolTip(QString::fromUtf8(c.tooltip));
    if (c.font == layout::Font::Symbol)
        w->setFont(uiFont(16));
    else if (c.font == layout::Font::Result)
        w->setFont(resultFont());
    else if (c.font == layout::Font::Bold) {
        QFont bold = windowFont();
        bold.setBold(true);
        w->setFont(bold);
    }
    if (c.flags & layout::GreyCaption)
        setColours(w, Background, &Grey);
    else if (c.flags & layout::OwnBack)
        setColours(w, Background);
}

// Each option array is a group of its own. Exclusive groups also keep a
// selected button on when it is selected again.
void QtWindow::groupOptions() {
    const layout::Window& form = m_form;
    QHash<QString, QButtonGroup*> groups;
    for (const layout::Control& c : form) {
        if (c.kind != layout::Kind::Option)
            continue;
        const QString name = QString::fromUtf8(c.name);
        const QString array = toQt(layout::optionGroup(fromQt(name)));
        QButtonGroup*& g = groups[array];
        if (!g) {
            g = new QButtonGroup(this);
            g->setExclusive(true);
            connect(g, &QButtonGroup::buttonToggled, this, [this] { updateFocusStops(); });
            m_groups.push_back(g);
        }
        auto* b = static_cast<QRadioButton*>(need(fromQt(name)));
        b->setAutoExclusive(false);
        g->addButton(b);
        b->installEventFilter(this);
    }
    for (const layout::Control& c : form)
        if (c.kind == layout::Kind::Option && (c.flags & layout::Checked))
            static_cast<QRadioButton*>(need(text::fromLatin1(c.name)))->setChecked(true);
}

QPlainTextEdit* QtWindow::notes() const {
    if (m_notes)
        return m_notes;
    auto* self = const_cast<QtWindow*>(this);
    auto* notes = new QPlainTextEdit(self);
    const layout::Place& at = m_notesRow->place;
    notes->setObjectName(QString::fromUtf8(m_notesRow->name));
    notes->setGeometry(twips(at.left, at.top, at.width, at.height));
    notes->setToolTip(QString::fromUtf8(m_notesRow->tooltip));
    notes->setReadOnly(true);
    notes->setFrameShape(QFrame::NoFrame);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    notes->setFocusPolicy(Qt::ClickFocus);
    QPalette p = notes->palette();
    p.setColor(QPalette::Base, Background);
    p.setColor(QPalette::Text, NotesText);
    notes->setPalette(p);
    notes->setPlainText(displayText(toQt(m_infoText)));
    // Its place in the Tab order (index 10): no stop, but Tab goes on from there.
    QWidget::setTabOrder(m_notesBefore, notes);
    QWidget::setTabOrder(notes, m_notesAfter);
    m_notes = notes;
    slot(u"info")->widget = notes;
    self->m_focusPolicy.insert(notes, notes->focusPolicy());
    notes->setVisible(!m_notesHidden);
    self->updateFocusStops();
    return notes;
}

// Within an option group only the selected button is a Tab stop (a click
// still focuses any), and a control outside the window's visible width is
// none: Tab must not reach what the user cannot see.
void QtWindow::updateFocusStops() {
    const int visibleWidth = QWidget::width();
    for (auto it = m_focusPolicy.cbegin(); it != m_focusPolicy.cend(); ++it) {
        QWidget* w = it.key();
        Qt::FocusPolicy policy = it.value();
        if (auto* b = qobject_cast<QRadioButton*>(w))
            policy = b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus;
        if (policy != Qt::NoFocus && w->mapTo(this, QPoint(0, 0)).x() >= visibleWidth)
            policy = Qt::NoFocus;
        if (w->focusPolicy() != policy)
            w->setFocusPolicy(policy);
    }
}

// The arrow keys move between the buttons of one group and select the one
// they reach, as a click would; they never leave the group.
bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // The 0 the program writes into a field the user emptied stays
        // selected when he clicks into it, so that what he types replaces
        // it instead of landing before or after it ("0120").
        auto* e = qobject_cast<QLineEdit*>(watched);
        if (e && e->text() == QLatin1String("0") && !e->hasSelectedText())
            e->selectAll();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    int step = 0;
    if (key == Qt::Key_Right || key == Qt::Key_Down)
        step = 1;
    else if (key == Qt::Key_Left || key == Qt::Key_Up)
        step = -1;
    auto* button = qobject_cast<QRadioButton*>(watched);
    if (step == 0 || !button || !button->group())
        return QWidget::eventFilter(watched, event);
    // The buttons in the order they stand on screen.
    QList<QAbstractButton*> buttons = button->group()->buttons();
    std::sort(buttons.begin(), buttons.end(), [this](QAbstractButton* a, QAbstractButton* b) {
        const QPoint pa = a->mapTo(this, QPoint(0, 0)), pb = b->mapTo(this, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    const qsizetype n = buttons.size();
    const qsizetype at = buttons.indexOf(button);
    QAbstractButton* next = buttons[(at + step + n) % n];
    next->setFocus(Qt::TabFocusReason);
    if (!next->isChecked())
        next->click();
    return true;
}

// Each wired control's toolkit event raises its wire: a field's or the
// spinner's change, the list's choice of an entry, an option switched on, a
// button's click.
void QtWindow::wire() {
    for (const layout::Wire& w : m_wiring) {
        const layout::Wire* wire = &w;
        QWidget* target = need(text::fromLatin1(w.control));
        auto run = [wire] { layout::raise(*wire); };
        if (auto* e = qobject_cast<QLineEdit*>(target))
            connect(e, &QLineEdit::textChanged, this, run);
        else if (auto* lines = dynamic_cast<LinesField*>(target))
            connect(lines, &QPlainTextEdit::textChanged, this, run);
        else if (auto* s = qobject_cast<QScrollBar*>(target))
            connect(s, &QScrollBar::valueChanged, this, run);
        else if (auto* c = qobject_cast<QComboBox*>(target))
            connect(c, &QComboBox::currentIndexChanged, this, [wire](int index) {
                if (index >= 0)
                    layout::raise(*wire);
            });
        else if (auto* box = qobject_cast<QCheckBox*>(target))
            connect(box, &QCheckBox::toggled, this, run);
        else if (auto* o = qobject_cast<QRadioButton*>(target))
            connect(o, &QRadioButton::toggled, this, [wire](bool on) {
                if (on)
                    layout::raise(*wire);
            });
        else if (auto* b = qobject_cast<QPushButton*>(target))
            connect(b, &QPushButton::clicked, this, run);
    }
}

void QtWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_form.resizable())
        return;
    const int extraWidth =
        static_cast<int>(std::lround((QWidget::width() - px(m_form.clientWidth)) * TwipsPerPixel));
    const int extraHeight = static_cast<int>(
        std::lround((QWidget::height() - px(m_form.clientHeight)) * TwipsPerPixel));
    for (size_t i = 0; i < m_form.growthCount; ++i) {
        const layout::Control* row =
            layout::find(m_form, text::fromLatin1(m_form.growth[i].control));
        const layout::Place at =
            layout::placeIn(m_form, *row, std::max(extraWidth, 0), std::max(extraHeight, 0));
        need(text::fromLatin1(row->name))->setGeometry(twips(at.left, at.top, at.width, at.height));
    }
}

void QtWindow::closeEvent(QCloseEvent* event) {
    if (!m_form.hidesOnClose) {
        FormMain::Form_Unload();
    } else {
        m_reopenAt = frameGeometry().topLeft(); // where it reopens
        FormProfil::Schliessen();
    }
    event->accept(); // a second window is only hidden, and keeps its entries
}

QWidget* QtWindow::control(const QString& name) const {
    const Named* n = slot(fromQt(name));
    if (!n)
        return nullptr;
    return n->widget ? n->widget : notes();
}

void QtWindow::addName(const Text& name, QWidget* widget, Kind kind) {
    if (m_byName.size() <= name.size())
        m_byName.resize(name.size() + 1);
    m_byName[name.size()].push_back({name, widget, kind});
}

QtWindow::Named* QtWindow::slot(TextView name) const {
    if (name.size() >= m_byName.size())
        return nullptr;
    for (const Named& n : m_byName[name.size()])
        if (n.name == name)
            return const_cast<Named*>(&n);
    return nullptr;
}

const QtWindow::Named& QtWindow::entry(const Text& name) const {
    Named* found = slot(name);
    if (!found)
        err::raise(err::NoSuchControl);
    if (!found->widget)
        notes();
    return *found;
}

QWidget* QtWindow::need(const Text& name) const {
    return entry(name).widget;
}

QComboBox* QtWindow::list(const Text& name) const {
    auto* c = qobject_cast<QComboBox*>(need(name));
    if (!c)
        err::raise(err::NoSuchControl);
    return c;
}

QScrollBar* QtWindow::spinner(const Text& name) const {
    auto* s = qobject_cast<QScrollBar*>(need(name));
    if (!s)
        err::raise(err::NoSuchControl);
    return s;
}

Text QtWindow::text(const Text& name) const {
    const Named* n = slot(name);
    if (!n)
        err::raise(err::NoSuchControl);
    switch (n->kind) {
    case Kind::Field:
        if (const auto* lines = dynamic_cast<const LinesField*>(n->widget))
            return fromQt(lines->toPlainText());
        return fromQt(static_cast<QLineEdit*>(n->widget)->text());
    case Kind::Label:
        if (const auto* fitted = dynamic_cast<const FittedLabel*>(n->widget))
            return fromQt(fitted->whole());
        return fromQt(static_cast<QLabel*>(n->widget)->text());
    case Kind::Button:
    case Kind::Option:
        return fromQt(static_cast<QAbstractButton*>(n->widget)->text());
    case Kind::List: {
        auto* c = static_cast<QComboBox*>(n->widget);
        return c->currentIndex() < 0 ? Text() : fromQt(c->currentText());
    }
    case Kind::Notes:
        return m_infoText; // the box need not exist for that
    case Kind::Check:
        return fromQt(static_cast<QCheckBox*>(n->widget)->text());
    case Kind::Output:
        return fromQt(static_cast<QPlainTextEdit*>(n->widget)->toPlainText());
    case Kind::Spinner:
    case Kind::Picture:
    case Kind::Frame:
    case Kind::Line:
        break;
    }
    return Text();
}

// The columns after the widest cell of each, in the box's font.
void QtWindow::setTabStops(QPlainTextEdit* out, const Text& text) {
    const QFontMetrics metrics(out->font());
    if (m_cellWidths.size() > 4096 || m_cellFont != out->font()) { // new numbers pile up
        m_cellWidths.clear();
        m_cellFont = out->font();
    }
    const std::vector<int> stops = layout::tabStops(
        text,
        [&](TextView cell) {
            const QString key = toQt(cell);
            auto found = m_cellWidths.constFind(key);
            if (found == m_cellWidths.constEnd())
                found = m_cellWidths.insert(key, metrics.horizontalAdvance(key));
            return *found;
        },
        TabGap, 1 / TwipsPerPixel);
    QTextOption option = out->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (int stop : stops)
        tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    if (option.tabs() == tabs)
        return;
    option.setTabs(tabs);
    out->document()->setDefaultTextOption(option);
}

// Screen readers name each control that a label names by the label's
// caption (and a band field by its column's header after it), as the Win32
// edition does: the rows say which. The empty text names them all.
void QtWindow::nameControlsOf(const Text& label) {
    // A row's name against the label's, without making a text of it: the
    // message labels change on every keystroke and name nothing.
    auto is = [&](const char* name) {
        return name &&
               std::equal(label.begin(), label.end(), name, name + std::strlen(name),
                          [](char16_t a, char b) { return a == static_cast<unsigned char>(b); });
    };
    for (const layout::Control& c : m_form) {
        if (!c.namedBy.label || (!label.empty() && !is(c.namedBy.label) && !is(c.namedBy.column)))
            continue;
        const Text name = text::fromLatin1(c.name);
        const layout::Naming naming = layout::namingOf(m_form, name);
        const Named* n = slot(name);
        if (!n || !n->widget)
            continue;
        Text shown = layout::withoutKeyMark(text(text::fromLatin1(naming.label->name)));
        if (naming.column)
            shown += u" " + layout::withoutKeyMark(text(text::fromLatin1(naming.column->name)));
        n->widget->setAccessibleName(toQt(shown));
    }
}

void QtWindow::setText(const Text& name, const Text& text) {
    const Named& n = entry(name);
    switch (n.kind) {
    case Kind::Field: {
        if (auto* lines = dynamic_cast<LinesField*>(n.widget)) {
            if (lines->toPlainText() != toQt(text))
                lines->setPlainText(toQt(text)); // raises textChanged before it returns
            return;
        }
        auto* e = static_cast<QLineEdit*>(n.widget);
        // The same text changes nothing and raises no change event; skipping
        // it spares a text layout on every spinner follow-up.
        if (QStringView(e->text()) != toQtView(text)) {
            e->setText(toQt(text)); // raises textChanged before it returns
            // Written where the user types: the next key replaces it.
            if (focusWidget() == e)
                e->selectAll();
        }
        return;
    }
    case Kind::Label: {
        if (auto* fitted = dynamic_cast<FittedLabel*>(n.widget)) {
            if (QStringView(fitted->whole()) != toQtView(text)) {
                fitted->setWhole(toQt(text));
                nameControlsOf(name);
            }
            return;
        }
        auto* l = static_cast<QLabel*>(n.widget);
        if (QStringView(l->text()) != toQtView(text)) {
            l->setText(toQt(text));
            nameControlsOf(name);
        }
        return;
    }
    case Kind::Button:
    case Kind::Option:
        static_cast<QAbstractButton*>(n.widget)->setText(toQt(text));
        return;
    case Kind::Notes:
        m_infoText = text;
        static_cast<QPlainTextEdit*>(n.widget)->setPlainText(displayText(toQt(text)));
        return;
    case Kind::Check:
        static_cast<QCheckBox*>(n.widget)->setText(toQt(text));
        return;
    case Kind::Output: {
        auto* out = static_cast<ResultBox*>(n.widget);
        const QString shown = displayText(toQt(text));
        setTabStops(out, text);
        if (out->editLines(shown))
            return;
        if (out->toPlainText() != shown) {
            // A new text starts at the top; the reader keeps the place he
            // scrolled to while he types.
            const int down = out->verticalScrollBar()->value();
            const int across = out->horizontalScrollBar()->value();
            out->setPlainText(shown);
            out->keepGlyphs();
            out->verticalScrollBar()->setValue(down);
            out->horizontalScrollBar()->setValue(across);
        }
        return;
    }
    case Kind::List:
    case Kind::Spinner:
    case Kind::Picture:
    case Kind::Frame:
    case Kind::Line:
        break;
    }
    err::raise(err::InvalidPropertyValue);
}

Text QtWindow::toolTip(const Text& name) const {
    return fromQt(need(name)->toolTip());
}
void QtWindow::setToolTip(const Text& name, const Text& text) {
    need(name)->setToolTip(toQt(text));
}

bool QtWindow::isVisible(const Text& name) const {
    if (!m_notes && name == u"info")
        return !m_notesHidden;
    return !need(name)->isHidden();
}
void QtWindow::setVisible(const Text& name, bool visible) {
    if (!m_notes && name == u"info") {
        m_notesHidden = !visible;
        if (!visible)
            return; // hidden, it need not exist
    }
    need(name)->setVisible(visible);
}

bool QtWindow::isSelected(const Text& name) const {
    const Named& n = entry(name);
    if (n.kind != Kind::Option)
        err::raise(err::NoSuchControl);
    return static_cast<QRadioButton*>(n.widget)->isChecked();
}

void QtWindow::select(const Text& name) {
    auto* b = qobject_cast<QRadioButton*>(need(name));
    if (!b)
        err::raise(err::NoSuchControl);
    b->setChecked(true);
}

bool QtWindow::isEnabled(const Text& name) const {
    return need(name)->isEnabled();
}

void QtWindow::setEnabled(const Text& name, bool enabled) {
    need(name)->setEnabled(enabled);
}

bool QtWindow::isAlert(const Text& name) const {
    return need(name)->property("alert").toBool();
}

void QtWindow::setAlert(const Text& name, bool alert) {
    QWidget* w = need(name);
    if (w->property("alert").toBool() == alert)
        return; // each live round says it again
    w->setProperty("alert", alert);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText,
               alert ? colour(layout::AlertText) : QPalette().windowText().color());
    w->setPalette(p);
}

bool QtWindow::isReadOnly(const Text& name) const {
    auto* field = qobject_cast<QLineEdit*>(need(name));
    return field && field->isReadOnly();
}

void QtWindow::setReadOnly(const Text& name, bool readOnly) {
    auto* field = qobject_cast<QLineEdit*>(need(name));
    if (!field)
        err::raise(err::NoSuchControl);
    if (field->isReadOnly() == readOnly)
        return; // each live round says it again
    field->setReadOnly(readOnly);
    // In the window's grey, as Windows shows it: the pilot sees at a glance
    // which fields the simulator fills.
    QPalette palette = field->palette();
    palette.setBrush(QPalette::Base, readOnly ? palette.window() : QPalette().base());
    field->setPalette(palette);
}

bool QtWindow::isChecked(const Text& name) const {
    auto* box = qobject_cast<QCheckBox*>(need(name));
    if (!box)
        err::raise(err::NoSuchControl);
    return box->isChecked();
}

void QtWindow::setChecked(const Text& name, bool checked) {
    auto* box = qobject_cast<QCheckBox*>(need(name));
    if (!box)
        err::raise(err::NoSuchControl);
    box->setChecked(checked); // raises toggled when it changes, as a click does
}

void QtWindow::setPlot(const Text& name, const Plot& plot) {
    auto* view = dynamic_cast<PlotView*>(need(name));
    if (!view)
        err::raise(err::NoSuchControl);
    view->setPlot(plot);
}

int QtWindow::spinnerValue(const Text& name) const {
    return spinner(name)->value();
}

void QtWindow::setSpinnerValue(const Text& name, int value) {
    QScrollBar* s = spinner(name);
    // Qt would clamp silently; the program relies on the refusal.
    if (value < s->minimum() || value > s->maximum())
        err::raise(err::InvalidPropertyValue);
    s->setValue(value);
}

void QtWindow::listAdd(const Text& name, const Text& entry) {
    listAddAll(name, {TextView(entry)});
}

void QtWindow::listAddAll(const Text& name, const std::vector<TextView>& entries) {
    QComboBox* c = list(name);
    // Qt selects the first entry of an empty list by itself; the list
    // only changes its selection when the program or the user sets it.
    const QSignalBlocker blocker(c);
    const bool wasEmpty = c->count() == 0;
    static_cast<EntryList*>(c->model())->append(entries);
    if (wasEmpty)
        c->setCurrentIndex(-1);
}

int QtWindow::listCount(const Text& name) const {
    return list(name)->count();
}
Text QtWindow::listEntry(const Text& name, int index) const {
    return fromQt(list(name)->itemText(index));
}
int QtWindow::listIndex(const Text& name) const {
    return list(name)->currentIndex();
}

void QtWindow::setListIndex(const Text& name, int index) {
    QComboBox* c = list(name);
    if (index < -1 || index >= c->count())
        err::raise(err::InvalidPropertyValue);
    c->setCurrentIndex(index);
}

void QtWindow::setFocus(const Text& name) {
    QWidget* w = need(name);
    if (!QWidget::isVisible())
        err::raise(err::InvalidCall); // a hidden window cannot take the focus
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll(); // what the user types first replaces the field's text
}

Text QtWindow::focusName() const {
    QWidget* f = focusWidget();
    return f ? fromQt(f->objectName()) : Text();
}

void QtWindow::show() {
    // A window that was closed reopens where it was, not where the window
    // manager would place a new one.
    if (m_reopenAt && isHidden())
        move(*m_reopenAt);
    QWidget::show();
    raise();
    activateWindow();
}

void QtWindow::hide() {
    QWidget::hide();
}

bool QtWindow::isShown() const {
    return QWidget::isVisible();
}

double QtWindow::left() const {
    return x() * TwipsPerPixel;
}
double QtWindow::top() const {
    return y() * TwipsPerPixel;
}
double QtWindow::width() const {
    return QWidget::width() * TwipsPerPixel + FrameWidth;
}
double QtWindow::height() const {
    return QWidget::height() * TwipsPerPixel + FrameHeight;
}
void QtWindow::setLeft(double twips) {
    move(px(twips), y());
}
void QtWindow::setTop(double twips) {
    move(x(), px(twips));
}
void QtWindow::setWidth(double twips) {
    setFixedWidth(px(twips - FrameWidth));
    updateFocusStops();
}

namespace {

QIcon drawIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 32, 32), QColor(0x80, 0x00, 0x80));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x00, 0x20));
    for (QPoint c : {QPoint(3, 3), QPoint(28, 3), QPoint(3, 28), QPoint(28, 28)})
        p.drawEllipse(c, 2, 2);
    QPainterPath zigzag;
    zigzag.moveTo(5, 26);
    zigzag.lineTo(12, 19);
    zigzag.lineTo(15, 22);
    zigzag.lineTo(22, 12);
    zigzag.lineTo(24, 15);
    zigzag.lineTo(28, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x20, 0x00, 0x20), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(zigzag.translated(1.5, 1.5));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(zigzag);
    p.end();
    return QIcon(pixmap);
}

} // namespace

// Drawn once: the application and the window both carry it.
QIcon glidwerkIcon() {
    static const QIcon icon = drawIcon();
    return icon;
}
