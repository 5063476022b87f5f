#pragma once
// The colouring of a page for printing and the colour preview: runs of tags,
// tag names, comments and quoted texts. Positions count a line break as its
// two characters CR LF, as in the document window.
#include <QtGlobal>
#include <QString>
#include <optional>
#include <vector>

struct ColourRun {
    enum class Kind {
        Plain,      // black, neither bold nor italic (the reset before the passes)
        Tag,        // RGB(0,0,192)
        TagName,    // bold
        Comment,    // RGB(192,192,192), italic
        Quote,      // RGB(128,128,0); bold and italic stay as they are
    };
    qint64 start = 0;   // 0-based
    qint64 length = 0;
    Kind kind = Kind::Plain;

    bool operator==(const ColourRun &) const = default;
};

// Colours as 0xRRGGBB.
constexpr quint32 kPlainColour = 0x000000;
constexpr quint32 kTagColour = 0x0000C0;
constexpr quint32 kCommentColour = 0xC0C0C0;
constexpr quint32 kQuoteColour = 0x808000;

// The look of every character after the runs are applied.
struct CharLook {
    quint32 colour = kPlainColour;
    bool bold = false;
    bool italic = false;
};
// Applies runs in order to looks (one per character of the text).
void ApplyColourRuns(std::vector<CharLook> &looks, const std::vector<ColourRun> &runs);

// --- the print job ---

// A whole number typed into the print dialog (blanks around it allowed, a
// fraction rounded to the even neighbour); nullopt when it is no number or
// beyond a 16-bit number.
std::optional<int> ParsePrintNumber(const QString &text);

// The header block: with file information, CR LF, a blank, the name, five
// blanks, the type in capitals, five blanks, date, five blanks, time; an own
// header adds CR LF, a blank and its text. Empty when neither is chosen.
QString PrintHeaderText(bool fileInfo, bool ownHeader, const QString &name, const QString &documentType,
                        const QString &date, const QString &time, const QString &ownText);

// True unless the file's extension (its first three characters) is CSS, JS
// or VBS in any letter case; then only quoted texts are coloured.
bool ColoursMarkup(const QString &currentFile);

// The runs in the order they apply, later ones winning; headerLength leading
// characters are left alone. Every run lies inside the text.
std::vector<ColourRun> SyntaxColourRuns(const QString &text, qint64 headerLength, bool markup);
