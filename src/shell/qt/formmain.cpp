#include "shell/qt/formmain.h"

#include "calc/errors.h"
#include "shell/qt/qtext.h"
#include "ui/formmain_handlers.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

const QColor Background(0xE0, 0xE0, 0xE0);
const QColor Grey(0xC0, 0xC0, 0xC0);
const QColor NotesText(0x00, 0x00, 0x40);

// The border the layout counts around the client area: 45 left, right and
// bottom, 330 for the title bar and the top border.
constexpr double FrameWidth = 90;
constexpr double FrameHeight = 375;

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
    QFont font = uiFont(FormMainWindow::WindowFontPixels);
    font.setStretch(88);
    return font;
}

QString displayText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QFont FormMainWindow::windowFont() {
    return uiFont(WindowFontPixels);
}

namespace {

FormMainWindow::Kind kindOf(QWidget* w) {
    using Kind = FormMainWindow::Kind;
    if (qobject_cast<QLineEdit*>(w))
        return Kind::Field;
    if (qobject_cast<QLabel*>(w))
        return Kind::Label;
    if (qobject_cast<QRadioButton*>(w))
        return Kind::Option;
    if (qobject_cast<QAbstractButton*>(w))
        return Kind::Button;
    if (qobject_cast<QComboBox*>(w))
        return Kind::List;
    if (qobject_cast<QScrollBar*>(w))
        return Kind::Spinner;
    return Kind::Other;
}

} // namespace

FormMainWindow::FormMainWindow() {
    build();
    wire();
}

void FormMainWindow::build() {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Steig- und Sinkraten"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(glidwerkIcon());
    setColours(this, Background);
    setFont(uiFont(WindowFontPixels));
    setFixedSize(px(7965), px(3540));

    auto add = [this](QWidget* w, const char* name, QRect geometry, const char* tip = nullptr) {
        w->setObjectName(QString::fromUtf8(name));
        w->setGeometry(geometry);
        if (tip)
            w->setToolTip(QString::fromUtf8(tip));
        addName(fromQt(w->objectName()), w, kindOf(w));
        return w;
    };
    auto label = [&](QWidget* parent, const char* name, const char* caption, QRect g) {
        auto* l = new QLabel(QString::fromUtf8(caption), parent);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setAttribute(Qt::WA_TranslucentBackground);
        add(l, name, g);
        return l;
    };
    auto field = [&](const char* name, const char* initial, QRect g, const char* tip) {
        auto* e = new QLineEdit(QString::fromUtf8(initial), this);
        add(e, name, g, tip);
        return e;
    };
    auto* optionStyle = new OptionButtonStyle;
    optionStyle->setParent(this);
    auto option = [&](QWidget* parent, const char* name, const char* caption, QRect g,
                      const char* tip, bool captionLeft) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
        b->setStyle(optionStyle);
        if (captionLeft)
            b->setLayoutDirection(Qt::RightToLeft);
        add(b, name, g, tip);
        return b;
    };
    auto button = [&](const char* name, const char* caption, QRect g, const char* tip, int size) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        if (size > 0) // else the window's font
            b->setFont(uiFont(size));
        add(b, name, g, tip);
        return b;
    };

    // The calculator.
    QRadioButton* o10 =
        option(this, "Option1(0)", "&0", twips(45, 180, 375, 330), "Berechne Entfernung", true);
    QLabel* lDist = label(this, "LabelDistance", "&Entfernung in Nm:", twips(495, 225, 2040, 255));
    QLineEdit* dist = field("entfernung", "10", twips(2655, 180, 705, 375), "benötigte Entfernung");
    QRadioButton* o11 =
        option(this, "Option1(1)", "&1", twips(45, 810, 375, 330), "Berechne Höhe", true);
    QLabel* lHeight =
        label(this, "LabelHeightDifference", "&Höhendifferenz in ft:", twips(495, 810, 2040, 255));
    QLineEdit* height =
        field("hoehe", "3500", twips(2655, 765, 705, 375), "zu überwindende Höhendifferenz");
    QRadioButton* o12 = option(this, "Option1(2)", "&2", twips(45, 1395, 375, 330),
                               "Berechne Geschwindigkeit", true);
    QLabel* lSpeed =
        label(this, "LabelVelocityInKts", "&Geschwindigkeit in kts:", twips(495, 1395, 2040, 255));
    QLineEdit* speed =
        field("geschwindigkeit", "90", twips(2655, 1350, 705, 375), "Geschwindigkeit in Knoten");
    QRadioButton* o13 = option(this, "Option1(3)", "&3", twips(45, 1980, 375, 330),
                               "Berechne Sinkrate in ft/min", true);
    QLabel* lRate =
        label(this, "LabelRateInFtMin", "Steig-/Sink&rate in ft/min:", twips(495, 1980, 2130, 255));
    QLineEdit* rate =
        field("rate", "525", twips(2655, 1935, 705, 375), "Steig- bzw. Sinkrate in Fuss/Minute");
    for (QRadioButton* o : {o10, o11, o12, o13})
        setColours(o, Background, &Grey);

    auto* spin = new QScrollBar(Qt::Vertical, this);
    spin->setRange(-32767, 32767);
    spin->setSingleStep(1);
    spin->setPageStep(1);
    spin->setValue(10000);
    spin->setTracking(false); // a drag of the thumb changes the value once, at its end
    spin->setFocusPolicy(Qt::NoFocus);
    add(spin, "VScrollRate", twips(3375, 1935, 150, 330));

    // The rows of the angle and the time hold no field: their labels have no
    // buddy, so an access key in their caption leads nowhere.
    label(this, "LabelAngelInDegrees", "Flugwinkel in Grad:", twips(495, 2700, 2130, 255));
    QLabel* angle = label(this, "rate_grad", "3,3 °", twips(2700, 2700, 555, 285));
    angle->setToolTip(QStringLiteral("Flugwinkel"));
    angle->setFont(resultFont());
    label(this, "LabelTime", "Zeitdauer in h:min:", twips(495, 3060, 2130, 255));
    QLabel* time = label(this, "dauer", "00:07", twips(2700, 3060, 555, 285));
    time->setToolTip(QStringLiteral("benötigte Zeitdauer"));
    time->setFont(resultFont());
    QPushButton* more = button("pbMore", ">", twips(3285, 2745, 240, 510),
                               "blendet Flugzeug-Infos ein oder aus", 16);

    // The aircraft panel.
    QLabel* lPlane = label(this, "LabelPlane", "&Flugzeug:", twips(3825, 225, 915, 255));
    auto* planes = new QComboBox(this);
    planes->setEditable(false);
    add(planes, "flugzeug", twips(4815, 180, 2805, 360),
        "lädt Flugzeug-bezogene Werte und Informationen");
    QPushButton* setDefault =
        button("pbDefault", "√", twips(7605, 180, 240, 330), "Set Default", 16);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::NoFrame);
    setColours(frame, Background);
    add(frame, "Frame1", twips(3825, 585, 4110, 285));
    QRadioButton* departure =
        option(frame, "Option2(1)", "&Departure", twips(1080, 45, 1230, 240), nullptr, true);
    label(frame, "Label1", "/", twips(2430, 0, 150, 240));
    QRadioButton* approach =
        option(frame, "Option2(0)", "&Approach", twips(2610, 45, 1500, 240), nullptr, false);
    setColours(departure, Background);
    setColours(approach, Background);
    departure->setChecked(true);

    QPushButton* ini = button("pbIni", "ini", twips(3825, 630, 285, 285), "Ini-File", 0);
    QPushButton* copyright =
        button("pbCopyright", "©", twips(4140, 630, 285, 285), "Copyright", 16);
    setColours(copyright, Background);
    QPushButton* help = button("pbInfo", "?", twips(4455, 630, 285, 285), "Information", 16);

    // The notes box "info" is made when it is first shown or written (see
    // notes()): a window that starts narrow never needs it.
    addName(u"info", nullptr, Kind::Notes);
    m_notesBefore = approach;
    m_notesAfter = o10;

    // The two lines.
    auto line = [&](const char* name, QRect g) {
        auto* l = new QFrame(this);
        setColours(l, Grey);
        add(l, name, g);
    };
    line("Line2", QRect(px(45), px(2520), px(3555 - 45), 1));
    line("Line1", QRect(px(3645), px(45), 1, px(3465 - 45)));

    // Access keys of the labels lead into the control of their row.
    lDist->setBuddy(dist);
    lHeight->setBuddy(height);
    lSpeed->setBuddy(speed);
    lRate->setBuddy(rate);
    lPlane->setBuddy(planes);

    // Each option array is a group of its own. Exclusive groups also keep a
    // selected button on when it is selected again.
    auto group = [this](std::initializer_list<QRadioButton*> buttons) {
        auto* g = new QButtonGroup(this);
        g->setExclusive(true);
        for (QRadioButton* b : buttons) {
            b->setAutoExclusive(false);
            g->addButton(b);
            b->installEventFilter(this);
        }
        connect(g, &QButtonGroup::buttonToggled, this, [this] { updateFocusStops(); });
        m_groups.push_back(g);
    };
    group({o10, o11, o12, o13});
    group({departure, approach});

    // Tab order by the layout's tab indexes; info (10) is no stop but Tab
    // from it goes on from its place.
    QWidget* order[] = {height,    speed,    rate, more, planes, ini, copyright, help,
                        departure, approach, o10,  o11,  o12,    o13, dist,      setDefault};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    for (const auto& sameLength : m_byName)
        for (const Named& n : sameLength)
            if (n.widget)
                m_focusPolicy.insert(n.widget, n.widget->focusPolicy());
    updateFocusStops();
}

QPlainTextEdit* FormMainWindow::notes() const {
    if (m_notes)
        return m_notes;
    auto* self = const_cast<FormMainWindow*>(this);
    auto* notes = new QPlainTextEdit(self);
    notes->setObjectName(QStringLiteral("info"));
    notes->setGeometry(twips(3825, 1080, 4020, 2445));
    notes->setToolTip(QStringLiteral("Informationen"));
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
void FormMainWindow::updateFocusStops() {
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
bool FormMainWindow::eventFilter(QObject* watched, QEvent* event) {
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

void FormMainWindow::wire() {
    auto edit = [this](const char* name) {
        return static_cast<QLineEdit*>(need(text::fromLatin1(name)));
    };
    auto push = [this](const char* name) {
        return static_cast<QPushButton*>(need(text::fromLatin1(name)));
    };
    connect(edit("entfernung"), &QLineEdit::textChanged, this, &FormMain::entfernung_Change);
    connect(edit("hoehe"), &QLineEdit::textChanged, this, &FormMain::hoehe_Change);
    connect(edit("geschwindigkeit"), &QLineEdit::textChanged, this,
            &FormMain::geschwindigkeit_Change);
    connect(edit("rate"), &QLineEdit::textChanged, this, &FormMain::rate_Change);
    connect(spinner(u"VScrollRate"), &QScrollBar::valueChanged, this,
            &FormMain::VScrollRate_Change);
    connect(list(u"flugzeug"), &QComboBox::currentIndexChanged, this, [](int index) {
        if (index >= 0)
            FormMain::flugzeug_Click();
    });
    for (int16_t i = 0; i < 2; ++i) {
        auto* b = static_cast<QRadioButton*>(need(i == 0 ? u"Option2(0)" : u"Option2(1)"));
        connect(b, &QRadioButton::toggled, this, [i](bool on) {
            if (on)
                FormMain::Option2_Click(i);
        });
    }
    connect(push("pbDefault"), &QPushButton::clicked, this, &FormMain::pbDefault_Click);
    connect(push("pbMore"), &QPushButton::clicked, this, &FormMain::pbMore_Click);
    connect(push("pbIni"), &QPushButton::clicked, this, &FormMain::pbIni_Click);
    connect(push("pbCopyright"), &QPushButton::clicked, this, &FormMain::pbCopyright_Click);
    connect(push("pbInfo"), &QPushButton::clicked, this, &FormMain::pbInfo_Click);
}

void FormMainWindow::closeEvent(QCloseEvent* event) {
    FormMain::Form_Unload();
    event->accept();
}

QWidget* FormMainWindow::control(const QString& name) const {
    const Named* n = slot(fromQt(name));
    if (!n)
        return nullptr;
    return n->widget ? n->widget : notes();
}

void FormMainWindow::addName(const Text& name, QWidget* widget, Kind kind) {
    if (m_byName.size() <= name.size())
        m_byName.resize(name.size() + 1);
    m_byName[name.size()].push_back({name, widget, kind});
}

FormMainWindow::Named* FormMainWindow::slot(TextView name) const {
    if (name.size() >= m_byName.size())
        return nullptr;
    for (const Named& n : m_byName[name.size()])
        if (n.name == name)
            return const_cast<Named*>(&n);
    return nullptr;
}

const FormMainWindow::Named& FormMainWindow::entry(const Text& name) const {
    Named* found = slot(name);
    if (!found)
        err::raise(err::NoSuchControl);
    if (!found->widget)
        notes();
    return *found;
}

QWidget* FormMainWindow::need(const Text& name) const {
    return entry(name).widget;
}

QComboBox* FormMainWindow::list(const Text& name) const {
    auto* c = qobject_cast<QComboBox*>(need(name));
    if (!c)
        err::raise(err::NoSuchControl);
    return c;
}

QScrollBar* FormMainWindow::spinner(const Text& name) const {
    auto* s = qobject_cast<QScrollBar*>(need(name));
    if (!s)
        err::raise(err::NoSuchControl);
    return s;
}

Text FormMainWindow::text(const Text& name) const {
    const Named* n = slot(name);
    if (!n)
        err::raise(err::NoSuchControl);
    switch (n->kind) {
    case Kind::Field:
        return fromQt(static_cast<QLineEdit*>(n->widget)->text());
    case Kind::Label:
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
    case Kind::Spinner:
    case Kind::Other:
        break;
    }
    return Text();
}

void FormMainWindow::setText(const Text& name, const Text& text) {
    const Named& n = entry(name);
    switch (n.kind) {
    case Kind::Field: {
        auto* e = static_cast<QLineEdit*>(n.widget);
        // The same text changes nothing and raises no change event; skipping
        // it spares a text layout on every spinner follow-up.
        if (QStringView(e->text()) != toQtView(text))
            e->setText(toQt(text)); // raises textChanged before it returns
        return;
    }
    case Kind::Label: {
        auto* l = static_cast<QLabel*>(n.widget);
        if (QStringView(l->text()) != toQtView(text))
            l->setText(toQt(text));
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
    case Kind::List:
    case Kind::Spinner:
    case Kind::Other:
        break;
    }
    err::raise(err::InvalidPropertyValue);
}

Text FormMainWindow::toolTip(const Text& name) const {
    return fromQt(need(name)->toolTip());
}
void FormMainWindow::setToolTip(const Text& name, const Text& text) {
    need(name)->setToolTip(toQt(text));
}

bool FormMainWindow::isVisible(const Text& name) const {
    if (!m_notes && name == u"info")
        return !m_notesHidden;
    return !need(name)->isHidden();
}
void FormMainWindow::setVisible(const Text& name, bool visible) {
    if (!m_notes && name == u"info") {
        m_notesHidden = !visible;
        if (!visible)
            return; // hidden, it need not exist
    }
    need(name)->setVisible(visible);
}

bool FormMainWindow::isSelected(const Text& name) const {
    const Named& n = entry(name);
    if (n.kind != Kind::Option)
        err::raise(err::NoSuchControl);
    return static_cast<QRadioButton*>(n.widget)->isChecked();
}

void FormMainWindow::select(const Text& name) {
    auto* b = qobject_cast<QRadioButton*>(need(name));
    if (!b)
        err::raise(err::NoSuchControl);
    b->setChecked(true);
}

int FormMainWindow::spinnerValue(const Text& name) const {
    return spinner(name)->value();
}

void FormMainWindow::setSpinnerValue(const Text& name, int value) {
    QScrollBar* s = spinner(name);
    // Qt would clamp silently; the program relies on the refusal.
    if (value < s->minimum() || value > s->maximum())
        err::raise(err::InvalidPropertyValue);
    s->setValue(value);
}

void FormMainWindow::listAdd(const Text& name, const Text& entry) {
    QComboBox* c = list(name);
    const bool wasEmpty = c->count() == 0;
    {
        // Qt selects the first entry of an empty list by itself; the list
        // only changes its selection when the program or the user sets it.
        const QSignalBlocker blocker(c);
        c->addItem(toQt(entry));
        if (wasEmpty)
            c->setCurrentIndex(-1);
    }
}

int FormMainWindow::listCount(const Text& name) const {
    return list(name)->count();
}
Text FormMainWindow::listEntry(const Text& name, int index) const {
    return fromQt(list(name)->itemText(index));
}
int FormMainWindow::listIndex(const Text& name) const {
    return list(name)->currentIndex();
}

void FormMainWindow::setListIndex(const Text& name, int index) {
    QComboBox* c = list(name);
    if (index < -1 || index >= c->count())
        err::raise(err::InvalidPropertyValue);
    c->setCurrentIndex(index);
}

void FormMainWindow::setFocus(const Text& name) {
    QWidget* w = need(name);
    if (!QWidget::isVisible())
        err::raise(err::InvalidCall); // a hidden window cannot take the focus
    w->setFocus(Qt::OtherFocusReason);
}

Text FormMainWindow::focusName() const {
    QWidget* f = focusWidget();
    return f ? fromQt(f->objectName()) : Text();
}

void FormMainWindow::show() {
    QWidget::show();
    activateWindow();
}

bool FormMainWindow::isShown() const {
    return QWidget::isVisible();
}

double FormMainWindow::left() const {
    return x() * TwipsPerPixel;
}
double FormMainWindow::top() const {
    return y() * TwipsPerPixel;
}
double FormMainWindow::width() const {
    return QWidget::width() * TwipsPerPixel + FrameWidth;
}
double FormMainWindow::height() const {
    return QWidget::height() * TwipsPerPixel + FrameHeight;
}
void FormMainWindow::setLeft(double twips) {
    move(px(twips), y());
}
void FormMainWindow::setTop(double twips) {
    move(x(), px(twips));
}
void FormMainWindow::setWidth(double twips) {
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
