#pragma once
// Loaders of the vocabulary files and the presence tests of optional files.
// A loader returns false when its file is missing, unreadable or faulty;
// the caller then shows FatalVocabularyMessage() and ends the program.
#include <QString>
#include <QStringList>

bool LoadTagList();          // taglist.lst      -> TagList
bool LoadNoCloseTags();      // attribute.lst    -> NoCloseTagList
bool LoadWordChangeList();   // wordchange.lst   -> WordChangeList
bool LoadTips();             // tips.lst         -> Tips
void LoadEventList();        // attribute.lst    -> EventNames (never fatal)

bool SearchHelpFile();       // support/index.htm present -> HelpFileFound
bool SearchPlugin();         // FTP plugin program present -> PluginFound
bool SearchSkinFile();       // skin.bmp in the user's data folder -> SkinFileFound
bool UpdateLogExists();      // update.log present

// "Die Datei '<name>' kann nicht gefunden werden oder enthält einen Fehler."
QString FatalVocabularyMessage(const QString &fileName);

// Splits a vocabulary text into items: at commas and line ends, blanks before
// an item skipped, an item in double quotes taken without them.
QStringList SplitItems(const QString &text);
