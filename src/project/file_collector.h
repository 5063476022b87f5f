#pragma once
// Collects every file the open page needs: the page, the pages, style sheets
// and scripts it reaches through its links (to any depth), and the pictures
// and other files those reference, with counts and byte sums by category.
// The backup copy, the upload and the WAP preview work from its list.
#include "project/page_links.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <array>
#include <functional>

struct CollectedFile {
    QString path;        // absolute path (ToolTipText)
    QString tag;         // the absolute path, or "Error" for a missing page or a start document of another kind
    QString icon;        // "HTML", "WML", "CSS", "VBS", "JS", "Unknown3", "Error3", "Image", "Unknown"
    QString directory;   // "Verzeichnis": relative to the folder above the start page's folder
    QString type;        // "Dateityp": upper-case extension of at most three characters, "NONE"
    bool missing = false;
};

// Categories in the order a link is tested for them.
enum class FileCategory { Pictures, Pages, Flash, StyleSheets, Archives, Scripts, Other, Count };

struct CollectStatistics {
    std::array<qint64, int(FileCategory::Count)> files{};
    std::array<qint64, int(FileCategory::Count)> bytes{};
};

class FileCollector {
public:
    // Asked before every link; true ends the collection (window closed, cancel).
    std::function<bool()> shouldStop = [] { return false; };
    // A link value without its closing delimiter: "Unerwarteter Fehler.".
    std::function<void(const QString &text)> onError = [](const QString &) {};

    QList<CollectedFile> collect(const QString &currentFile);
    const CollectStatistics &statistics() const { return m_stats; }
    bool stopped() const { return m_stopped; }
    // The text of the last page read, for the WAP preview's conversion.
    const QString &lastText() const { return m_lastText; }

private:
    void collectFile(QString path, PageStack &pages);
    void addFile(const QString &path, const QString &tag, const QString &icon, bool missing);

    QString m_startFolderParent;
    QList<CollectedFile> m_files;
    QSet<QString> m_tags;
    FolderLoops m_loops;
    CollectStatistics m_stats;
    QString m_lastText;
    bool m_stopped = false;
};
