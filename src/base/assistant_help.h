#pragma once
// What the assistant pane knows without its window: the help texts for tags
// from assistant.hlp, the answer of its "Hilfe" button, stepping through the
// tips, and which animation plays for how long.
#include <QString>
#include <QStringList>
#include <optional>

// The help file's lines joined as the pane keeps them: every line followed by one blank.
QString JoinHelpLines(const QStringList &lines);

// Reads assistant.hlp into the joined form; nullopt when the file is missing,
// unreadable or not a text file.
std::optional<QString> LoadHelpFile(const QString &path);

// The text of the entry "<h-Name-" ... "<e-" (marker and end mark found in
// capitals, text kept in its own case); nullopt when there is no entry, no end
// mark after it, or its first blank lies beyond the end mark.
std::optional<QString> HelpEntryText(const QString &helpText, const QString &tagName);

// What the "Hilfe" button says for Text (the selection or the search box).
struct HelpAnswer {
    bool show = false;          // false: nothing happens
    int animationIndex = 0;     // 1 help text, 2 warning
    QString message;
};
HelpAnswer HelpForText(const QString &text, const QString &tagList, const QString &helpText);

inline const QString NoTagGivenMessage = QStringLiteral(
    "Bitte markieren Sie einen Tag ohne die Klammern und klicken Sie noch einmal auf Hilfe oder geben Sie "
    "im Textfeld einen Tag ein.");
QString UnknownTagMessage(const QString &text);

// The next and previous tip after Current, with Tips(0) giving the count.
// Returns the new current tip; *show is false when the index lies outside 0..100.
int NextTip(int current, const QString &countText, bool *show);
int PreviousTip(int current, const QString &countText, bool *show);

// Animation files anim1.anm .. anim9.anm and their playing times.
struct AnimationChoice {
    int file = 1;               // N of "animN.anm"
    double seconds = 0.8;
};
// The idle animation for a random value 1..16.
AnimationChoice IdleAnimationFor(int randomValue);
// The animation RunAnimation loads for an index: 1 -> anim3, 2 -> anim4; 0 for any other (keep the last).
int RunAnimationFile(int index);
QString AnimationFileName(int file);
inline constexpr double RunAnimationSeconds = 0.8;
inline constexpr int IdleIntervalSeconds = 5;
