#include "editor/documents.h"

#include "platform/cp1252.h"
#include "platform/page_declaration.h"
#include "base/helpers.h"
#include "base/templates.h"

#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <limits>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// What one pass over a file's bytes finds, eight bytes at a time.
struct ByteScan {
    bool nul = false;
    bool ascii = true;
    bool cr = false;
    bool lf = false;
};

ByteScan scanBytes(const QByteArray &bytes)
{
    constexpr quint64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // Not zero when w has a zero byte (which byte is flagged can be off, the
    // answer is exact).
    auto zeros = [](quint64 w) { return (w - ones) & ~w & highs; };
    quint64 high = 0, nul = 0, cr = 0, lf = 0;
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, d + i, 8);
        high |= w & highs;
        nul |= zeros(w);
        cr |= zeros(w ^ (ones * 0x0D));
        lf |= zeros(w ^ (ones * 0x0A));
    }
    ByteScan scan;
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(d[i]);
        scan.ascii = scan.ascii && c < 0x80;
        scan.nul = scan.nul || c == 0;
        scan.cr = scan.cr || c == '\r';
        scan.lf = scan.lf || c == '\n';
    }
    scan.ascii = scan.ascii && !high;
    scan.nul = scan.nul || nul;
    scan.cr = scan.cr || cr;
    scan.lf = scan.lf || lf;
    return scan;
}

bool isAscii(const QByteArray &bytes) { return scanBytes(bytes).ascii; }

// The text of valid UTF-8, or nullopt. The test goes first: it is much
// faster than a decode, and the decode then takes the fast path.
std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    if (!bytes.isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

const QByteArray kBom("\xEF\xBB\xBF", 3);

// The text of bytes whose ASCII test is done: the encoding is found and the
// text decoded in one go (valid UTF-8 is kept as decoded while validating).
QString decodeScanned(const QByteArray &bytes, bool ascii, Documents::Encoding *encoding)
{
    if (bytes.startsWith(kBom)) {
        // A mark in front of bytes that are no UTF-8 (a file converted by
        // hand): decoding them as UTF-8 would replace them for good.
        if (auto utf8 = decodeUtf8(QByteArrayView(bytes).sliced(3))) {
            *encoding = Documents::Encoding::Utf8Bom;
            return std::move(*utf8);
        }
        *encoding = Documents::Encoding::Cp1252Bom;
        return Cp1252::decode(bytes.sliced(3));
    }
    if (ascii) {
        *encoding = Documents::EncodingOfAscii(bytes);
        return QString::fromLatin1(bytes);
    }
    if (auto utf8 = decodeUtf8(bytes)) {
        *encoding = Documents::Encoding::Utf8;
        return std::move(*utf8);
    }
    *encoding = Documents::Encoding::Cp1252;
    return Cp1252::decode(bytes);
}

// A page that begins (after blanks and a byte order mark) with the doctype
// of HTML5, which has no public identifier.
bool startsWithHtml5Doctype(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^[\\s\\x{FEFF}]*<!DOCTYPE\\s+HTML(\\s+SYSTEM\\s+(\"ABOUT:LEGACY-COMPAT\"|'ABOUT:LEGACY-COMPAT'))?\\s*>"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

// The DOCTYPE rows shared by both kind tables; nullopt when none matches.
// The identifiers are searched in the text itself, ignoring case: an
// upper-case copy of a large page would cost more than the search.
std::optional<Documents::Kind> doctypeKind(const QString &text, const QString &ext)
{
    if (text.contains(QLatin1String("-//W3C//DTD HTML"), Qt::CaseInsensitive))
        return Documents::Kind{QStringLiteral("HTML"), QStringLiteral("HTML")};
    if (text.contains(QLatin1String("-//W3C//DTD XHTML"), Qt::CaseInsensitive))
        return Documents::Kind{QStringLiteral("XHTML"), QStringLiteral("XHTML")};
    if (startsWithHtml5Doctype(text))
        return Documents::Kind{QStringLiteral("HTML"), QStringLiteral("HTML")};
    if (text.contains(QLatin1String("-//WAPFORUM//DTD WML"), Qt::CaseInsensitive) || ext == QLatin1String("wml"))
        return Documents::Kind{QStringLiteral("WML"), QStringLiteral("WAP")};
    return std::nullopt;
}

std::optional<Documents::Kind> extensionKind(const QString &ext)
{
    if (ext == QLatin1String("js"))
        return Documents::Kind{QStringLiteral("JS"), QStringLiteral("JavaScript")};
    if (ext == QLatin1String("vbs"))
        return Documents::Kind{QStringLiteral("VBS"), QStringLiteral("VBScript")};
    if (ext == QLatin1String("css"))
        return Documents::Kind{QStringLiteral("CSS"), QStringLiteral("StyleSheet")};
    if (ext == QLatin1String("txt"))
        return Documents::Kind{QStringLiteral("Text"), QStringLiteral("Text")};
    return std::nullopt;
}
}

namespace Documents {

QString ShortExtension(const QString &path) { return GetFileExtension(path, QStringLiteral("none"), 3); }

bool IsPictureFile(const QString &path)
{
    const QString ext = GetFileExtension(path, QString(), std::numeric_limits<int>::max());
    return ext == QLatin1String("gif") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")
        || ext == QLatin1String("ico") || ext == QLatin1String("png");
}

Kind PictureKind() { return Kind{QStringLiteral("IMG"), QStringLiteral("Bild")}; }

Kind KindOnOpen(const QString &text, const QString &shortExtension)
{
    if (auto k = doctypeKind(text, shortExtension))
        return *k;
    if (auto k = extensionKind(shortExtension))
        return *k;
    return Kind{QStringLiteral("Text"), QStringLiteral("Text"), true};
}

Kind KindAfterSave(const QString &text, const QString &shortExtension)
{
    // Same table as opening: a saved .js file must still be a script, or the
    // document window would leave its JavaScript mode after every save.
    return KindOnOpen(text, shortExtension);
}

QString UndeterminedOnOpenText()
{
    return QStringLiteral("Huston, wir haben ein Problem. Der Dokumenttyp konnte nicht ermittelt werden. "
                          "Die Datei wird als Text geöffnet.");
}

QString UndeterminedOnSaveText()
{
    return QStringLiteral("Der Dokumenttyp konnte nicht ermittelt werden. Die Datei ist als Text geöffnet.");
}

QString CaptionForFile(const QString &path)
{
    return Templates::ProductTitle() + QStringLiteral(" [") + GetFileName(path) + QStringLiteral("]");
}

QString Caption(const QString &file, bool open, const QString &type)
{
    if (!open)
        return Templates::ProductTitle();
    if (!file.isEmpty())
        return CaptionForFile(file);
    static const QHash<QString, QString> newKinds = {{QStringLiteral("HTML"), QStringLiteral(" [HTML]")},
                                                     {QStringLiteral("XHTML"), QStringLiteral(" [XHTML]")},
                                                     {QStringLiteral("WML"), QStringLiteral(" [WML]")},
                                                     {QStringLiteral("JS"), QStringLiteral(" [JavaScript]")},
                                                     {QStringLiteral("Text"), QStringLiteral(" [Textdatei]")}};
    return Templates::ProductTitle() + newKinds.value(type);
}

QString DropBlankTail(const QString &text)
{
    const int p = text.lastIndexOf(kCrLf);
    if (p < 0)
        return text;
    for (int i = p; i < text.size(); ++i)
        if (text.at(i).unicode() > 32)
            return text;
    return text.left(p);
}

QString WmlWindowText(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('\t'), QStringLiteral("      "));
}

QString PrepareSaveText(const QString &text, bool wml,
                        const std::function<QString(const QString &)> &lowerCaseTags)
{
    QString t = lowerCaseTags ? lowerCaseTags(text) : text;
    t = DropBlankTail(t);
    if (wml)
        t.replace(QLatin1Char('\t'), QStringLiteral("   "));
    return t;
}

QString PrepareBackupText(const QString &text) { return DropBlankTail(text); }

QString DecodeDetected(const QByteArray &bytes, Encoding *encoding)
{
    Encoding found;
    QString text = decodeScanned(bytes, isAscii(bytes), &found);
    if (encoding)
        *encoding = found;
    return text;
}

Encoding EncodingOfAscii(QByteArrayView bytes)
{
    const QList<PageDeclaration::Label> declared = PageDeclaration::Labels(bytes);
    if (declared.isEmpty())
        return Encoding::Cp1252;
    return PageDeclaration::NamesUtf8(bytes.sliced(declared.first().start, declared.first().length)) ? Encoding::Utf8
                                                                                                      : Encoding::Cp1252;
}

bool CanEncode(const QString &text, Encoding encoding)
{
    // Every character has a UTF-8 form; a lone surrogate would not, but the
    // text comes from a control that never holds one.
    return (encoding != Encoding::Cp1252 && encoding != Encoding::Cp1252Bom) || Cp1252::canEncode(text);
}

QByteArray Encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8Bom:
        return kBom + text.toUtf8();
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Cp1252Bom:
        return kBom + Cp1252::encode(text);
    case Encoding::Cp1252:
        break;
    }
    return Cp1252::encode(text);
}

QString EncodingName(Encoding encoding)
{
    return encoding == Encoding::Cp1252 || encoding == Encoding::Cp1252Bom ? QStringLiteral("Windows-1252")
                                                                            : QStringLiteral("UTF-8");
}

Encoding Utf8Form(Encoding encoding)
{
    return encoding == Encoding::Cp1252Bom || encoding == Encoding::Utf8Bom ? Encoding::Utf8Bom : Encoding::Utf8;
}

FileId FileIdOf(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileId{};
    return TextFile::IdentityOf(st);
}

ReadResult ReadDocumentFile(const QString &path)
{
    ReadResult r;
    r.error = OpenErrorText();
    auto refused = [&r](const FileError &why) {
        r.bytes.clear();
        r.reason = FileErrorText(why);
        r.error = OpenErrorText() + u'\n' + r.reason;
        return r;
    };
    const QString tooLarge = QStringLiteral("Die Datei ist größer als %1 MB und kann nicht geöffnet werden.")
                                 .arg(MaxDocumentBytes / (1024 * 1024));
    // The folder first: a save writes into this folder or nowhere.
    r.folder = TextFile::HeldFolder::openAbove(path).id();
    // Only regular files, judged by what was opened: opening a named pipe
    // would wait for a writer, and a device may never end. The time is taken
    // before reading: a change made while the file is read then counts as a
    // change on disk, never the other way round.
    FileError why;
    struct stat st {};
    std::optional<QByteArray> bytes = TextFile::readBytes(path, MaxDocumentBytes, &why, &st);
    if (!bytes) {
        if (why.code != EFBIG)
            return refused(why);
        r.error = tooLarge;
        return r;
    }
    r.bytes = std::move(*bytes);
    r.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    r.id = TextFile::IdentityOf(st);
    // One pass finds NUL bytes, non-ASCII bytes and the line ends; the text
    // is decoded once (valid UTF-8 is kept as decoded while validating).
    const ByteScan scan = scanBytes(r.bytes);
    if (scan.nul) {
        r.bytes.clear();
        r.error = QStringLiteral("Die Datei enthält Binärdaten und kann nicht als Text geöffnet werden.");
        return r;
    }
    r.lineEnds = scan.lf && !scan.cr ? LineEnds::Lf : LineEnds::CrLf;
    r.text = decodeScanned(r.bytes, scan.ascii, &r.encoding);
    r.ok = true;
    r.error.clear();
    return r;
}

QString ImportLines(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype cr = text.indexOf(QLatin1Char('\r'), start);
        if (cr < 0)
            cr = n;
        out += QStringView(text).mid(start, cr - start);
        out += kCrLf;
        start = cr + 1;
        if (cr < n && start < n && text.at(start) == QLatin1Char('\n'))
            ++start;
    }
    return out;
}

LineEnds DetectLineEnds(const QByteArray &bytes)
{
    return bytes.contains('\n') && !bytes.contains('\r') ? LineEnds::Lf : LineEnds::CrLf;
}

namespace {
bool reportWrite(bool ok, const FileError &reason, QString *error, FileError *why)
{
    if (!ok && error)
        *error = WithFileErrorText(SaveErrorText(reason.isWriteProtected()), reason);
    if (!ok && why)
        *why = reason;
    return ok;
}
}

bool WriteDocumentBytes(const QString &path, const QByteArray &bytes, QString *error, FileError *why)
{
    FileError reason;
    const bool ok = TextFile::writeBytes(path, bytes, &reason);
    return reportWrite(ok, reason, error, why);
}

bool WriteDocumentBytes(const TextFile::HeldFolder &folder, const QString &name, const QByteArray &bytes,
                        QString *error, FileError *why)
{
    FileError reason;
    const bool ok = TextFile::writeBytes(folder, name, bytes, &reason);
    return reportWrite(ok, reason, error, why);
}

FileMemo RememberFile(const QString &text, const QString &path, const QByteArray &bytes, Encoding encoding,
                      LineEnds lineEnds, const QDateTime &modified, const FileId &id, const TextFile::FolderId &folder)
{
    FileMemo memo{true,         text,
                  QByteArray(), encoding,
                  lineEnds,     path,
                  bytes.size(), qHash(bytes),
                  modified.isValid() ? modified : QFileInfo(path).lastModified(),
                  id.valid ? id : FileIdOf(path),
                  folder.valid ? folder : TextFile::HeldFolder::openAbove(path).id()};
    return memo;
}

bool ChangedOnDisk(const FileMemo &memo, const QString &path)
{
    if (!memo.valid || memo.path.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo now(path);
    if (!now.exists())
        return false;
    const FileId id = FileIdOf(path);
    if (!memo.id.valid || id == memo.id) {
        if (now.size() != memo.size || now.lastModified() != memo.modified)
            return true;
        // A program that writes into the file and puts its time back
        // (rsync --inplace -t) keeps both: the bytes tell. Read once a save,
        // never waiting on a pipe put there since; a file that cannot be
        // read tells nothing, one that grew meanwhile is changed.
        FileError why;
        const std::optional<QByteArray> bytes = TextFile::readBytes(path, memo.size, &why);
        if (!bytes)
            return why.code == EFBIG;
        return bytes->size() != memo.size || qHash(*bytes) != memo.hash;
    }
    // Another file under the remembered name: one put there by a rename
    // can have the same size and time.
    const QFileInfo then(memo.path);
    return now.absoluteFilePath() == then.absoluteFilePath()
        || (!now.canonicalFilePath().isEmpty() && now.canonicalFilePath() == then.canonicalFilePath());
}

namespace {
// The remembered bytes, from the memo or from its file while that still holds them.
std::optional<QByteArray> rememberedBytes(const FileMemo &memo)
{
    if (!memo.bytes.isEmpty() || memo.path.isEmpty())
        return memo.bytes;
    // Never waiting on a pipe that took the file's name: what was opened
    // must be a plain file of the remembered size.
    std::optional<QByteArray> bytes = TextFile::readBytes(memo.path, memo.size);
    if (!bytes || bytes->size() != memo.size || qHash(*bytes) != memo.hash)
        return std::nullopt;
    return bytes;
}
}

std::optional<QByteArray> BytesToSave(const FileMemo &memo, const QString &windowText,
                                      const QString &preparedText, Encoding encoding)
{
    if (memo.valid && memo.encoding == encoding && windowText == memo.text
        && preparedText == DropBlankTail(windowText)) {
        if (auto bytes = rememberedBytes(memo))
            return bytes;
    }
    if (!CanEncode(preparedText, encoding))
        return std::nullopt;
    return FileBytes(preparedText, encoding, memo.lineEnds);
}

QByteArray FileBytes(const QString &preparedText, Encoding encoding, LineEnds lineEnds)
{
    QString text = preparedText + kCrLf;
    if (lineEnds == LineEnds::Lf)
        text.replace(kCrLf, QStringLiteral("\n"));
    return Encode(text, encoding);
}

QString OpenFilter()
{
    return QStringLiteral(
        "Alle unterstützten Dateien (*.htm;*.html;*.wml;*.css;*.bak;*.txt;*.js;*.vbs)|"
        "*.htm;*.html;*.wml;*.css;*.bak;*.txt;*.js;*.vbs;*.wml|Internet-Seiten (*.htm;*.html)|*.htm;*.html|"
        "WAP-Seiten (*.wml)|*.wml|StyleSheets (*.css)|*.css|Textdateien (*.txt)|*.txt|"
        "Backupdateien (*.bak)|*.bak|Scripte (*.js;*.vbs)|*.js;*.vbs|Alle Dateien (*.*)|*.*");
}

QString ImportFilter()
{
    return QStringLiteral(
        "Alle unterstützten Dateien (*.htm;*.html;*.wml;*.css;*.bak;*.txt;*.vbs;*.js)|"
        "*.htm;*.html;*.wml;*.css;*.bak;*.txt;*.vbs;*.js|Internet-Seiten (*.htm;*.html)|*.htm;*.html|"
        "WAP-Seiten (*.wml)|*.wml|StyleSheets (*.css)|*.css|Textdateien (*.txt)|*.txt|"
        "Backupdateien (*.bak)|*.bak|Scripte (*.js;*.vbs)|*.js;*.vbs|Alle Dateien (*.*)|*.*");
}

QString SaveAsFilter()
{
    return QStringLiteral(
        "Internet-Seiten (*.htm;*.html)|*.htm;*.html|WAP-Seiten (*.wml)|*.wml|StyleSheets (*.css)|*.css|"
        "Textdateien (*.txt)|*.txt|Scripte (*.js;*.vbs)|*.js;*.vbs|Alle Dateien (*.*)|*.*");
}

QString QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts.at(i).trimmed();
        const int paren = text.lastIndexOf(QLatin1Char('('));
        if (paren > 0 && text.endsWith(QLatin1Char(')')))
            text = text.left(paren).trimmed();
        QStringList patterns;
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!patterns.contains(p.trimmed()))
                patterns.append(p.trimmed());
        // Qt matches "*.*" only against names with a dot; "*" is every file.
        if (patterns == QStringList{QStringLiteral("*.*")})
            out.append(text + QStringLiteral(" (*)"));
        else
            out.append(text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

QString OpenErrorText()
{
    return QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und "
                          "nicht geschützt ist.");
}

QString SaveErrorText(bool writeProtected)
{
    if (!writeProtected)
        return QStringLiteral("Fehler beim Speichern der Datei.");
    return QStringLiteral("Fehler beim Speichern der Datei. Stellen Sie sicher, dass die Datei nicht "
                          "schreibgeschützt ist.");
}

QString ChangedOnDiskQuestionText(const QString &path)
{
    return QStringLiteral("Die Datei '%1' wurde außerhalb des Editors geändert. Möchten Sie sie trotzdem "
                          "überschreiben?")
        .arg(GetFileName(path));
}

QString FolderReplacedQuestionText(const QString &folder)
{
    return QStringLiteral("Der Ordner '%1' wurde entfernt oder ersetzt, seit die Datei geöffnet wurde. Es wurde "
                          "nichts gespeichert. Möchten Sie die Datei unter einem anderen Namen speichern?")
        .arg(folder);
}

QString UnsavedQuestionText()
{
    return QStringLiteral("Die aktuelle Datei wurde noch nicht gespeichert. Möchten Sie das jetzt tun?");
}

}
