// The handlers and procedures of the window FormMain. A shell's window only
// wires its signals to these; they reach the controls through globals::MainForm.
#pragma once

#include "base/text.h"
#include <cstdint>

namespace FormMain {

void Form_Load();
void Form_Unload();
void FocusDefaultEditingItem();

void entfernung_Change();
void hoehe_Change();
void geschwindigkeit_Change();
void rate_Change();
void VScrollRate_Change();

void flugzeug_Click();
void Option2_Click(int16_t index);
void pbDefault_Click();
void pbMore_Click();
void pbProfil_Click();

void pbInfo_Click();
void pbIni_Click();
void pbCopyright_Click();
void Show_DokuDatei(const Text& path);

// Window-show modes handed to the started command.
constexpr int ShowMinNoActive = 7;
constexpr int ShowMaximized = 3;

} // namespace FormMain
