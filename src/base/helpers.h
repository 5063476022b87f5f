#pragma once
// Path and text helpers shared by every part of the editor. Paths are Linux
// paths with "/" separators; positions count from 1, 0 meaning not found.
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <type_traits>

// --- paths ---
// An address typed with a login in it ("ftp://user:password@host:21"): the
// address without the login, and the user name and password it held
// (percent-decoding undone). Without a login the address comes back as typed.
struct AddressLogin {
    QString address, user, password;
    bool hasUser = false, hasPassword = false;
};
AddressLogin SplitAddressLogin(const QString &address);
QString GetFileName(const QString &Path);
QString GetFileNameOnly(const QString &Path);
QString GetDirectory(const QString &Path);
QString CutFileExtension(const QString &Path);
QString GetFileExtension(const QString &Path, const QString &NoExtension = QStringLiteral("none"), int MaxLength = 3);
bool ChangeDirectory(const QString &Path);
// Link relative to BaseFolder (ending with "/") -> absolute path; an empty
// text, after a critical message, when the link climbs above the top folder.
QString GetAbsolutePath(const QString &Link, const QString &BaseFolder);
QString GetRelativePath(const QString &Target, const QString &BaseFolder);

// --- text ---
int CountString(const QString &Text, const QString &Find);
QString CutStringAt(const QString &Text, const QString &Find);
QString GetTextAfterKey(const QString &Text, const QString &Key);
QString ReplaceString(const QString &Text, const QString &Find, const QString &Replacement);
QString TurnString(const QString &Text);
QString RemoveChar(const QString &Text, const QString &Char);
int SearchDigit(int Start, const QString &Text);
QString CommaToPoint(QString &Value);
// Base-2 digits of Value rounded to a whole number (halves to the even
// neighbour); "0" for 0 and for negative values. Exact for every whole number.
QString DecToBin(double Value);
QString DecToBin(qint64 Value);
template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, qint64>)
QString DecToBin(T Value) { return DecToBin(qint64(Value)); }
// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double x);

// Upper and lower case character by character, so that the length is kept
// ("ß" stays "ß").
QString UCaseChars(const QString &Text);
QString LCaseChars(const QString &Text);
// Where word stands in text from index from on, each character of text
// compared as LCaseChars (IndexOfNoCase: word in lower case) or UCaseChars
// (IndexOfUpperCase: word in upper case) changes it: what a search in the
// changed copy finds, without building that copy of a page. -1 when it is
// not there. word is ASCII.
qsizetype IndexOfNoCase(QStringView text, QLatin1StringView word, qsizetype from = 0);
qsizetype IndexOfUpperCase(QStringView text, QLatin1StringView word, qsizetype from = 0);

// --- values and files ---
bool IsTrue(const QVariant &Value);
bool IsTrueString(const QVariant &Value);
QVariant BoolToCheckValue(const QVariant &Value);
bool FileExists(const QString &FileName);
// Pumps events until Seconds have passed (monotonic clock, so midnight does not matter).
void Wait(double Seconds);

// A message sink for the few core routines that must tell the author something
// (the core never opens a dialog itself). The UI installs a handler that shows
// a German message box; without one, messages go nowhere.
using MessageHandler = void (*)(const QString &text, const QString &title);
void SetCriticalMessageHandler(MessageHandler handler);
void ShowCriticalMessage(const QString &text, const QString &title = QStringLiteral("Fehler"));
