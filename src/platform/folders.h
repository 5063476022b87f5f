#pragma once
// Where the program's files live on Linux: shipped data read-only beside the
// executable, the user's configuration and data in the XDG folders, and a
// private temporary folder removed at exit.
#include <QString>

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
// temporary folder full or not writable).
QString tempDir();
void removeTempDir();
// Removes the private temporary folders that earlier runs of the program left
// behind in the shared one (their process is gone: ended by a crash or the
// system); folders it cannot tell for the program's own stay. The number removed.
int removeStaleTempDirs();
// A data file by name: the user's copy in userDataDir() wins over the shipped one.
QString dataFile(const QString &name);
// Path of the options file.
QString optionsFile();
}
