#pragma once
// Where the program's files live on Linux: shipped data read-only beside the
// executable, the user's configuration and data in the XDG folders, and a
// private temporary folder removed at exit.
#include <QString>

class QFile;

namespace Folders {
// Shipped data: $KUV_DATA_DIR, else ../share/kuvedit beside the executable,
// else the source tree's data/ folder.
QString dataDir();
// $XDG_CONFIG_HOME/kuvedit (edit.ini); created on demand, for its owner alone.
QString configDir();
// $XDG_DATA_HOME/kuvedit (skin.bmp, user word list, clip library); created on demand, for its owner alone.
QString userDataDir();
// $XDG_CACHE_HOME/kuvedit (pictures drawn once and kept); created on demand, for its owner alone.
QString cacheDir();
// A private temporary folder for previews, made on first use and removed by
// removeTempDir() at exit; empty when it cannot be made (the shared
// temporary folder full or not writable). Each call checks that it is still
// the folder made (the same folder, the user's, 0700, no link): when a
// cleaner removed it, or anything else stands at its name, a new one under a
// new random name takes its place, never the old name again, since others
// may have seen it and made a folder there first.
QString tempDir();
void removeTempDir();
// A fresh folder of its own (0700, a new random name "<kind>-XXXXXXXXXX") in the
// private temporary folder for one preview, so that the page it shows reads
// only its own files; the folder the last call for the same kind made goes.
// Empty when it cannot be made.
QString newTempSubDir(const QString &kind);
// The folder the last newTempSubDir(kind) made while it is still in the
// private temporary folder in use; else empty.
QString lastTempSubDir(const QString &kind);
// Whether path lies below the private temporary folder (not the folder itself).
bool isInTempDir(const QString &path);
// Makes folder below the private temporary folder: every missing folder on
// the way made 0700, each one walked through checked to be the user's own,
// 0700 and no link. False when that fails or folder lies elsewhere.
bool makeTempPath(const QString &folder);
// Opens a new file at path below the private temporary folder for writing:
// its folders as makeTempPath makes them, the file created exclusively with
// mode 0600, never through a link; a file an earlier write left there is
// replaced. On failure error holds the system's reason.
bool openNewTempFile(const QString &path, QFile &file, QString *error = nullptr);
// openNewTempFile and bytes written; a failed write leaves no file.
bool writeTempFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Removes the private temporary folders that earlier runs of the program left
// behind in the shared one (their process is gone: ended by a crash or the
// system); folders it cannot tell for the program's own stay. The number removed.
int removeStaleTempDirs();
// A data file by name: the user's copy in userDataDir() wins over the shipped one.
QString dataFile(const QString &name);
// Path of the options file.
QString optionsFile();
}
