#pragma once
// Access keys that several menus of a menu bar share ("&Datei" and
// "&Debugger"): Alt and the letter opens the first of those menus whenever
// none of the bar's menus is open; only while one of them is open does the
// key move on to the next one.
class QMenuBar;

// Watches the keys of the bar's window for as long as the bar exists.
void InstallSharedAccessKeys(QMenuBar *bar);
