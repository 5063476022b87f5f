#pragma once
// The extra files of a project: files no link reaches, kept one full path a
// line in a ".prj" file beside the project's index page.
#include "platform/textfile.h"

#include <QString>
#include <QStringList>

// "index.html" in /site gives "/site/index..prj"; a name without "." gives
// "/site/.prj".
QString ProjectFilePath(const QString &indexPage);

class ExtendedFileList {
public:
    static constexpr int MaxFiles = 1024;

    // Reads the project file of indexPage while currentFile exists; the list
    // remembers where it came from and is only ever written back there. A
    // symbolic link there is followed only when it is the user's own. A
    // line longer than any path is skipped. A project file that is there but
    // cannot be read (too large, no plain file, no access) gives an empty
    // list, a German message in *error, and is never written over by save.
    void load(const QString &currentFile, const QString &indexPage, QString *error = nullptr);
    // Writes the non-empty entries by a new file renamed over the old one;
    // false with a German message in *error when the file cannot be written
    // (the old file then stays). Writes nothing when no project file belongs
    // to the list, no slot is in use or the list is unchanged since it was
    // read or written. False, writing nothing, when the file was there but
    // could not be read. It is written only into the folder it was read from:
    // one that is gone or replaced since gets nothing.
    bool save(QString *error = nullptr);
    // False when all slots are in use.
    bool append(const QString &path);
    // Empties the first entry equal to path; only when none is, the first
    // equal to it in another letter case.
    void remove(const QString &path);

    QStringList entries() const;   // the non-empty entries in slot order
    int count() const { return int(m_slots.size()); }
    QString path() const { return m_path; }

private:
    QStringList m_slots;   // removed entries stay as empty slots until the next load
    QString m_path;        // the project file this list belongs to; empty: none
    TextFile::FolderId m_folder;  // the folder of m_path when the list was loaded
    bool m_changed = false;  // appended to or removed from since the last load or save
    bool m_unread = false;   // the project file is there but was not read
};
