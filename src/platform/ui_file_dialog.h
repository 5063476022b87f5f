#pragma once
// Qt's own file dialog as the editor shows it.
class QFileDialog;

namespace FileDialogs {
// Sizes and dates in the program's locale (Qt's file list writes them in the
// system's, which is English when the system names no language), columns as
// wide as their texts, and a dialog wide enough to show them beside the
// places list, within the screen.
void Prepare(QFileDialog &dialog);
}
