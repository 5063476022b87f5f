/*
 * Names and locates the eight ready-made designs, copies a chosen sheet to where the author asked,
 * and works out the import line for a page's head. CopyFileReplacing turns away a target folder
 * that is missing before handing the copy to CopyThroughTemporary. FindDesignLink only computes
 * where and what to insert, leaving the edit to its caller.
 */
#include "wizards/default_styles.h"

#include "platform/folders.h"
#include "project/transfer_plan.h"
#include "base/helpers.h"
#include "wizards/insert_markup.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>


QString DesignName(int n)
{
    static const char *const names[DesignCount] = {
        "Morvane (blau/grau)", "bunt und zentriert", "cool", "rot/gelb", "schwarz/weiss",
        "Papier (beige/braun)", "Nacht (schwarz/gelb)", "grün/weiss",
    };
    // Numbers outside 1 to DesignCount give an empty name instead of reading past the table.
    return n >= 1 && n <= DesignCount ? QString::fromUtf8(names[n - 1]) : QString();
}

QString DesignFilePath(int n) { return Folders::dataFile(QStringLiteral("defstyle%1.css").arg(n)); }

QString DesignPreviewPath(int n) { return Folders::dataFile(QStringLiteral("defstyle%1.svg").arg(n)); }

bool CopyFileReplacing(const QString &source, const QString &target, FileError *why, QString *foreignLink)
{
    // The author chose the folder in a dialog: one that is gone is an error,
    // not something to create.
    const QString folder = GetDirectory(target);
    // A path that exists but is no folder, or one FileError calls no regular file, is reported as
    // ENOTDIR; any other reason from FileError::ofPath is kept.
    if (!QFileInfo(folder).isDir()) {
        if (why) {
            *why = FileError::ofPath(folder);
            if (!why->isError())   // a file of the folder's name
                *why = FileError{ENOTDIR, QFileDevice::OpenError};
            else if (why->code == FileError::NoRegularFile)
                why->code = ENOTDIR;
        }
        return false;
    }
    return CopyThroughTemporary(source, target, nullptr, why, foreignLink);
}

DesignLink FindDesignLink(const QString &documentText, const QString &relativeUrl)
{
    DesignLink link;
    // The tag name whole: "<header" and "<heading" are no head.
    static const QRegularExpression headStart(QStringLiteral("<head(?=[\\s>/]|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const qsizetype head = headStart.match(documentText).capturedStart();
    if (head < 0) {
        link.result = DesignLink::NoHead;
        return link;
    }
    // The first ">" after "<head" ends the start tag, so a head with attributes still works;
    // without one nothing is inserted at a guessed place.
    const qsizetype close = documentText.indexOf(u'>', head);
    if (close < 0) {
        link.result = DesignLink::BrokenHead;
        return link;
    }
    // Inserting right after ">" puts the import first in the head, ahead of sheets already linked
    // there.
    link.position = close + 1;
    link.text = QStringLiteral("\r\n\t\t<style> <!-- @import url(") + CssUrl(AddressOfPath(relativeUrl)) + QStringLiteral("); --> </style>");
    return link;
}
