#pragma once
// German umlauts and the sharp s to HTML character entities and back, over
// the whole text (tags, scripts and comments alike), in one pass each.
#include <QString>

// "ä" -> "&auml;" ... "ß" -> "&szlig;".
QString EncodeUmlauts(const QString &text);
// The seven entities, written exactly so (letter case counts), back to their characters.
QString DecodeUmlauts(const QString &text);
