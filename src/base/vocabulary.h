#pragma once
// Loaders of the vocabulary files and the presence tests of optional files.
// A loader returns false when its file is missing, unreadable or faulty;
// the caller then shows FatalVocabularyMessage() and ends the program.
// Every file is looked up with Folders::dataFile(), so a copy in the user's
// data folder wins over the shipped one.
#include <QString>
#include <QStringList>
#include <QVector>

bool LoadTagList();          // taglist.lst      -> TagList
bool LoadNoCloseTags();      // attribute.lst    -> NoCloseTagList
bool LoadWordChangeList();   // wordchange.lst   -> WordChangeList
bool LoadTips();             // tips.lst         -> Tips
void LoadEventList();        // attribute.lst    -> EventNames (never fatal)

bool SearchHelpFile();       // support/index.htm present -> HelpFileFound
bool SearchPlugin();         // FTP plugin program present -> PluginFound
bool SearchSkinFile();       // skin.bmp in the user's data folder -> SkinFileFound
bool UpdateLogExists();      // update.log present

// File name of the separate FTP program that SearchPlugin looks for: in the
// data folder (or the user's data folder) or beside the executable.
inline constexpr char PluginFileName[] = "dravix";
// Where that program is: the copy in the data folders when it can be opened,
// else the one beside the executable (which may be missing as well).
QString PluginProgramPath();

// "Die Datei '<name>' kann nicht gefunden werden oder enthält einen Fehler."
QString FatalVocabularyMessage(const QString &fileName);

// Splits a vocabulary text into items:
// - an item ends at a comma or a line end (CR LF, LF or CR);
// - blanks and tabs before an item are skipped, those after an unquoted item dropped;
// - an item that begins with a double quote runs to the next double quote (also
//   across line ends) and is taken without the quotes; anything after the closing
//   quote up to the next comma or line end is passed over;
// - an empty line and a comma that ends a line give no item; two commas in a
//   row give an empty item.
QStringList SplitItems(const QString &text);
// The same items, each telling whether it was written in double quotes (a
// quoted "<e-" is text, not a marker).
struct ListItem {
    QString text;
    bool quoted = false;
};
QVector<ListItem> SplitQuotedItems(const QString &text);
