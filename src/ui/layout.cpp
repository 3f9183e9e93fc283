/*
 * Holds the controls of the main window and the profile window as constant tables and answers
 * questions about them by control name. The rows give places, texts, settings keys and label
 * links; separate wirings tie a control's name to its handler. wireOf turns a name into the Wire
 * that raise takes, and raise calls the handler or hands the wire to the sink. placeIn and
 * tabStops work out positions from the designed values for an enlarged window and for tabbed text.
 * The derived lists are built once on first use, so g_sink is the one state that changes
 * afterwards.
 */
#include "ui/layout.h"

#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

namespace layout {

namespace {

constexpr unsigned None = 0;

// A place given in pixels at 96 DPI, for the window laid out after the
// designed one.
constexpr Place px(int left, int top, int width, int height) {
    // A twip is 1/1440 inch, so a pixel at 96 DPI is 15 twips. px(8, 11, 60, 17) gives {120, 165,
    // 900, 255}, the unit the main window's rows are written in, so both tables can go through the
    // same code.
    return {left * 15, top * 15, width * 15, height * 15};
}

const Font W = Font::Window;

// clang-format off

// FormMain in Tab order. A label stands right before the control its access
// key leads to: the dialog manager goes to the next stop after a label, and
// the rows of the angle and the time hold no field. The frame comes last,
// beneath the controls it holds.
const Control FormMainControls[] = {
    {"LabelHeightDifference", Kind::Label, "&Höhendifferenz in ft:", nullptr, {495, 810, 2040, 255}, W, None, nullptr, "hoehe", {"LabelHeightDifference", nullptr}, {nullptr, nullptr}},
    {"hoehe", Kind::Field, "3500", "zu überwindende Höhendifferenz", {2655, 765, 705, 375}, W, GroupStart, nullptr, nullptr, {nullptr, "TooltipHeightDifference"}, {"LabelHeightDifference", nullptr}},
    {"LabelVelocityInKts", Kind::Label, "&Geschwindigkeit in kts:", nullptr, {495, 1395, 2040, 255}, W, None, nullptr, "geschwindigkeit", {"LabelVelocityInKts", nullptr}, {nullptr, nullptr}},
    {"geschwindigkeit", Kind::Field, "90", "Geschwindigkeit in Knoten", {2655, 1350, 705, 375}, W, None, nullptr, nullptr, {nullptr, "TooltipVelocityInKts"}, {"LabelVelocityInKts", nullptr}},
    {"LabelRateInFtMin", Kind::Label, "Steig-/Sink&rate in ft/min:", nullptr, {495, 1980, 2130, 255}, W, None, nullptr, "rate", {"LabelRateInFtMin", nullptr}, {nullptr, nullptr}},
    {"rate", Kind::Field, "525", "Steig- bzw. Sinkrate in Fuss/Minute", {2655, 1935, 705, 375}, W, None, nullptr, nullptr, {nullptr, "TooltipRateInFtMin"}, {"LabelRateInFtMin", nullptr}},
    {"VScrollRate", Kind::Spinner, "", nullptr, {3375, 1935, 150, 330}, W, None, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"pbMore", Kind::Button, ">", "blendet Flugzeug-Infos ein oder aus", {3285, 2745, 240, 510}, Font::Symbol, None, nullptr, nullptr, {nullptr, "TooltipButtonShowMore"}, {nullptr, nullptr}},
    {"LabelPlane", Kind::Label, "&Flugzeug:", nullptr, {3825, 225, 915, 255}, W, None, nullptr, "flugzeug", {"LabelPlane", nullptr}, {nullptr, nullptr}},
    {"flugzeug", Kind::List, "", "lädt Flugzeug-bezogene Werte und Informationen", {4815, 180, 2805, 360}, W, None, nullptr, nullptr, {nullptr, "TooltipPlane"}, {"LabelPlane", nullptr}},
    {"pbIni", Kind::Button, "ini", "Ini-File", {3825, 630, 285, 285}, W, None, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"pbCopyright", Kind::Button, "©", "Copyright", {4140, 630, 285, 285}, Font::Symbol, OwnBack, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"pbInfo", Kind::Button, "?", "Information", {4455, 630, 285, 285}, Font::Symbol, None, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"Option2(1)", Kind::Option, "&Departure", nullptr, {4905, 630, 1230, 240}, W, GroupStart | CaptionLeft | AlignRight | OwnBack | Checked, "Frame1", nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"Option2(0)", Kind::Option, "&Approach", nullptr, {6435, 630, 1500, 240}, W, OwnBack, "Frame1", nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"Label1", Kind::Label, "/", nullptr, {6255, 585, 150, 240}, W, GroupStart, "Frame1", nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"info", Kind::Notes, "", "Informationen", {3825, 1080, 4020, 2445}, W, GroupStart, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"Option1(0)", Kind::Option, "&0", "Berechne Entfernung", {45, 180, 375, 330}, W, GroupStart | CaptionLeft | GreyCaption | OwnBack, nullptr, nullptr, {nullptr, "TooltipOptionDistance"}, {nullptr, nullptr}},
    {"Option1(1)", Kind::Option, "&1", "Berechne Höhe", {45, 810, 375, 330}, W, CaptionLeft | GreyCaption | OwnBack, nullptr, nullptr, {nullptr, "TooltipOptionHeightDifference"}, {nullptr, nullptr}},
    {"Option1(2)", Kind::Option, "&2", "Berechne Geschwindigkeit", {45, 1395, 375, 330}, W, CaptionLeft | GreyCaption | OwnBack, nullptr, nullptr, {nullptr, "TooltipOptionVelocityInKts"}, {nullptr, nullptr}},
    {"Option1(3)", Kind::Option, "&3", "Berechne Sinkrate in ft/min", {45, 1980, 375, 330}, W, CaptionLeft | GreyCaption | OwnBack, nullptr, nullptr, {nullptr, "TooltipOptionRateInFtMin"}, {nullptr, nullptr}},
    {"LabelDistance", Kind::Label, "&Entfernung in Nm:", nullptr, {495, 225, 2040, 255}, W, GroupStart, nullptr, "entfernung", {"LabelDistance", nullptr}, {nullptr, nullptr}},
    {"entfernung", Kind::Field, "10", "benötigte Entfernung", {2655, 180, 705, 375}, W, None, nullptr, nullptr, {nullptr, "TooltipDistance"}, {"LabelDistance", nullptr}},
    {"pbDefault", Kind::Button, "√", "Set Default", {7605, 180, 240, 330}, Font::Symbol, None, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"LabelAngelInDegrees", Kind::Label, "Flugwinkel in Grad:", nullptr, {495, 2700, 2130, 255}, W, NoKeyTarget, nullptr, nullptr, {"LabelAngelInDegrees", nullptr}, {nullptr, nullptr}},
    {"rate_grad", Kind::Label, "3,3 °", "Flugwinkel", {2700, 2700, 555, 285}, Font::Result, None, nullptr, nullptr, {nullptr, "TooltipAngelInDegrees"}, {nullptr, nullptr}},
    {"LabelTime", Kind::Label, "Zeitdauer in h:min:", nullptr, {495, 3060, 2130, 255}, W, NoKeyTarget, nullptr, nullptr, {"LabelTime", nullptr}, {nullptr, nullptr}},
    {"dauer", Kind::Label, "00:07", "benötigte Zeitdauer", {2700, 3060, 555, 285}, Font::Result, None, nullptr, nullptr, {nullptr, "TooltipTime"}, {nullptr, nullptr}},
    {"Line2", Kind::Line, "", nullptr, {45, 2520, 3510, 15}, W, None, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"Line1", Kind::Line, "", nullptr, {3645, 45, 15, 3420}, W, None, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"Frame1", Kind::Frame, "", nullptr, {3825, 585, 4110, 285}, W, OwnBack, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    // Added to the designed window: a free spot below the option buttons,
    // the last Tab stop; nothing else moves.
    {"pbProfil", Kind::Button, "&P", "Sink- und Steigflugprofil", {45, 2745, 330, 510}, Font::Symbol, None, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
};

// FormProfil in Tab order, laid out in pixels at 96 DPI: the inputs on the
// left, a band's three fields in the columns oben, Mitte, unten; the result
// and the picture on the right. The label names are the settings keys of
// their captions.
const Control FormProfilControls[] = {
    {"LabelProfileUnknown", Kind::Label, "Gesucht:", nullptr, px(8, 11, 60, 17), W, NoKeyTarget, nullptr, nullptr, {"LabelProfileUnknown", nullptr}, {nullptr, nullptr}},
    {"Option3(0)", Kind::Option, "&Entfernung", "Berechne die Entfernung bis TOD/TOC aus den Raten der Bänder", px(70, 8, 86, 21), W, GroupStart | Checked, nullptr, nullptr, {"LabelProfileUnknownDistance", "TooltipProfileUnknownDistance"}, {nullptr, nullptr}},
    {"Option3(1)", Kind::Option, "R&ate", "Berechne die gemeinsame Rate für die gegebene Entfernung", px(158, 8, 54, 21), W, None, nullptr, nullptr, {"LabelProfileUnknownRate", "TooltipProfileUnknownRate"}, {nullptr, nullptr}},
    {"Option3(2)", Kind::Option, "Win&kel", "Berechne den gemeinsamen Winkel für die gegebene Entfernung", px(214, 8, 70, 21), W, None, nullptr, nullptr, {"LabelProfileUnknownAngle", "TooltipProfileUnknownAngle"}, {nullptr, nullptr}},
    {"LabelProfileStart", Kind::Label, "&Starthöhe ft:", nullptr, px(8, 37, 168, 17), W, GroupStart, nullptr, "p_start", {"LabelProfileStart", nullptr}, {nullptr, nullptr}},
    {"p_start", Kind::Field, "", "Reiseflughöhe (Sinkflug) oder Abflughöhe (Steigflug)", px(180, 34, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileStart"}, {"LabelProfileStart", nullptr}},
    {"LabelProfileTarget", Kind::Label, "&Zielhöhe ft:", nullptr, px(8, 63, 168, 17), W, None, nullptr, "p_ziel", {"LabelProfileTarget", nullptr}, {nullptr, nullptr}},
    {"p_ziel", Kind::Field, "", "Höhe am Zielpunkt (Sinkflug) oder Reiseflughöhe (Steigflug)", px(180, 60, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileTarget"}, {"LabelProfileTarget", nullptr}},
    {"LabelProfileDistance", Kind::Label, "Entfernung &NM:", nullptr, px(8, 89, 168, 17), W, None, nullptr, "p_entfernung", {"LabelProfileDistance", nullptr}, {nullptr, nullptr}},
    {"p_entfernung", Kind::Field, "", "gegebene Entfernung, wenn Rate oder Winkel gesucht ist", px(180, 86, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileDistance"}, {"LabelProfileDistance", nullptr}},
    {"LabelProfileMach", Kind::Label, "&Mach:", nullptr, px(8, 115, 168, 17), W, None, nullptr, "p_mach", {"LabelProfileMach", nullptr}, {nullptr, nullptr}},
    {"p_mach", Kind::Field, "", "Machzahl oberhalb der Übergangshöhe; leer: kein Mach-Band", px(180, 112, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileMach"}, {"LabelProfileMach", nullptr}},
    {"LabelProfileCas", Kind::Label, "&CAS kt:", nullptr, px(8, 141, 168, 17), W, None, nullptr, "p_cas", {"LabelProfileCas", nullptr}, {nullptr, nullptr}},
    {"p_cas", Kind::Field, "", "angezeigte Fahrt (CAS) des Profils", px(180, 138, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileCas"}, {"LabelProfileCas", nullptr}},
    {"p_limit", Kind::Check, "250 kt unter FL&100", "250 kt CAS unterhalb 10000 ft", px(8, 164, 236, 21), W, Checked, nullptr, nullptr, {"LabelProfileLimit", "TooltipProfileLimit"}, {nullptr, nullptr}},
    {"LabelProfileSpeedChange", Kind::Label, "Zuschlag NM je 10 k&t:", nullptr, px(8, 193, 168, 17), W, None, nullptr, "p_k", {"LabelProfileSpeedChange", nullptr}, {nullptr, nullptr}},
    {"p_k", Kind::Field, "", "Strecke zum Verzögern im Horizontalflug; leer: 1 NM je 10 kt", px(180, 190, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileSpeedChange"}, {"LabelProfileSpeedChange", nullptr}},
    {"LabelProfileTargetCas", Kind::Label, "Ziel&fahrt kt:", nullptr, px(8, 219, 168, 17), W, None, nullptr, "p_zielfahrt", {"LabelProfileTargetCas", nullptr}, {nullptr, nullptr}},
    {"p_zielfahrt", Kind::Field, "", "CAS am Zielpunkt (nur Sinkflug); leer: keine", px(180, 216, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileTargetCas"}, {"LabelProfileTargetCas", nullptr}},
    {"LabelProfileIsa", Kind::Label, "&ISA-Abweichung °C:", nullptr, px(8, 245, 168, 17), W, None, nullptr, "p_isa", {"LabelProfileIsa", nullptr}, {nullptr, nullptr}},
    {"p_isa", Kind::Field, "", "Temperaturabweichung von der Standardatmosphäre", px(180, 242, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileIsa"}, {"LabelProfileIsa", nullptr}},
    {"LabelProfileWind", Kind::Label, "Win&d kt (+ Gegenwind):", nullptr, px(8, 271, 168, 17), W, None, nullptr, "p_wind", {"LabelProfileWind", nullptr}, {nullptr, nullptr}},
    {"p_wind", Kind::Field, "", "Gegenwindkomponente aller Bänder; negativ: Rückenwind", px(180, 268, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileWind"}, {"LabelProfileWind", nullptr}},
    {"LabelProfileUpper", Kind::Label, "oben", nullptr, px(118, 300, 60, 17), W, NoKeyTarget, nullptr, nullptr, {"LabelProfileUpper", nullptr}, {nullptr, nullptr}},
    {"LabelProfileMiddle", Kind::Label, "Mitte", nullptr, px(184, 300, 60, 17), W, NoKeyTarget, nullptr, nullptr, {"LabelProfileMiddle", nullptr}, {nullptr, nullptr}},
    {"LabelProfileLower", Kind::Label, "unten", nullptr, px(250, 300, 60, 17), W, NoKeyTarget, nullptr, nullptr, {"LabelProfileLower", nullptr}, {nullptr, nullptr}},
    {"LabelProfileBandWind", Kind::Label, "Band-&Wind kt:", nullptr, px(8, 321, 108, 17), W, None, nullptr, "p_wind_oben", {"LabelProfileBandWind", nullptr}, {nullptr, nullptr}},
    {"p_wind_oben", Kind::Field, "", "Gegenwind im Mach-Band; leer: Wind aller Bänder", px(118, 318, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileWindUpper"}, {"LabelProfileBandWind", "LabelProfileUpper"}},
    {"p_wind_mitte", Kind::Field, "", "Gegenwind im CAS-Band über 10000 ft; leer: Wind aller Bänder", px(184, 318, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileWindMiddle"}, {"LabelProfileBandWind", "LabelProfileMiddle"}},
    {"p_wind_unten", Kind::Field, "", "Gegenwind unter 10000 ft; leer: Wind aller Bänder", px(250, 318, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileWindLower"}, {"LabelProfileBandWind", "LabelProfileLower"}},
    {"LabelProfileBandGs", Kind::Label, "&GS fest kt:", nullptr, px(8, 347, 108, 17), W, None, nullptr, "p_gs_oben", {"LabelProfileBandGs", nullptr}, {nullptr, nullptr}},
    {"p_gs_oben", Kind::Field, "", "feste Grundgeschwindigkeit im Mach-Band; leer: aus Fahrt und Wind", px(118, 344, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileGsUpper"}, {"LabelProfileBandGs", "LabelProfileUpper"}},
    {"p_gs_mitte", Kind::Field, "", "feste Grundgeschwindigkeit über 10000 ft; leer: aus Fahrt und Wind", px(184, 344, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileGsMiddle"}, {"LabelProfileBandGs", "LabelProfileMiddle"}},
    {"p_gs_unten", Kind::Field, "", "feste Grundgeschwindigkeit unter 10000 ft; leer: aus Fahrt und Wind", px(250, 344, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileGsLower"}, {"LabelProfileBandGs", "LabelProfileLower"}},
    {"LabelProfileBandRate", Kind::Label, "&Vertikal ft/min:", nullptr, px(8, 373, 108, 17), W, None, nullptr, "p_vert_oben", {"LabelProfileBandRate", nullptr}, {nullptr, nullptr}},
    {"p_vert_oben", Kind::Field, "", "Sink- oder Steigrate im Mach-Band (oder Winkel)", px(118, 370, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileRateUpper"}, {"LabelProfileBandRate", "LabelProfileUpper"}},
    {"p_vert_mitte", Kind::Field, "", "Sink- oder Steigrate über 10000 ft (oder Winkel)", px(184, 370, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileRateMiddle"}, {"LabelProfileBandRate", "LabelProfileMiddle"}},
    {"p_vert_unten", Kind::Field, "", "Sink- oder Steigrate unter 10000 ft (oder Winkel)", px(250, 370, 60, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileRateLower"}, {"LabelProfileBandRate", "LabelProfileLower"}},
    {"LabelProfileBandAngle", Kind::Label, "als Winkel °:", nullptr, px(8, 399, 108, 17), W, NoKeyTarget, nullptr, nullptr, {"LabelProfileBandAngle", nullptr}, {nullptr, nullptr}},
    {"p_winkel_oben", Kind::Check, "Winkel", "der Wert des Mach-Bands ist ein Winkel in Grad", px(118, 396, 60, 21), W, None, nullptr, nullptr, {"LabelProfileAngleUpper", "TooltipProfileAngleUpper"}, {nullptr, nullptr}},
    {"p_winkel_mitte", Kind::Check, "Winkel", "der Wert über 10000 ft ist ein Winkel in Grad", px(184, 396, 60, 21), W, None, nullptr, nullptr, {"LabelProfileAngleMiddle", "TooltipProfileAngleMiddle"}, {nullptr, nullptr}},
    {"p_winkel_unten", Kind::Check, "Winkel", "der Wert unter 10000 ft ist ein Winkel in Grad", px(250, 396, 60, 21), W, None, nullptr, nullptr, {"LabelProfileAngleLower", "TooltipProfileAngleLower"}, {nullptr, nullptr}},
    {"LabelProfileNowAltitude", Kind::Label, "&Jetzt Höhe ft:", nullptr, px(8, 431, 168, 17), W, GroupStart, nullptr, "p_jetzt_hoehe", {"LabelProfileNowAltitude", nullptr}, {nullptr, nullptr}},
    {"p_jetzt_hoehe", Kind::Field, "", "aktuelle Höhe, für die nötige Rate", px(180, 428, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileNowAltitude"}, {"LabelProfileNowAltitude", nullptr}},
    {"LabelProfileNowDistance", Kind::Label, "Jetzt &Restentfernung NM:", nullptr, px(8, 457, 168, 17), W, None, nullptr, "p_jetzt_entfernung", {"LabelProfileNowDistance", nullptr}, {nullptr, nullptr}},
    {"p_jetzt_entfernung", Kind::Field, "", "Entfernung bis zum Zielpunkt (Sinkflug) oder bis zur Zielhöhe (Steigflug)", px(180, 454, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileNowDistance"}, {"LabelProfileNowDistance", nullptr}},
    {"LabelProfileHelperGs", Kind::Label, "GS für 3°-&Hilfe kt:", nullptr, px(8, 483, 168, 17), W, None, nullptr, "p_hilfe_gs", {"LabelProfileHelperGs", nullptr}, {nullptr, nullptr}},
    {"p_hilfe_gs", Kind::Field, "", "Grundgeschwindigkeit für die 3°-Faustregeln; leer: GS am unteren Ende", px(180, 480, 64, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileHelperGs"}, {"LabelProfileHelperGs", nullptr}},
    {"LabelProfileSim", Kind::Label, "Sim&ulator:", nullptr, px(8, 603, 168, 17), W, GroupStart, nullptr, "p_sim", {"LabelProfileSim", nullptr}, {nullptr, nullptr}},
    {"p_sim", Kind::List, "", "Simulator, aus dem Höhe, Restentfernung und GS der Jetzt-Felder kommen", px(180, 600, 144, 21), W, None, nullptr, nullptr, {nullptr, "TooltipProfileSim"}, {"LabelProfileSim", nullptr}},
    {"p_anhalten", Kind::Check, "Am TOD anhalten", "hält den Simulator an, sobald die Restentfernung den TOD erreicht", px(8, 626, 166, 21), W, None, nullptr, nullptr, {"LabelProfilePause", "TooltipProfilePause"}, {nullptr, nullptr}},
    {"p_windsim", Kind::Button, "Wind &übernehmen", "schreibt den Gegenwind, den der Simulator auf dem jetzigen Kurs über Grund meldet, in das Wind-Feld des Bands, in dem das Flugzeug ist", px(180, 625, 144, 24), W, None, nullptr, nullptr, {"LabelProfileWindSim", "TooltipProfileWindSim"}, {nullptr, nullptr}},
    // Two lines: the longest status, with both of its endings, needs them.
    {"p_simstatus", Kind::Label, "", nullptr, px(8, 652, 316, 34), W, NoKeyTarget | Wrap, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"p_meldung", Kind::Label, "", nullptr, px(8, 512, 316, 80), W, NoKeyTarget | Wrap, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"LabelProfilePoints", Kind::Label, "Beschr&änkungen:", nullptr, px(800, 432, 232, 17), W, GroupStart, nullptr, "p_punkte", {"LabelProfilePoints", nullptr}, {nullptr, nullptr}},
    {"p_punkte", Kind::Field, "", "je Zeile ein Punkt: Name, NM vom Ziel (Sinkflug) oder vom Start (Steigflug), Höhe wie 12000, 12000A (oder darüber), 12000B (oder darunter), 11000A13000B oder FL240B; ein ; leitet einen Kommentar ein", px(800, 450, 232, 110), W, MultiLine, nullptr, nullptr, {nullptr, "TooltipProfilePoints"}, {"LabelProfilePoints", nullptr}},
    {"p_route", Kind::Button, "R&oute übernehmen", "liest die aktive Route aus dem Routenmanager von FlightGear in die Beschränkungen", px(800, 566, 232, 24), W, None, nullptr, nullptr, {"LabelProfileRoute", "TooltipProfileRoute"}, {nullptr, nullptr}},
    {"p_routedatei", Kind::Button, "Route &laden…", "liest die Beschränkungen aus einer Route von FlightGear (.fgfp, .xml) oder einem Flugplan von X-Plane (.fms); die Datei lässt sich auch auf das Feld ziehen", px(800, 594, 232, 24), W, None, nullptr, nullptr, {"LabelProfileRouteFile", "TooltipProfileRouteFile"}, {nullptr, nullptr}},
    // The page for a tablet's browser, and the address to type there.
    {"p_web", Kind::Check, "&Profil im Browser zeigen", "zeigt das Profil als Seite für den Browser eines Tablets oder Telefons, live; die Adresse steht darunter. Nur dieser Rechner erreicht sie, außer WebView= in glidwerk.ini öffnet sie dem Netz", px(800, 630, 232, 21), W, GroupStart, nullptr, nullptr, {"LabelProfileWeb", "TooltipProfileWeb"}, {nullptr, nullptr}},
    {"p_webadresse", Kind::Label, "", nullptr, px(800, 653, 232, 34), W, NoKeyTarget | Wrap, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"LabelProfileResult", Kind::Label, "Erge&bnis:", nullptr, px(336, 8, 120, 17), W, None, nullptr, "p_ergebnis", {"LabelProfileResult", nullptr}, {nullptr, nullptr}},
    {"p_ergebnis", Kind::Output, "", "Profil, Bänder und Gate-Tabelle; markieren und kopieren mit Strg+C", px(336, 26, 696, 364), W, GroupStart, nullptr, nullptr, {nullptr, "TooltipProfileResult"}, {"LabelProfileResult", nullptr}},
    // The now and TOD lines again, read without scrolling the result.
    {"p_jetzt", Kind::Label, "", nullptr, px(336, 394, 696, 34), Font::Bold, NoKeyTarget | Wrap, nullptr, nullptr, {nullptr, nullptr}, {nullptr, nullptr}},
    {"p_bild", Kind::Picture, "", "Höhe über der Entfernung", px(336, 432, 456, 252), W, None, nullptr, nullptr, {nullptr, "TooltipProfilePicture"}, {nullptr, nullptr}},
};

// clang-format on

const Window FormMainWindow{"FormMain",       "Steig- und Sinkraten",      7965, 3540,
                            FormMainControls, std::size(FormMainControls), false};

// The result box and the picture take an enlarged window's growth, two
// thirds of the height to the text, the now lines staying between them.
const Growth FormProfilGrowth[] = {
    {"p_ergebnis", 0, 0, 1, 2.0 / 3},     {"p_jetzt", 0, 2.0 / 3, 1, 0},
    {"p_bild", 0, 2.0 / 3, 1, 1.0 / 3},   {"LabelProfilePoints", 1, 2.0 / 3, 0, 0},
    {"p_punkte", 1, 2.0 / 3, 0, 1.0 / 3}, {"p_route", 1, 1, 0, 0},
    {"p_routedatei", 1, 1, 0, 0},         {"p_web", 1, 1, 0, 0},
    {"p_webadresse", 1, 1, 0, 0},
};

// The size is in twips like the rows: 15600 by 10380 is 1040 by 692 pixels at 96 DPI. The right
// column ends at 800 + 232 = 1032 and the lowest row, p_webadresse, at 653 + 34 = 687, which
// leaves little room for a control moved or added there. placeIn matches the growth rows by
// control name, so a control renamed in the rows must be renamed there too, or it stays put when
// the window grows.
const Window FormProfilWindow{"FormProfil",
                              "Sinkflug- und Steigflugprofil",
                              15600,
                              10380,
                              FormProfilControls,
                              std::size(FormProfilControls),
                              true,
                              FormProfilGrowth,
                              std::size(FormProfilGrowth)};

// wireOf finds these rows by name, so their order is free, but a name must be spelt as in
// FormMainControls. A handler is called without arguments, which is why the two Option2 buttons go
// through lambdas that supply their index. For a control without a row, such as the Option1
// buttons or a label, wireOf answers nullptr.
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
    {"pbProfil", FormMain::pbProfil_Click},
};

const Wiring FormMainWiring{FormMainWires, std::size(FormMainWires)};

// The main window's texts in the design's order of reading: control, and
// whether its tooltip is read (else its caption).
const std::pair<const char*, bool> FormMainReads[] = {
    {"LabelDistance", false},
    {"LabelHeightDifference", false},
    {"LabelVelocityInKts", false},
    {"LabelRateInFtMin", false},
    {"LabelAngelInDegrees", false},
    {"LabelTime", false},
    {"LabelPlane", false},
    {"Option1(0)", true},
    {"Option1(1)", true},
    {"Option1(2)", true},
    {"Option1(3)", true},
    {"entfernung", true},
    {"hoehe", true},
    {"geschwindigkeit", true},
    {"rate", true},
    {"rate_grad", true},
    {"dauer", true},
    {"pbMore", true},
    {"flugzeug", true},
};

// While this is null, raise calls the handler itself. Once setEventSink has put a function here,
// raise gives it the wire and leaves the call to it.
EventSink g_sink = nullptr;

// A row's name against a text, without making a text of the name.
bool sameName(const char* name, TextView text) {
    // After the loop i is the length of the name, which the last comparison needs.
    size_t i = 0;
    // The cast makes a byte above 127 compare as its Latin-1 code, matching the text::fromLatin1
    // used on names below; a plain char may be negative there. The length test comes before
    // text[i], so a text shorter than the name ends the comparison without a read past its end.
    for (; name[i] != '\0'; ++i)
        if (i >= text.size() || text[i] != static_cast<unsigned char>(name[i]))
            return false;
    // The whole name has matched, but the text may be longer. "p_route" against u"p_routedatei"
    // leaves the loop with i = 7 while the text has 12 characters, so the two buttons are told
    // apart here.
    return i == text.size();
}

} // namespace

const Window& formMain() {
    return FormMainWindow;
}

const Wiring& formMainWiring() {
    return FormMainWiring;
}

const Window& formProfil() {
    return FormProfilWindow;
}

// Every input of the profile window recomputes it: its fields, check boxes
// and options, from the rows; the simulator list starts the live link.
const Wiring& formProfilWiring() {
    // Built on the first call and kept, since the rows it is made from are constant. Apart from
    // the named exceptions the kind decides, so a new field, check box or option in
    // FormProfilControls recomputes the profile without a change here; a new button or list has no
    // handler until it gets a branch of its own.
    static const std::vector<Wire> wires = [] {
        std::vector<Wire> w;
        for (const Control& c : FormProfilWindow) {
            // The names are tested before the kind because p_web is a check box: it would
            // otherwise count as an input and start a computation instead of the page. p_anhalten
            // has no branch, so checking it runs Eingabe_Change like a typed value. Labels, the
            // result and the picture match nothing and get no wire.
            if (sameName(c.name, u"p_sim"))
                w.push_back({c.name, FormProfil::p_sim_Click});
            else if (sameName(c.name, u"p_windsim"))
                w.push_back({c.name, FormProfil::p_windsim_Click});
            else if (sameName(c.name, u"p_route"))
                w.push_back({c.name, FormProfil::p_route_Click});
            else if (sameName(c.name, u"p_routedatei"))
                w.push_back({c.name, FormProfil::p_routedatei_Click});
            else if (sameName(c.name, u"p_web"))
                w.push_back({c.name, FormProfil::p_web_Click});
            else if (c.kind == Kind::Field || c.kind == Kind::Check || c.kind == Kind::Option)
                w.push_back({c.name, FormProfil::Eingabe_Change});
        }
        return w;
    }();
    // Points into the vector above, which must be complete by now and must not grow afterwards;
    // both are static, so the pointer holds for later callers.
    static const Wiring wiring{wires.data(), wires.size()};
    return wiring;
}

// Drops are kept apart from the wirings because their handler needs the file's path, while a
// Wire's handler is called without arguments. nullptr means that the control takes no dropped
// file.
const DropWire* dropWireOf(TextView control) {
    static const DropWire wires[] = {{"p_punkte", FormProfil::RouteLaden}};
    for (const DropWire& w : wires)
        if (sameName(w.control, control))
            return &w;
    return nullptr;
}

// Walks the rows in order and returns the first whose name matches exactly, case and index
// included: "Option1(2)" is a name of its own, and "Option1" finds nothing. Names must therefore
// be unique within a window. The result points into the window's rows and is nullptr for an
// unknown name.
const Control* find(const Window& window, TextView name) {
    for (const Control& c : window)
        if (sameName(c.name, name))
            return &c;
    return nullptr;
}

// nullptr is an ordinary answer here, as for labels and frames, so it must be tested before the
// wire goes to raise, which takes a reference. The first match wins: a second row for the same
// control would have no effect.
const Wire* wireOf(const Wiring& wiring, TextView control) {
    for (const Wire& w : wiring)
        if (sameName(w.control, control))
            return &w;
    return nullptr;
}

// Turns the pairs of FormMainReads into the settings keys to read, once, in the order of that
// table. The keys come from the control rows rather than being written a second time, so a key is
// changed in one place.
const std::vector<keys::WindowText>& formMainTextReads() {
    static const std::vector<keys::WindowText> reads = [] {
        std::vector<keys::WindowText> out;
        for (const auto& [control, tooltip] : FormMainReads) {
            // The row is used without a test, so a name in FormMainReads must also be a row of
            // FormMainControls.
            const Control* row = find(FormMainWindow, text::fromLatin1(control));
            // The flag chooses the key and is passed on as well: "LabelDistance" with false gives
            // its caption key LabelDistance, "hoehe" with true gives TooltipHeightDifference. The
            // flag must fit the row, since LabelDistance, for instance, has nullptr in the
            // tooltip's place.
            out.push_back({tooltip ? row->keys.tooltip : row->keys.caption, control, tooltip});
        }
        return out;
    }();
    return reads;
}

// Finds the labels that speak for a control. p_wind_mitte yields the rows LabelProfileBandWind and
// LabelProfileMiddle, p_start its label and no column, and a button, like an unknown name, yields
// two null pointers. The label is tested first, so a row naming just a column would count as
// unnamed.
Naming namingOf(const Window& window, TextView control) {
    const Control* c = find(window, control);
    if (!c || !c->namedBy.label)
        return {nullptr, nullptr};
    return {find(window, text::fromLatin1(c->namedBy.label)),
            c->namedBy.column ? find(window, text::fromLatin1(c->namedBy.column)) : nullptr};
}

// Works in two passes: the first measures the widest cell of each column over the lines of the
// text, the second places the stops from left to right. The caller supplies the measuring, so no
// font is needed here. Widths, gap and the returned stops are in pixels, while OutputTabs is
// scaled by pixelsPerTwip. Text after a line's last tab is not measured, since it pushes no stop.
std::vector<int> tabStops(TextView text, const std::function<int(TextView)>& width, int gap,
                          double pixelsPerTwip) {
    // One entry for each designed stop. Tabs beyond the last of them are left out of account, and
    // a column that no line reaches keeps width 0.
    std::vector<int> widest(std::size(OutputTabs), 0);
    size_t start = 0;
    // With <= an empty text makes one pass that measures nothing, and a last line without a line
    // break is taken like the others; start = end + 1 then exceeds the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == TextView::npos)
            end = text.size();
        size_t cell = start;
        for (size_t column = 0; column < widest.size(); ++column) {
            // The search is not bounded by the line, so the tab it finds may belong to a later
            // one; the test against end catches that and finishes this line's columns.
            const size_t tab = text.find(u'\t', cell);
            if (tab == TextView::npos || tab >= end)
                break;
            TextView content = text.substr(cell, tab - cell);
            if (!content.empty() && content.back() == u'\r')
                content.remove_suffix(1);
            widest[column] = std::max(widest[column], width(content));
            cell = tab + 1;
        }
        start = end + 1;
    }
    std::vector<int> stops;
    int left = 0;
    for (size_t column = 0; column < widest.size(); ++column) {
        // Adding 0.5 before the cast rounds a positive value to the nearest pixel: 1000 twips at
        // 96 DPI are 66.67 pixels and become 67.
        const int designed = static_cast<int>(OutputTabs[column] * pixelsPerTwip + 0.5);
        // A stop leaves its designed place when the stop before it, the widest cell and the gap
        // need more room. With designed stops at 60 and 120, widest cells of 70 and 30 and a gap
        // of 8, the first becomes max(60, 0 + 70 + 8) = 78 and the second max(120, 78 + 30 + 8) =
        // 120, so a wide column does not shift the later ones while there is room.
        left = std::max(designed, left + widest[column] + gap);
        stops.push_back(left);
    }
    return stops;
}

// Options of one group share the name before the bracket: "Option3(0)" and "Option3(2)" both give
// "Option3". Without a bracket find answers npos and substr returns the whole name. The result is
// a view into the given text and must not outlive it.
TextView optionGroup(TextView name) {
    return name.substr(0, name.find(u'('));
}

Text withoutKeyMark(TextView caption) {
    Text out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The character after a mark is copied without a look at it, so a doubled mark leaves one:
        // "Win&kel" becomes "Winkel" and "A && B" becomes "A & B". A mark at the very end has
        // nothing to stand before and is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        out.push_back(caption[i]);
    }
    return out;
}

// An event that called wire.handler directly would be missed by the sink. The sink gets the wire
// instead of the handler being run, and raise does not call the handler afterwards.
void raise(const Wire& wire) {
    if (g_sink)
        g_sink(wire);
    else
        wire.handler();
}

// Replaces the sink set before, which is not remembered; nullptr goes back to calling the handlers
// directly. g_sink is a plain variable without a lock, so it has to be set on the thread that
// raises the events.
void setEventSink(EventSink sink) {
    g_sink = sink;
}

// Decides by kind alone, without the row's flags. Labels, lines, frames, the picture, the spinner
// beside the rate and the info text of kind Notes fall to the default. A new kind is no Tab stop
// until it is listed here.
bool isTabStop(Kind kind) {
    switch (kind) {
    case Kind::Field:
    case Kind::Button:
    case Kind::Option:
    case Kind::List:
    case Kind::Check:
    case Kind::Output:
        return true;
    default:
        return false;
    }
}

// Gives a control's place in a window enlarged by extraWidth and extraHeight, both in the unit of
// the places. A growth row holds shares of that growth: moveRight and moveDown shift the control,
// wider and taller stretch it. The result is computed from the designed place, not from a current
// one, so rounding does not add up over repeated resizing.
Place placeIn(const Window& window, const Control& control, int extraWidth, int extraHeight) {
    Place at = control.place;
    for (size_t i = 0; i < window.growthCount; ++i) {
        const Growth& g = window.growth[i];
        // The string_view makes this a comparison of characters; == on the two pointers would
        // compare addresses, and equal literals need not share one.
        if (std::string_view(g.control) != control.name)
            continue;
        // Rounded from the designed edges, so that rows side by side keep
        // their common edges whatever the growth.
        const int left = at.left + static_cast<int>(std::lround(g.moveRight * extraWidth));
        const int top = at.top + static_cast<int>(std::lround(g.moveDown * extraHeight));
        // The right edge moves by both shares. p_ergebnis (0 and 1) keeps its left edge while its
        // right one follows the window; p_punkte (1 and 0) moves both edges alike and keeps its
        // width of 3480 twips.
        const int right = at.left + at.width +
                          static_cast<int>(std::lround((g.moveRight + g.wider) * extraWidth));
        // With extraHeight 300, p_ergebnis has its bottom at 390 + 5460 + 200 = 6050, p_jetzt its
        // top at 5910 + 200 = 6110, and p_bild runs from 6480 + 200 = 6680 to 10260 + 300 = 10560.
        // The designed gap of 60 twips between the result and the now lines is kept.
        const int bottom = at.top + at.height +
                           static_cast<int>(std::lround((g.moveDown + g.taller) * extraHeight));
        return {left, top, right - left, bottom - top};
    }
    // Without a growth row the control keeps its designed place, as the input fields on the left
    // do whatever the window's size.
    return at;
}

} // namespace layout
