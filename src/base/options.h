#pragma once
// The options file edit.ini: reader, writer, line-break encoding and the
// routine that applies every key at start.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Value of Key: the text after the first "=" of the first line that starts
// with Key followed by "="; Default as text when there is no such line or its
// value is empty. When the file cannot be read the defaults are set, the file
// is written anew, OptionsRecreated becomes 2, and an empty text is returned.
QString GetOption(const QString &Key, const QVariant &Default);

// Several keys from one reading of the file (the start-up): the lines, or
// nullopt when the file cannot be read. Unlike GetOption it never rebuilds.
std::optional<QStringList> ReadOptionLines();
// Value of Key in those lines as GetOption gives it: Default when the key is
// absent or empty, an empty text when the file could not be read.
QString OptionValue(const std::optional<QStringList> &Lines, const QString &Key, const QVariant &Default);

// Writes the whole file from the shared state. False when it could not be written.
bool SaveOptions();
// True when the last SaveOptions (also the rebuild inside GetOption) could not
// write the file; the main window then tells the author once.
bool OptionsSaveFailed();
// True when the last SaveOptions had to write a character that Windows-1252
// cannot hold (it is stored as "?"); the main window may tell the author.
bool OptionsLostCharacters();

QString EncodeLineBreaks(const QString &Text);
QString DecodeLineBreaks(const QString &Text);

// Sets the rebuild defaults into the shared state (without writing the file).
void SetDefaultOptions();

// Applies every key of the file to the shared state (the background picture
// itself is shown by the main window from WorkScreenSkin).
void LoadOptions();

// The exact text SaveOptions writes (CR LF line ends), for the writer and tests.
QString OptionsFileText();
