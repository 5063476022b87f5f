#include "platform/ui_richtextbox.h"

#include "platform/ui_alt_letters.h"

#include "platform/ui_twips.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <vector>


#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t ParagraphSeparator = 0x2029;
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;

// The document's own marks: it makes a paragraph end of each. They never
// reach it as such (see StandIns).
bool IsMark(char16_t c) { return c == ParagraphSeparator || c == FrameStart || c == FrameEnd; }

// Line ends of the text: the marks are characters of the text like any other.
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

#ifdef __SSE2__
// All ones in each of the eight characters of d that is a line end: CR, LF.
__m128i LineEndLanes(const char16_t *d)
{
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d));
    return _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16('\r')), _mm_cmpeq_epi16(c, _mm_set1_epi16('\n')));
}

// One bit pair per character of d[i..i+7] that is a line end other than a
// whole CR LF pair: LF without CR before it, CR without LF after it. Reads
// d[i-1] to d[i+8].
int OddLineEndMask(const char16_t *d, qsizetype i)
{
    const __m128i cr = _mm_set1_epi16('\r'), lf = _mm_set1_epi16('\n');
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i - 1));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i + 1));
    // The halves of a pair: an LF after a CR, a CR before an LF.
    const __m128i paired = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(c, lf), _mm_cmpeq_epi16(before, cr)),
                                        _mm_and_si128(_mm_cmpeq_epi16(c, cr), _mm_cmpeq_epi16(after, lf)));
    return _mm_movemask_epi8(_mm_andnot_si128(paired, LineEndLanes(d + i)));
}
#endif

// Where to start looking for a line break other than CR LF: every break
// before the returned index is CR LF, and the index is not inside a pair.
// Eight characters at a time where the processor allows: large pages
// mostly hold CR LF already.
qsizetype CrLfPrefix(const char16_t *d, qsizetype n)
{
#ifdef __SSE2__
    if (n == 0 || IsLineEnd(d[0]))
        return 0;
    qsizetype i = 1;
    for (; i + 9 <= n; i += 8)
        if (OddLineEndMask(d, i))
            break;
    // A CR just before i has its LF at i.
    return d[i - 1] == u'\r' ? i - 1 : i;
#else
    Q_UNUSED(d);
    Q_UNUSED(n);
    return 0;
#endif
}

// The text as Text() gives it back, with CR LF for each line end. Hands back text itself when nothing changes;
// otherwise one pass that copies the runs between line ends whole.
QString NormalizeLineEnds(const QString &text)
{
    const qsizetype n = text.size();
    const char16_t *d = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype i = CrLfPrefix(d, n);
    for (; i < n; ++i) {
        const char16_t c = d[i];
        if (c < 0x0E) {
            if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n') {
                ++i;
                continue;
            }
            if (IsLineEnd(c))
                break;
        }
    }
    if (i == n)
        return text;
    QString out;
    out.reserve(n + n / 16 + 16);
    qsizetype run = 0;     // start of the run not yet copied
    for (; i < n; ++i) {
        const char16_t c = d[i];
        if (c >= 0x0E || !IsLineEnd(c))
            continue;
        out.append(QStringView(d + run, i - run));
        out.append(u"\r\n");
        if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            ++i;
        run = i + 1;
    }
    out.append(QStringView(d + run, n - run));
    return out;
}

// True when a line of text is longer than limit; the text may be as read.
bool HasLineLongerThan(const QString &text, qsizetype limit)
{
    const qsizetype n = text.size();
    if (n <= limit)
        return false;
    const char16_t *d = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype start = 0;   // of the line being measured
    qsizetype i = 0;
#ifdef __SSE2__
    for (; i + 8 <= n; i += 8) {
        if (!_mm_movemask_epi8(LineEndLanes(d + i))) {
            if (i + 8 - start > limit)
                return true;
            continue;
        }
        for (qsizetype j = i; j < i + 8; ++j) {
            if (IsLineEnd(d[j])) {
                if (j - start > limit)
                    return true;
                start = j + 1;
            }
        }
    }
#endif
    for (; i < n; ++i) {
        if (IsLineEnd(d[i])) {
            if (i - start > limit)
                return true;
            start = i + 1;
        }
    }
    return n - start > limit;
}

// True when text has more than count lines; only LF counts as a line end
// here, so a text whose lines end otherwise may count as fewer, never more.
bool HasMoreLinesThan(const QString &text, qsizetype count)
{
    qsizetype at = -1;
    for (qsizetype n = 0; n < count; ++n) {
        at = text.indexOf(u'\n', at + 1);
        if (at < 0)
            return false;
    }
    return true;
}

// Paragraph ends of the document's raw text as CR LF.
QString WithCrLf(const QString &raw)
{
    if (!raw.contains(QChar(ParagraphSeparator)))
        return raw;
    QString out = raw;
    out.replace(QChar(ParagraphSeparator), QStringLiteral("\r\n"));
    return out;
}

// The private use area the stand-ins for the marks are taken from.
constexpr char16_t PrivateFirst = 0xE000;
constexpr char16_t PrivateLast = 0xF8FF;

bool IsPrivate(char16_t c) { return c >= PrivateFirst && c <= PrivateLast; }

// True when text holds a mark or a character of the private use area: only
// then can it need mapping. Eight characters at a time where the processor
// allows.
bool MayNeedMapping(QStringView text)
{
    const char16_t *d = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i sign = _mm_set1_epi16(short(0x8000));
    const __m128i privateBase = _mm_set1_epi16(short(PrivateFirst));
    // c - PrivateFirst < size, unsigned, as a signed compare with the sign flipped.
    const __m128i privateEnd = _mm_set1_epi16(short((PrivateLast - PrivateFirst + 1) ^ 0x8000));
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i offset = _mm_xor_si128(_mm_sub_epi16(c, privateBase), sign);
        any = _mm_or_si128(any, _mm_cmplt_epi16(offset, privateEnd));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(c, _mm_set1_epi16(short(ParagraphSeparator))));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_or_si128(c, _mm_set1_epi16(1)), _mm_set1_epi16(short(FrameEnd))));
        if ((i & 0xFFF) == 0 && _mm_movemask_epi8(any))
            return true;
    }
    if (_mm_movemask_epi8(any))
        return true;
#endif
    for (; i < n; ++i)
        if (IsMark(d[i]) || IsPrivate(d[i]))
            return true;
    return false;
}

// Which characters of the private use area text holds.
void MarkPrivateUsed(QStringView text, std::vector<bool> &used)
{
    for (const QChar ch : text)
        if (IsPrivate(ch.unicode()))
            used[ch.unicode() - PrivateFirst] = true;
}

int MouseButtonCode(Qt::MouseButtons buttons)
{
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

}

RichTextBox::RichTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    viewport()->setMouseTracking(true);
    m_textValid = true;     // empty
    connect(document(), &QTextDocument::contentsChange, this, &RichTextBox::OnContentsChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &RichTextBox::selChanged);
}

// --- text and positions ---

QString RichTextBox::Text() const
{
    if (!m_textValid) {
        m_text = FromControl(WithCrLf(document()->toRawText()));
        m_textValid = true;
    }
    return m_text;
}

IncomingText RichTextBox::AsDocumentText(const QString &text) { return {NormalizeLineEnds(text), {}}; }

IncomingText RichTextBox::CrLfBeside(const QString &text)
{
    // A small page is converted at once: starting a thread costs more.
    if (text.size() < 64 * 1024)
        return AsDocumentText(text);
    return {text, std::async(std::launch::async, [text] { return NormalizeLineEnds(text); }).share()};
}


void RichTextBox::SetText(const QString &text) { SetText(QString(text)); }

void RichTextBox::SetText(QString &&text)
{
    // Whatever of the old text is ours goes first, and a text handed over
    // goes once its normalized copy is made, so that the new document can
    // take their memory instead of fresh pages.
    m_text = QString();
    m_textValid = false;
    IncomingText normalized = AsDocumentText(text);
    text = QString();
    SetText(std::move(normalized));
}

void RichTextBox::SetText(IncomingText &&text)
{
    m_text = QString();
    m_textValid = false;
    BeginEdit();
    m_resetting = true;
    // The wrap is chosen before the new text is laid out: changing it
    // afterwards would lay the whole text out a second time.
    const bool anywhere = HasLineLongerThan(text.text, LongLine);
    if (anywhere != m_wrapAnywhere) {
        document()->clear();    // nothing of the old text is laid out again
        SetWrapAnywhere(anywhere);
    }
    // So is the vertical scroll bar: a text with more lines than the window
    // has room for needs it, and appearing only after the text, it would
    // narrow the window and so lay the whole text out again.
    const int rows = viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 1;
    const bool barAhead = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && HasMoreLinesThan(text.text, rows);
    if (barAhead)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The document makes the same paragraphs of every kind of line end, so
    // a text as read is laid out while its CR LF form is still being made.
    QPlainTextEdit::setPlainText(ToControl(text.text, true));
    if (barAhead)
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (anywhere)
        KeepLongLayouts();
    QString normalized = text.CrLf();
    text = IncomingText{};
    m_resetting = false;
    m_textValid = normalized.size() == TextLength();
    if (m_textValid)
        m_text = std::move(normalized);
    m_span = ChangedSpan{};
    ++m_revision;
    m_pending = true;
    EndEdit(true);
}

QString RichTextBox::TextRange(qint64 offset, qint64 length) const
{
    if (m_textValid)
        return m_text.mid(offset, length);
    const qint64 total = TextLength();
    offset = std::clamp<qint64>(offset, 0, total);
    length = std::clamp<qint64>(length, 0, total - offset);
    if (length == 0)
        return QString();
    QTextCursor c(document());
    c.setPosition(PositionOf(offset));
    c.setPosition(PositionOf(offset + length, true), QTextCursor::KeepAnchor);
    return FromControl(WithCrLf(c.selectedText()));
}

QString RichTextBox::LinesBefore(qint64 offset, QChar mark) const
{
    const int position = PositionOf(offset);
    QTextBlock block = document()->findBlock(position);
    QStringList lines{block.text().left(position - block.position())};
    qsizetype length = lines.first().size();
    // Only a mark before the last character counts.
    auto holdsMark = [&](const QString &line, bool last) {
        const qsizetype end = last ? line.size() - 2 : line.size() - 1;
        return end >= 0 && line.lastIndexOf(mark, end) >= 0;
    };
    if (!mark.isNull()) {
        bool last = true;
        while (!holdsMark(lines.last(), last) && (block = block.previous()).isValid()) {
            lines.append(block.text());
            length += lines.last().size() + 2;
            last = false;
        }
    }
    QString out;
    out.reserve(length);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        out.append(lines[i]);
        if (i > 0)
            out.append(u"\r\n");
    }
    return FromControl(out);
}

void RichTextBox::MarkChanges()
{
    const qint64 length = TextLength();
    m_span = ChangedSpan{length, length};
}

qint64 RichTextBox::TextLength() const
{
    const QTextDocument *doc = document();
    return qint64(doc->characterCount() - 1) + qint64(doc->blockCount() - 1);
}

qint64 RichTextBox::OffsetOf(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    return qint64(position) + (block.isValid() ? block.blockNumber() : document()->blockCount() - 1);
}

int RichTextBox::PositionOf(qint64 offset, bool roundUp) const
{
    const QTextDocument *doc = document();
    offset = std::clamp<qint64>(offset, 0, TextLength());
    // The last block whose start offset (position + block number) is <= offset.
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        const qint64 start = qint64(doc->findBlockByNumber(mid).position()) + mid;
        if (start <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const qint64 inBlock = offset - (qint64(block.position()) + lo);
    const int length = block.length() - 1;
    if (inBlock <= length)
        return block.position() + int(inBlock);
    // Between the CR and the LF of the line break.
    return roundUp ? block.position() + length + 1 : block.position() + length;
}

qint64 RichTextBox::SelStart() const { return OffsetOf(textCursor().selectionStart()); }

void RichTextBox::SetSelStart(qint64 pos)
{
    QTextCursor c = textCursor();
    c.setPosition(PositionOf(pos));
    setTextCursor(c);
}

qint64 RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return 0;
    return OffsetOf(c.selectionEnd()) - OffsetOf(c.selectionStart());
}

void RichTextBox::SetSelLength(qint64 length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = PositionOf(OffsetOf(start) + std::max<qint64>(length, 0), true);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::SelText() const { return FromControl(WithCrLf(textCursor().selectedText())); }

void RichTextBox::SetSelText(const QString &text)
{
    QTextCursor c = textCursor();
    if (!c.hasSelection() && text.isEmpty())
        return;
    // A long line pasted in wraps anywhere before it is laid out once.
    if (!m_wrapAnywhere
        && qsizetype(c.block().length()) + text.size() > LongLine
        && HasLineLongerThan(c.block().text() + NormalizeLineEnds(text), LongLine))
        SetWrapAnywhere(true);
    BeginEdit();
    c.insertText(ToControlAt(c, text));
    setTextCursor(c);
    EndEdit(true);
}

void RichTextBox::cut()
{
    BeginEdit();
    QPlainTextEdit::cut();
    EndEdit(true);
}

void RichTextBox::paste()
{
    BeginEdit();
    QPlainTextEdit::paste();
    EndEdit(true);
}

void RichTextBox::clear()
{
    BeginEdit();
    QPlainTextEdit::clear();
    EndEdit(true);
}

void RichTextBox::insertPlainText(const QString &text) { SetSelText(text); }

int RichTextBox::CaretLine() const
{
    return document()->findBlock(textCursor().selectionStart()).blockNumber() + 1;
}

int RichTextBox::CaretColumn() const
{
    const int p = textCursor().selectionStart();
    return p - document()->findBlock(p).position() + 1;
}

// --- the document's marks ---

QString RichTextBox::ToControlAt(QTextCursor &c, const QString &text)
{
    // New stand-ins replace characters one for one, but a cursor whose end
    // lies where one goes in would take it into its selection.
    const int anchor = c.anchor();
    const int position = c.position();
    const QString mapped = ToControl(text, false);
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    return mapped;
}

QString RichTextBox::ToControl(const QString &text, bool replacing)
{
    if (replacing)
        m_holdsMarks = false;
    if (!MayNeedMapping(text))
        return text;
    bool marks = false, collides = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        marks = marks || IsMark(c);
        collides = collides || c == m_standIn[0] || c == m_standIn[1] || c == m_standIn[2];
    }
    if (collides) {
        // A stand-in must never stand for itself: take others that neither
        // the text nor the document holds.
        std::vector<bool> used(PrivateLast - PrivateFirst + 1, false);
        MarkPrivateUsed(text, used);
        if (!replacing)
            MarkPrivateUsed(document()->toRawText(), used);
        // Nor one of the present stand-ins, even where the document holds
        // none of it: the swap below would then pass a mark on twice.
        MarkPrivateUsed(QStringView(m_standIn, 3), used);
        char16_t fresh[3] = {};
        int found = 0;
        for (char16_t c = PrivateLast; c >= PrivateFirst && found < 3; --c)
            if (!used[c - PrivateFirst])
                fresh[found++] = c;
        if (found < 3) {
            // All 6,400 in use: the marks cannot be kept apart any longer.
            qWarning("RichTextBox: no free stand-in for the paragraph marks");
            return text;
        }
        if (!replacing && m_holdsMarks) {
            for (int k = 0; k < 3; ++k) {
                const QString old(QChar(m_standIn[k]));
                for (QTextCursor c = document()->find(old); !c.isNull(); c = document()->find(old, c))
                    c.insertText(QString(QChar(fresh[k])));
            }
        }
        std::copy(fresh, fresh + 3, m_standIn);
    }
    if (!marks)
        return text;
    m_holdsMarks = true;
    QString out = text;
    for (QChar &ch : out) {
        if (ch.unicode() == ParagraphSeparator)
            ch = QChar(m_standIn[0]);
        else if (ch.unicode() == FrameStart)
            ch = QChar(m_standIn[1]);
        else if (ch.unicode() == FrameEnd)
            ch = QChar(m_standIn[2]);
    }
    return out;
}

QString RichTextBox::FromControl(QString text) const
{
    if (!m_holdsMarks)
        return text;
    const char16_t marks[3] = {ParagraphSeparator, FrameStart, FrameEnd};
    for (int k = 0; k < 3; ++k)
        text.replace(QChar(m_standIn[k]), QChar(marks[k]));
    return text;
}

// --- keeping Text() in step ---

void RichTextBox::SetWrapAnywhere(bool anywhere)
{
    m_wrapAnywhere = anywhere;
    setWordWrapMode(anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void RichTextBox::CheckLongLines()
{
    m_longLineCheckQueued = false;
    bool longLine = false;
    for (QTextBlock b = document()->begin(); b.isValid() && !longLine; b = b.next())
        longLine = b.length() - 1 > LongLine;
    if (longLine != m_wrapAnywhere)
        SetWrapAnywhere(longLine);
    if (longLine)
        KeepLongLayouts();
}

void RichTextBox::KeepLongLayouts()
{
    // A paragraph's layout drops what it worked out (runs of script, break
    // opportunities) after each layout and each paint; the caret's blink,
    // a repaint for the window's caption or a caret rectangle then works
    // it out again over the whole paragraph: seconds for a page of many
    // megabytes in one line. Long paragraphs keep theirs.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (b.length() - 1 > LongLine && b.layout())
            b.layout()->setCacheEnabled(true);
}

void RichTextBox::OnContentsChange(int from, int removed, int added)
{
    ++m_revision;
    m_pending = true;
    if (m_depth == 0 && !m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &RichTextBox::FlushQueued, Qt::QueuedConnection);
    }
    if (m_resetting)
        return;
    if (m_wrapAnywhere) {
        const QTextBlock block = document()->findBlock(std::max(from, 0));
        if (block.isValid() && block.length() - 1 > LongLine && block.layout())
            block.layout()->setCacheEnabled(true);
    }
    // A line that grew past the limit (typed or joined), or text gone while
    // lines wrap anywhere: the wrap is looked at again once the edit is done.
    if (!m_longLineCheckQueued) {
        const QTextBlock block = document()->findBlock(std::max(from, 0));
        const bool grewLong = !m_wrapAnywhere && block.isValid() && block.length() - 1 > LongLine;
        if (grewLong || (m_wrapAnywhere && removed > 0)) {
            m_longLineCheckQueued = true;
            QMetaObject::invokeMethod(this, &RichTextBox::CheckLongLines, Qt::QueuedConnection);
        }
    }
    // Keeping a copy of the text in step would copy it whole when someone
    // holds it (the undo stack does): it is built again when it is read.
    m_text = QString();
    m_textValid = false;
    // The document counts its closing paragraph end in some reports.
    const int docLength = document()->characterCount() - 1;
    const int end = std::min(from + std::max(added, 0), docLength);
    if (from < 0 || from > docLength) {
        m_span = ChangedSpan{};
        return;
    }
    m_span.prefix = std::min(m_span.prefix, OffsetOf(from));
    m_span.suffix = std::min(m_span.suffix, TextLength() - OffsetOf(end));
}

void RichTextBox::EndEdit(bool flush)
{
    --m_depth;
    if (m_pending && (flush || m_depth == 0)) {
        m_pending = false;
        emit changed();
    }
}

void RichTextBox::FlushQueued()
{
    m_flushQueued = false;
    if (m_pending && m_depth == 0) {
        m_pending = false;
        emit changed();
    }
}

// --- keys ---

int RichTextBox::ShiftMask(Qt::KeyboardModifiers m)
{
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

int RichTextBox::WindowsKeyCode(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode)
{
    // Punctuation keys by their place (X keycodes of a PC keyboard).
    switch (scanCode) {
    case 20: return 189;    // - _   (ß on German keyboards)
    case 21: return 187;    // = +
    case 34: return 219;    // [ {   (ü)
    case 35: return 221;    // ] }   (+)
    case 47: return 186;    // ; :   (ö)
    case 48: return 222;    // ' "   (ä)
    case 49: return 192;    // ` ~   (^)
    case 51: return 220;    // \ |   (#)
    case 59: return 188;    // , <
    case 60: return 190;    // . >
    case 61: return 191;    // / ?   (-)
    case 94: return 226;    // < >   (102nd key)
    default: break;
    }
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Punctuation without a known place: by the character.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
    case Qt::Key_Udiaeresis: return 186;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
    case Qt::Key_NumberSign: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
    case Qt::Key_Odiaeresis: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
    case Qt::Key_ssharp: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
    case Qt::Key_AsciiCircum: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
    case Qt::Key_Adiaeresis: return 222;
    case Qt::Key_Less:
    case Qt::Key_Greater: return 226;
    default: return 0;
    }
}

namespace {

// Counts changes of the actions of any widget, so that the shortcut table
// of a window is made again only after one.
class ActionWatch : public QObject {
public:
    quint64 generation = 0;               // actions added or removed
    QList<QPointer<QAction>> changed;     // actions changed since the table looked
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::ActionAdded || t == QEvent::ActionRemoved) {
            ++generation;
        } else if (t == QEvent::ActionChanged) {
            // Enabling a button changes its action on every key while one
            // types: such an action is looked at again, not the whole window.
            QAction *a = static_cast<QActionEvent *>(e)->action();
            if (a && !changed.contains(a))
                changed.append(a);
        }
        return QObject::eventFilter(watched, e);
    }
};

ActionWatch &Watch()
{
    static ActionWatch *watch = [] {
        auto *w = new ActionWatch;
        w->moveToThread(qApp->thread());
        w->setParent(qApp);
        qApp->installEventFilter(w);
        return w;
    }();
    return *watch;
}

struct ShortcutTable {
    QPointer<QWidget> window;
    quint64 generation = 0;
    QHash<int, QList<QPointer<QAction>>> keys;   // by the first key of each shortcut

    void add(QAction *a)
    {
        for (const QKeySequence &s : a->shortcuts())
            if (!s.isEmpty())
                keys[s[0].toCombined()].append(a);
    }
    void remove(const QAction *a)
    {
        for (auto it = keys.begin(); it != keys.end();) {
            it->removeIf([a](const QPointer<QAction> &p) { return p.isNull() || p.data() == a; });
            it = it->isEmpty() ? keys.erase(it) : std::next(it);
        }
    }
};

bool BelongsTo(const QAction *a, const QWidget *top)
{
    for (const QObject *o = a->parent(); o; o = o->parent())
        if (o == top)
            return true;
    return top->actions().contains(a);
}

}

bool RichTextBox::MenuClaims(const QKeyEvent *e) const
{
    // The keypad's Del counts as Del, as the shortcut itself takes it.
    const QKeyCombination key(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key()));
    const QKeySequence pressed(key);
    QWidget *top = window();
    if (!top || top == this)
        return false;
    static ShortcutTable table;
    ActionWatch &watch = Watch();
    if (table.window != top || table.generation != watch.generation) {
        table.keys.clear();
        QList<QAction *> actions = top->findChildren<QAction *>();
        actions += top->actions();
        for (QAction *a : std::as_const(actions))
            table.add(a);
        table.window = top;
        table.generation = watch.generation;
    } else {
        for (const QPointer<QAction> &a : std::as_const(watch.changed)) {
            table.remove(a.data());
            if (a && BelongsTo(a, top))
                table.add(a);
        }
    }
    watch.changed.clear();
    const auto it = table.keys.constFind(key.toCombined());
    if (it == table.keys.cend())
        return false;
    for (const QPointer<QAction> &a : *it) {
        if (!a || !a->isEnabled())
            continue;
        for (const QKeySequence &s : a->shortcuts())
            if (s == pressed)
                return true;
    }
    return false;
}

bool RichTextBox::event(QEvent *e)
{
    // Keys that a menu of the window has as shortcut go to the menu, even
    // those the text control would claim for itself (Del, Ctrl+A ...).
    if (e->type() == QEvent::ShortcutOverride && MenuClaims(static_cast<QKeyEvent *>(e))) {
        e->ignore();
        return true;
    }
    return QPlainTextEdit::event(e);
}

void RichTextBox::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    int code = WindowsKeyCode(e->key(), e->modifiers(), e->nativeScanCode());
    const int shift = ShiftMask(mods);
    BeginEdit();
    bool handled = false;
    const int original = code;
    emit keyDown(&code, shift, &handled);
    if (original != 0 && code == 0)
        handled = true;
    if (!handled) {
        if (e->key() == Qt::Key_Space && mods == Qt::ControlModifier) {
            // Qt inserts nothing for Ctrl+Space.
            QTextCursor c = textCursor();
            c.insertText(QStringLiteral(" "));
            setTextCursor(c);
        } else if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && textCursor().hasSelection()) {
            // A tab goes in front of the selection instead of replacing it.
            QTextCursor c = textCursor();
            c.setPosition(c.selectionStart());
            c.insertText(QStringLiteral("\t"));
            setTextCursor(c);
        } else {
            const QString typed = e->text();
            if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && MayNeedMapping(typed)) {
                // A mark typed in (through a compose key, say) stays a character.
                QTextCursor c = textCursor();
                c.insertText(ToControlAt(c, typed));
                setTextCursor(c);
                e->accept();
                EndEdit(false);
                return;
            }
            int ascii = typed.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier))
                            ? typed.at(0).unicode() : -1;
            if (ascii >= 0) {
                const int before = ascii;
                emit keyPress(&ascii);
                if (ascii == 0) {
                    // swallowed
                } else if (ascii != before) {
                    QTextCursor c = textCursor();
                    c.insertText(QString(QChar(char16_t(ascii))));
                    setTextCursor(c);
                } else {
                    ControlKeyPress(e);
                }
            } else if (AltLetters::IsAltLetter(*e)) {
                // Alt with a key that no menu took types nothing; AltGr's
                // "@" and "{" still arrive.
            } else {
                ControlKeyPress(e);
            }
        }
    }
    e->accept();
    EndEdit(false);
}

void RichTextBox::ControlKeyPress(QKeyEvent *e)
{
    // Shift+Enter would put a line separator (U+2028) inside the line: the
    // window shows a new line that the file and the line count do not have.
    // It makes the document's own line break, as Enter does.
    if (e->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(e->type(), e->key(), e->modifiers() & Qt::KeypadModifier, e->nativeScanCode(),
                        e->nativeVirtualKey(), e->nativeModifiers(), e->text(), e->isAutoRepeat(), e->count());
        QPlainTextEdit::keyPressEvent(&enter);
        e->setAccepted(enter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void RichTextBox::keyReleaseEvent(QKeyEvent *e)
{
    const int code = WindowsKeyCode(e->key(), e->modifiers(), e->nativeScanCode());
    emit keyUp(code, ShiftMask(e->modifiers()));
    QPlainTextEdit::keyReleaseEvent(e);
}

void RichTextBox::inputMethodEvent(QInputMethodEvent *e)
{
    BeginEdit();
    if (MayNeedMapping(e->commitString())) {
        // Text composed through an input method stays characters, as typed keys do.
        QTextCursor c = textCursor();
        const QString commit = ToControlAt(c, e->commitString());
        setTextCursor(c);
        QInputMethodEvent mapped(e->preeditString(), e->attributes());
        mapped.setCommitString(commit, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&mapped);
        e->setAccepted(mapped.isAccepted());
    } else {
        QPlainTextEdit::inputMethodEvent(e);
    }
    EndEdit(false);
}

// --- mouse ---

void RichTextBox::mousePressEvent(QMouseEvent *e)
{
    emit mouseDown(MouseButtonCode(e->button()), ShiftMask(e->modifiers()),
                   Twips::fromPixels(int(e->position().x())), Twips::fromPixels(int(e->position().y())));
    if (e->button() == Qt::RightButton) {
        e->accept();    // the caret stays where it is
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *e)
{
    emit mouseUp(MouseButtonCode(e->button()), ShiftMask(e->modifiers()),
                 Twips::fromPixels(int(e->position().x())), Twips::fromPixels(int(e->position().y())));
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void RichTextBox::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMove(MouseButtonCode(e->buttons()), ShiftMask(e->modifiers()),
                   Twips::fromPixels(int(e->position().x())), Twips::fromPixels(int(e->position().y())));
    QPlainTextEdit::mouseMoveEvent(e);
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *e)
{
    emit contextMenuRequested(e->globalPos());
    e->accept();
}

// --- clipboard and drops: plain text, no characters converted ---

// A dropped file is opened by the window, as anywhere else on it, not
// pasted as its address: the drag goes on to the widgets around the text.
void RichTextBox::dragEnterEvent(QDragEnterEvent *e)
{
    if (const QMimeData *data = e->mimeData(); data && data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &u) { return u.isLocalFile(); })) {
            e->ignore();
            return;
        }
    }
    QPlainTextEdit::dragEnterEvent(e);
}

void RichTextBox::dropEvent(QDropEvent *e)
{
    BeginEdit();
    QPlainTextEdit::dropEvent(e);
    EndEdit(false);
}

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    // Other programs take LF line ends (selection and drags leave the program).
    data->setText(SelText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return data;
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    SetSelText(source->text());
    ensureCursorVisible();
}
