#pragma once
// The access keys of a menu bar's titles, as the author meets them:
// - several titles that share one ("&Datei" and "&Debugger"): Alt and the
//   letter opens the first of them whenever none of the bar's menus is open;
//   only while one of them is open does the key move on to the next one;
// - Alt with Shift and the letter opens the menu as Alt and the letter does;
// - the letter of a hidden title ("&Script" while the option hides it) is
//   like any letter no title uses: it opens nothing and does not take the
//   keys away from the window.
class QMenuBar;

// Watches the keys of the bar's window for as long as the bar exists.
void InstallSharedAccessKeys(QMenuBar *bar);
