#include "ui/layout.h"

#include "ui/formmain_handlers.h"

#include <iterator>

namespace layout {

namespace {

constexpr unsigned None = 0;

// FormMain in Tab order. A label stands right before the control its access
// key leads to: the dialog manager goes to the next stop after a label, and
// the rows of the angle and the time hold no field. The frame comes last,
// beneath the controls it holds.
const Control FormMainControls[] = {
    {"LabelHeightDifference",
     Kind::Label,
     "&Höhendifferenz in ft:",
     nullptr,
     {495, 810, 2040, 255},
     Font::Window,
     None,
     nullptr,
     "hoehe"},
    {"hoehe",
     Kind::Field,
     "3500",
     "zu überwindende Höhendifferenz",
     {2655, 765, 705, 375},
     Font::Window,
     GroupStart,
     nullptr,
     nullptr},
    {"LabelVelocityInKts",
     Kind::Label,
     "&Geschwindigkeit in kts:",
     nullptr,
     {495, 1395, 2040, 255},
     Font::Window,
     None,
     nullptr,
     "geschwindigkeit"},
    {"geschwindigkeit",
     Kind::Field,
     "90",
     "Geschwindigkeit in Knoten",
     {2655, 1350, 705, 375},
     Font::Window,
     None,
     nullptr,
     nullptr},
    {"LabelRateInFtMin",
     Kind::Label,
     "Steig-/Sink&rate in ft/min:",
     nullptr,
     {495, 1980, 2130, 255},
     Font::Window,
     None,
     nullptr,
     "rate"},
    {"rate",
     Kind::Field,
     "525",
     "Steig- bzw. Sinkrate in Fuss/Minute",
     {2655, 1935, 705, 375},
     Font::Window,
     None,
     nullptr,
     nullptr},
    {"VScrollRate",
     Kind::Spinner,
     "",
     nullptr,
     {3375, 1935, 150, 330},
     Font::Window,
     None,
     nullptr,
     nullptr},
    {"pbMore",
     Kind::Button,
     ">",
     "blendet Flugzeug-Infos ein oder aus",
     {3285, 2745, 240, 510},
     Font::Symbol,
     None,
     nullptr,
     nullptr},
    {"LabelPlane",
     Kind::Label,
     "&Flugzeug:",
     nullptr,
     {3825, 225, 915, 255},
     Font::Window,
     None,
     nullptr,
     "flugzeug"},
    {"flugzeug",
     Kind::List,
     "",
     "lädt Flugzeug-bezogene Werte und Informationen",
     {4815, 180, 2805, 360},
     Font::Window,
     None,
     nullptr,
     nullptr},
    {"pbIni",
     Kind::Button,
     "ini",
     "Ini-File",
     {3825, 630, 285, 285},
     Font::Window,
     None,
     nullptr,
     nullptr},
    {"pbCopyright",
     Kind::Button,
     "©",
     "Copyright",
     {4140, 630, 285, 285},
     Font::Symbol,
     OwnBack,
     nullptr,
     nullptr},
    {"pbInfo",
     Kind::Button,
     "?",
     "Information",
     {4455, 630, 285, 285},
     Font::Symbol,
     None,
     nullptr,
     nullptr},
    {"Option2(1)",
     Kind::Option,
     "&Departure",
     nullptr,
     {4905, 630, 1230, 240},
     Font::Window,
     GroupStart | CaptionLeft | AlignRight | OwnBack,
     "Frame1",
     nullptr},
    {"Option2(0)",
     Kind::Option,
     "&Approach",
     nullptr,
     {6435, 630, 1500, 240},
     Font::Window,
     OwnBack,
     "Frame1",
     nullptr},
    {"Label1",
     Kind::Label,
     "/",
     nullptr,
     {6255, 585, 150, 240},
     Font::Window,
     GroupStart,
     "Frame1",
     nullptr},
    {"info",
     Kind::Notes,
     "",
     "Informationen",
     {3825, 1080, 4020, 2445},
     Font::Window,
     GroupStart,
     nullptr,
     nullptr},
    {"Option1(0)",
     Kind::Option,
     "&0",
     "Berechne Entfernung",
     {45, 180, 375, 330},
     Font::Window,
     GroupStart | CaptionLeft | GreyCaption | OwnBack,
     nullptr,
     nullptr},
    {"Option1(1)",
     Kind::Option,
     "&1",
     "Berechne Höhe",
     {45, 810, 375, 330},
     Font::Window,
     CaptionLeft | GreyCaption | OwnBack,
     nullptr,
     nullptr},
    {"Option1(2)",
     Kind::Option,
     "&2",
     "Berechne Geschwindigkeit",
     {45, 1395, 375, 330},
     Font::Window,
     CaptionLeft | GreyCaption | OwnBack,
     nullptr,
     nullptr},
    {"Option1(3)",
     Kind::Option,
     "&3",
     "Berechne Sinkrate in ft/min",
     {45, 1980, 375, 330},
     Font::Window,
     CaptionLeft | GreyCaption | OwnBack,
     nullptr,
     nullptr},
    {"LabelDistance",
     Kind::Label,
     "&Entfernung in Nm:",
     nullptr,
     {495, 225, 2040, 255},
     Font::Window,
     GroupStart,
     nullptr,
     "entfernung"},
    {"entfernung",
     Kind::Field,
     "10",
     "benötigte Entfernung",
     {2655, 180, 705, 375},
     Font::Window,
     None,
     nullptr,
     nullptr},
    {"pbDefault",
     Kind::Button,
     "√",
     "Set Default",
     {7605, 180, 240, 330},
     Font::Symbol,
     None,
     nullptr,
     nullptr},
    {"LabelAngelInDegrees",
     Kind::Label,
     "Flugwinkel in Grad:",
     nullptr,
     {495, 2700, 2130, 255},
     Font::Window,
     NoKeyTarget,
     nullptr,
     nullptr},
    {"rate_grad",
     Kind::Label,
     "3,3 °",
     "Flugwinkel",
     {2700, 2700, 555, 285},
     Font::Result,
     None,
     nullptr,
     nullptr},
    {"LabelTime",
     Kind::Label,
     "Zeitdauer in h:min:",
     nullptr,
     {495, 3060, 2130, 255},
     Font::Window,
     NoKeyTarget,
     nullptr,
     nullptr},
    {"dauer",
     Kind::Label,
     "00:07",
     "benötigte Zeitdauer",
     {2700, 3060, 555, 285},
     Font::Result,
     None,
     nullptr,
     nullptr},
    {"Line2", Kind::Line, "", nullptr, {45, 2520, 3510, 15}, Font::Window, None, nullptr, nullptr},
    {"Line1", Kind::Line, "", nullptr, {3645, 45, 15, 3420}, Font::Window, None, nullptr, nullptr},
    {"Frame1",
     Kind::Frame,
     "",
     nullptr,
     {3825, 585, 4110, 285},
     Font::Window,
     OwnBack,
     nullptr,
     nullptr},
};

const Window FormMainWindow{"FormMain", "Steig- und Sinkraten", 7965,
                            3540,       FormMainControls,       std::size(FormMainControls)};

const Wire FormMainWires[] = {
    {"entfernung", FormMain::entfernung_Change},
    {"hoehe", FormMain::hoehe_Change},
    {"geschwindigkeit", FormMain::geschwindigkeit_Change},
    {"rate", FormMain::rate_Change},
    {"VScrollRate", FormMain::VScrollRate_Change},
    {"flugzeug", FormMain::flugzeug_Click},
    {"Option2(0)", [] { FormMain::Option2_Click(0); }},
    {"Option2(1)", [] { FormMain::Option2_Click(1); }},
    {"pbDefault", FormMain::pbDefault_Click},
    {"pbMore", FormMain::pbMore_Click},
    {"pbIni", FormMain::pbIni_Click},
    {"pbCopyright", FormMain::pbCopyright_Click},
    {"pbInfo", FormMain::pbInfo_Click},
};

const Wiring FormMainWiring{FormMainWires, std::size(FormMainWires)};

EventSink g_sink = nullptr;

// A row's name against a text, without making a text of the name.
bool sameName(const char* name, TextView text) {
    size_t i = 0;
    for (; name[i] != '\0'; ++i)
        if (i >= text.size() || text[i] != static_cast<unsigned char>(name[i]))
            return false;
    return i == text.size();
}

} // namespace

const Window& formMain() {
    return FormMainWindow;
}

const Wiring& formMainWiring() {
    return FormMainWiring;
}

const Control* find(const Window& window, TextView name) {
    for (const Control& c : window)
        if (sameName(c.name, name))
            return &c;
    return nullptr;
}

const Wire* wireOf(const Wiring& wiring, TextView control) {
    for (const Wire& w : wiring)
        if (sameName(w.control, control))
            return &w;
    return nullptr;
}

void raise(const Wire& wire) {
    if (g_sink)
        g_sink(wire);
    else
        wire.handler();
}

void setEventSink(EventSink sink) {
    g_sink = sink;
}

bool isTabStop(Kind kind) {
    switch (kind) {
    case Kind::Field:
    case Kind::Button:
    case Kind::Option:
    case Kind::List:
        return true;
    default:
        return false;
    }
}

} // namespace layout
