#pragma once
// The recovery copy: when the program is ended from outside (a signal), the
// document's unsaved text is written to a new file instead of being lost.
// No dialogs here; the shutdown calls it without asking anything.
#include "editor/documents.h"

#include <QByteArray>
#include <QString>

namespace Recovery {

// The bytes of the copy: the text as the document window holds it, with the
// page's line ends, in the page's encoding; UTF-8 when Windows-1252 cannot
// hold a character, so that nothing typed is lost.
QByteArray CopyBytes(const QString &text, Documents::Encoding encoding, Documents::LineEnds lineEnds);

// The name of a document that has no file yet.
QString NewDocumentName();

// Writes bytes to a new file "<file>.save" beside the page (".save.1",
// ".save.2" and so on when that name is taken), readable by the owner only;
// a page name too long for that is cut short at a whole character.
// No existing file or link is ever written over. A document without a file
// (pagePath empty), or a page whose folder refuses the file, writes it into
// dataFolder under the page's name (NewDocumentName() without a page). So
// does a page whose folder is no longer pageFolder (when that is valid): the
// folder it was opened from or saved into. The path written, empty when
// nothing could be written.
QString WriteCopy(const QString &pagePath, const QByteArray &bytes, const QString &dataFolder,
                  const TextFile::FolderId &pageFolder = TextFile::FolderId());

}
