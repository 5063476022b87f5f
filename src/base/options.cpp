#include "base/options.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/options_validation.h"
#include "base/startup_rules.h"
#include "base/update_check.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>
#include <sys/stat.h>

namespace {
bool g_saveFailed = false;
bool g_lostCharacters = false;
// LastFile as the file holds it. A value is one line, and the line-break
// encoding gives every break back as CR LF: a name with a break in it
// cannot be stored whole, so the last file stored before it stays.
QString g_storedLastFile;
bool hasLineBreak(const QString &s) { return s.contains(u'\r') || s.contains(u'\n'); }

// A plain file at the name (also behind a link) larger than the reader takes.
bool TooLargeToRead(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
           && st.st_size > TextFile::MaxOwnFileSize;
}

const QString kCrLf = QStringLiteral("\r\n");
const QString kBrk = QStringLiteral("<brk-");

// The value of the first line that starts with Key and "=". A key is only
// taken where it starts a line: a value or comment holding the key's text
// must never stand in for it.
QString valueIn(const QStringList &lines, const QString &key)
{
    const QString prefix = key + u'=';
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QString();
}

// Rebuild path of GetOption: defaults in memory, file written anew.
void rebuild()
{
    SetDefaultOptions();
    G().OptionsRecreated = 2;
    SaveOptions();
}

// Reads the file; when it cannot be read, rebuilds it and tries once more.
// nullopt when even the rebuilt file cannot be read (an unwritable folder):
// the defaults are then in memory.
std::optional<QStringList> readOrRebuild()
{
    auto lines = ReadOptionLines();
    if (lines)
        return lines;
    rebuild();
    return ReadOptionLines();
}

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Shortest decimal form: no decimals for whole numbers, no leading blank.
QString numberText(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// A value is one line: a stray line break would split it and let its rest
// be read as a line of its own.
QString oneLine(const QString &s)
{
    QString r = s;
    r.remove(u'\r');
    r.remove(u'\n');
    return r;
}

// The start-up's conversions, with nullopt for a text that is not a value.
std::optional<double> toNumber(const QString &value)
{
    bool ok = false;
    const double d = OptionToNumber(value, &ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<bool> toBoolean(const QString &value)
{
    bool ok = false;
    const bool b = OptionToBool(value, &ok);
    return ok ? std::optional<bool>(b) : std::nullopt;
}

std::optional<int16_t> toWhole(const QString &value)
{
    const auto d = toNumber(value);
    if (!d)
        return std::nullopt;
    const double r = RoundHalfEven(*d);
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return int16_t(r);
}

// The tool windows whose positions the file keeps: "<Name>Left", "<Name>Top"
// and, up to element Last, "<Name>Width" and "<Name>Height".
struct ToolPositions {
    const char *comment;
    const char *name;
    PosArray Global::*field;
    int last;
};
const ToolPositions kToolPositions[] = {
    {"// tagtoolwindow", "TagTool", &Global::TagToolPos, 5},
    {"// colortoolwindow", "ColorTool", &Global::ColorToolPos, 3},
    {"// qlstoolwindow", "QLSTool", &Global::QLSToolPos, 3},
    {"// eventtoolwindow", "EventTool", &Global::EventToolPos, 3},
    {"// characterstoolwindow", "CharactersTool", &Global::CharactersToolPos, 5},
    {"// formatsubclasswindow", "FormatSubClass", &Global::FormatSubClassPos, 3},
    {"// navigationbar", "Navigation", &Global::NavigationPos, 3},
    {"// linezoom", "LineZoom", &Global::LineZoomPos, 5},
};
const char *const kPosSuffix[] = {"", "", "Left", "Top", "Width", "Height"};

template <typename T>
void setIf(T &target, const std::optional<T> &v)
{
    if (v)
        target = *v;
}
}

QString GetOption(const QString &Key, const QVariant &Default)
{
    const auto lines = ReadOptionLines();
    if (!lines) {
        rebuild();
        return QString();
    }
    return OptionValue(lines, Key, Default);
}

std::optional<QStringList> ReadOptionLines() { return TextFile::readLines(Folders::optionsFile()); }

QString OptionValue(const std::optional<QStringList> &Lines, const QString &Key, const QVariant &Default)
{
    if (!Lines)
        return QString();
    const QString value = valueIn(*Lines, Key);
    if (value.isEmpty())
        return Default.toString();
    return value;
}

bool SaveOptions()
{
    // A file too large for the reader is none the program wrote: it stays,
    // and the author is told, as for any other settings file that cannot
    // be written.
    if (TooLargeToRead(Folders::optionsFile())) {
        g_saveFailed = true;
        return false;
    }
    const QByteArray bytes = Cp1252::encode(OptionsFileText(), &g_lostCharacters);
    g_saveFailed = !TextFile::writeBytes(Folders::optionsFile(), bytes);
    if (!g_saveFailed && !hasLineBreak(G().LastFile))
        g_storedLastFile = G().LastFile;
    return !g_saveFailed;
}

bool OptionsSaveFailed() { return g_saveFailed; }

bool OptionsLostCharacters() { return g_lostCharacters; }

QString EncodeLineBreaks(const QString &Text)
{
    // A lone CR or LF is a line break too: left as it is, it would split the
    // stored line.
    QString result = Text;
    result.replace(kCrLf, kBrk);
    result.replace(u'\r', kBrk);
    result.replace(u'\n', kBrk);
    return result;
}

QString DecodeLineBreaks(const QString &Text)
{
    QString result = Text;
    result.replace(kBrk, kCrLf);
    return result;
}

void SetDefaultOptions()
{
    Global &g = G();
    g.MenuHelpAssistant = true;
    g.MenuToolsSaveSmallTags = false;
    g.MenuToolsAutoUml = false;
    g.AutoDebug = true;
    g.AutoMaximize = true;
    g.AutoProjectManager = true;
    g.AutoPreView = false;
    g.UseWindowsMenu = true;
    for (QString &k : g.KeyCombos)
        k.clear();
    g.MenuDebugHTML = true;
    g.MenuDebugCSS = true;
    g.ShowDebugReport = true;
    g.MaxLinkDeep = 1;
    g.ListLinkErrors = true;
    g.DebugAccuracy = 100;
    g.ShowExternLinks = true;
    g.OptionsRecreated = 2;
    for (const ToolPositions &t : kToolPositions) {
        PosArray &pos = g.*t.field;
        pos[2] = QStringLiteral("600");
        pos[3] = QStringLiteral("600");
        if (t.last == 5) {
            pos[4].clear();
            pos[5].clear();
        }
    }
}

QString OptionsFileText()
{
    const Global &g = G();
    QStringList l;
    auto key = [&l](const char *name, const QString &value) {
        l << QLatin1String(name) + u'=' + oneLine(value);
    };
    auto flag = [&](const char *name, bool value) { key(name, boolText(value)); };
    auto blank = [&l] { l << QString(); };
    auto comment = [&l](const char *text) { l << QLatin1String(text); };

    comment("// KUV HTML Editor 3.0 - options");
    key("UpDate", OwnUpdateDate);
    key("UpDateNo", OwnUpdateText);
    blank();

    comment("// window position and size");
    const auto &w = g.MainWindow;
    const bool notNormal = w.WindowState == 1 || w.WindowState == 2;
    key("Left", notNormal ? QStringLiteral("1") : numberText(w.Left));
    key("Top", notNormal ? QStringLiteral("1") : numberText(w.Top));
    key("Width", notNormal ? QStringLiteral("12000") : numberText(w.Width));
    key("Height", notNormal ? QStringLiteral("9000") : numberText(w.Height));
    key("WindowState", QString::number(w.WindowState));
    blank();

    comment("// general editingoptions");
    flag("Assistant", g.MenuHelpAssistant);
    flag("SaveSmallTags", g.MenuToolsSaveSmallTags);
    flag("AutoUml", g.MenuToolsAutoUml);
    key("WorkScreenSkin", g.WorkScreenSkin);
    key("CurrentTip", QString::number(g.CurrentTip));
    flag("UseWindowsMenu", g.UseWindowsMenu);
    flag("DontShowNewUpdate", g.DontShowNewUpdate);
    flag("AutoMaximize", IsTrue(g.AutoMaximize));
    flag("AutoPreView", IsTrue(g.AutoPreView));
    flag("AutoDebug", IsTrue(g.AutoDebug));
    flag("AutoProjectManager", IsTrue(g.AutoProjectManager));
    key("LastFile", hasLineBreak(g.LastFile) ? g_storedLastFile : g.LastFile);
    blank();

    comment("// keycombinations");
    for (int d = 0; d <= 9; ++d)
        l << QStringLiteral("Key%1=").arg(d) + EncodeLineBreaks(g.KeyCombos[d + 1]);
    blank();

    comment("// debugger");
    flag("DebugHTML", g.MenuDebugHTML);
    flag("DebugCSS", g.MenuDebugCSS);
    flag("DebugJavaScript", g.MenuDebugJavaScript);
    flag("ShowDebugReport", IsTrue(g.ShowDebugReport));
    key("DebugAccuracy", QString::number(g.DebugAccuracy));
    blank();

    comment("// projectmanager");
    key("MaxLinkDeep", g.MaxLinkDeep > 0 ? QString::number(g.MaxLinkDeep) : QStringLiteral("255"));
    flag("ListLinkErrors", IsTrue(g.ListLinkErrors));
    key("ProjectFiles", g.ProjectFiles);
    flag("ShowExternLinks", g.ShowExternLinks);
    blank();

    comment("// ftp options");
    key("FTP_Address", g.FTPAddress);
    key("FTP_UserName", g.FTPUserName);
    blank();

    for (const ToolPositions &t : kToolPositions) {
        comment(t.comment);
        for (int i = 2; i <= t.last; ++i)
            l << QLatin1String(t.name) + QLatin1String(kPosSuffix[i]) + u'=' + oneLine((g.*t.field)[i]);
        blank();
    }

    return l.join(kCrLf) + kCrLf;
}

void LoadOptions()
{
    // One read for all keys. When the file cannot be read even after the
    // rebuild (an unwritable folder), the defaults just set stay in force.
    const auto lines = readOrRebuild();
    if (!lines)
        return;
    auto value = [&lines](const QString &key) { return valueIn(*lines, key); };
    Global &g = G();

    // 1
    g.MenuToolsSaveSmallTags = value(QStringLiteral("SaveSmallTags")) == QLatin1String("True");
    // 2
    setIf(g.MenuToolsAutoUml, toBoolean(value(QStringLiteral("AutoUml"))));
    setIf(g.MenuHelpAssistant, toBoolean(value(QStringLiteral("Assistant"))));
    // 3
    for (QString &k : g.KeyCombos)
        k.clear();
    for (int d = 0; d <= 9; ++d)
        g.KeyCombos[d + 1] = DecodeLineBreaks(value(QStringLiteral("Key%1").arg(d)));
    // 4
    for (const ToolPositions &t : kToolPositions)
        for (int i = 2; i <= t.last; ++i)
            (g.*t.field)[i] = value(QLatin1String(t.name) + QLatin1String(kPosSuffix[i]));
    // 5
    if (value(QStringLiteral("ScriptMenu")) == QLatin1String("True"))
        g.MenuScriptVisible = true;
    // 6
    setIf(g.UseWindowsMenu, toBoolean(value(QStringLiteral("UseWindowsMenu"))));
    // 7
    setIf(g.CurrentTip, toWhole(value(QStringLiteral("CurrentTip"))));
    // 8
    setIf(g.MaxLinkDeep, toWhole(value(QStringLiteral("MaxLinkDeep"))));
    if (g.MaxLinkDeep <= 0)
        g.MaxLinkDeep = 255;
    // 9
    g.ListLinkErrors = IsTrueString(value(QStringLiteral("ListLinkErrors")));
    // 10
    g.ProjectFiles = value(QStringLiteral("ProjectFiles"));
    // 11
    setIf(g.ShowExternLinks, toBoolean(value(QStringLiteral("ShowExternLinks"))));
    // 12
    g.FTPAddress = value(QStringLiteral("FTP_Address"));
    g.FTPUserName = value(QStringLiteral("FTP_UserName"));
    // An address stored with its login by an older version: the password
    // stays in memory only, and the file is written without it.
    if (const AddressLogin login = SplitAddressLogin(g.FTPAddress); login.hasUser) {
        g.FTPAddress = login.address;
        if (g.FTPUserName.isEmpty())
            g.FTPUserName = login.user;
        if (login.hasPassword && g.FTPPassword.isEmpty())
            g.FTPPassword = login.password;
    }
    // 13
    g.MenuDebugHTML = value(QStringLiteral("DebugHTML")) == QLatin1String("True");
    g.MenuDebugCSS = value(QStringLiteral("DebugCSS")) == QLatin1String("True");
    g.MenuDebugJavaScript = value(QStringLiteral("DebugJavaScript")) == QLatin1String("True");
    // 14
    g.ShowDebugReport = IsTrueString(value(QStringLiteral("ShowDebugReport")));
    // 15
    const QString accuracy = value(QStringLiteral("DebugAccuracy"));
    if (accuracy.isEmpty()) {
        g.DebugAccuracy = 100;
    } else {
        const double r = RoundHalfEven(OptionsValidation::LeadingNumber(accuracy));
        if (r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max())
            g.DebugAccuracy = int16_t(r);
    }
    // 16
    g.AutoMaximize = IsTrueString(value(QStringLiteral("AutoMaximize")));
    g.AutoPreView = IsTrueString(value(QStringLiteral("AutoPreView")));
    g.AutoDebug = IsTrueString(value(QStringLiteral("AutoDebug")));
    g.AutoProjectManager = IsTrueString(value(QStringLiteral("AutoProjectManager")));
    // The start dialog offers the file saved in an earlier run, and shutdown
    // writes it back unless a save in this run replaced it.
    g.LastFile = value(QStringLiteral("LastFile"));
    g_storedLastFile = g.LastFile;
    // 17: the main window shows (or removes) the picture from this value.
    g.WorkScreenSkin = value(QStringLiteral("WorkScreenSkin"));
}
