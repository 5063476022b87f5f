#pragma once
// The document control: a QPlainTextEdit that speaks in the positions the
// editor's routines expect. A line break is CR LF and counts as two
// characters in Text, SelStart, SelLength and SelText; writing Text or
// SelText raises changed() before the call returns. Qt's own undo is off.
//
// Line ends: a lone CR, a lone LF and CR LF written through Text or SelText
// all become one line break and read back as CR LF. Every other character
// reads back as written; a no-break space stays a no-break space, and so do
// U+2029 and the two frame marks U+FDD0/U+FDD1, which the underlying
// document would take as paragraph ends: it holds them as characters of
// the private use area that the text does not use, one for one, so that
// positions stay the same (the window shows them as such).
//
// Positions: SelStart and SelLength map to the document in O(log n) and
// TextLength is O(1). Text() builds the whole text once after an edit and
// hands out shared copies until the next one; an edit only drops that copy,
// so that a large document is not held twice while it is typed in. Code on
// the key path reads what it needs through TextRange and LinesBefore.
//
// Long lines: a line without break opportunities costs the wrapping layout
// time that grows with the square of its length (minutes for a minified page
// or a picture written into the page). While the text holds a line longer
// than LongLine characters, lines wrap anywhere at the window's edge instead
// of at word boundaries; the text itself is untouched.
//
// Change events: typed keys, pastes, drops and input-method text raise one
// changed() after the control has applied them; SetText always raises one,
// SetSelText one unless it replaced nothing with nothing; so do cut, paste,
// clear and insertPlainText called on a RichTextBox. Edits made past this
// interface (textCursor().insertText ...) raise changed() from the event
// loop instead, so use SetSelText for edits of the document.
#include "platform/incoming_text.h"

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

class RichTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString Text() const;                 // CR LF line breaks
    void SetText(const QString &text);    // any line ends; stored as lines
    void SetText(QString &&text);         // the same, letting go of a text handed over early
    qint64 SelStart() const;              // characters before the caret/selection start
    void SetSelStart(qint64 pos);         // collapses the selection; clamped to the text
    qint64 SelLength() const;
    void SetSelLength(qint64 length);     // from SelStart; an end inside a CR LF takes the whole break
    QString SelText() const;
    void SetSelText(const QString &text); // replaces the selection; caret after the new text
    qint64 TextLength() const;            // length of Text() without building it
    // Longest line (without its break) for which lines wrap at word boundaries.
    static constexpr qsizetype LongLine = 50'000;
    // A text already in the form Text gives back (line ends as CR LF): work
    // that runs beside SetText can start from it, and SetText takes it
    // without a second pass over it.
    static IncomingText AsDocumentText(const QString &text);
    // A text as read, whose CR LF form is made on a thread of its own while
    // SetText lays the text out: the caller goes on without waiting for it.
    static IncomingText CrLfBeside(const QString &text);
    void SetText(IncomingText &&text);
    bool WrapsAnywhere() const { return m_wrapAnywhere; }
    // Caret line and column, counted from 1 (logical lines: a wrapped line
    // counts once; the column counts characters from the line's start).
    int CaretLine() const;
    int CaretColumn() const;

    // Document position (a line break one character) <-> offset in Text().
    // An offset between CR and LF maps to the end of its line, or with
    // roundUp to the start of the next one.
    qint64 OffsetOf(int position) const;
    int PositionOf(qint64 offset, bool roundUp = false) const;
    // Changes with every change of the text.
    quint64 Revision() const { return m_revision; }

    // Text().mid(offset, length) without building Text().
    QString TextRange(qint64 offset, qint64 length) const;
    // The text before offset from the start of its line; with mark, from the
    // start of the nearest line that holds mark before the last character
    // (from the start of the text when none does).
    QString LinesBefore(qint64 offset, QChar mark = QChar()) const;

    // What the edits since the last MarkChanges() may have touched: the
    // first prefix and the last suffix characters of Text() are as they
    // were at the mark. Both are 0 before the first mark and after SetText.
    struct ChangedSpan {
        qint64 prefix = 0;
        qint64 suffix = 0;
    };
    ChangedSpan ChangesSinceMark() const { return m_span; }
    void MarkChanges();

    // Qt's own editing calls, when made through a RichTextBox, raise
    // changed() before they return as well (setPlainText is SetText).
    void cut();
    void paste();
    void clear();
    void insertPlainText(const QString &text);
    void setPlainText(const QString &text) { SetText(text); }

    // Windows virtual-key code of a Qt key (0 when there is none). scanCode is
    // the X keycode when known; punctuation keys are then taken by their place
    // on the keyboard, as Windows does, so that Shift does not change the code.
    static int WindowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0);
    static int ShiftMask(Qt::KeyboardModifiers modifiers);   // Shift 1, Ctrl 2, Alt 4

Q_SIGNALS:
    void changed();                                   // Txt_Code_Change
    void selChanged();                                // Txt_Code_SelChange
    // Windows key codes; shift mask: Shift 1, Ctrl 2, Alt 4. Set *handled,
    // or *keyCode to 0, to swallow the key.
    void keyDown(int *keyCode, int shift, bool *handled);
    void keyUp(int keyCode, int shift);
    void keyPress(int *keyAscii);                     // typed character, 0 swallows it
    // Buttons 1 left, 2 right, 4 middle; x and y in twips in the control.
    void mouseDown(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    // A right click (or the menu key): the owner shows its own menu. The
    // caret does not move.
    void contextMenuRequested(const QPoint &globalPos);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void OnContentsChange(int from, int removed, int added);
    void BeginEdit() { ++m_depth; }
    void EndEdit(bool flush);
    void FlushQueued();
    bool MenuClaims(const QKeyEvent *e) const;
    void ControlKeyPress(QKeyEvent *e);   // the control's own handling of a key
    void SetWrapAnywhere(bool anywhere);
    void CheckLongLines();
    void KeepLongLayouts();
    // The text as the underlying document holds it: the marks as their
    // stand-ins. Chooses other stand-ins when text holds one; replacing
    // tells that text replaces the whole document.
    QString ToControl(const QString &text, bool replacing);
    // The same for text to go in at c, which keeps its selection.
    QString ToControlAt(QTextCursor &c, const QString &text);
    QString FromControl(QString text) const;

    mutable QString m_text;           // Text() kept in step with the document
    mutable bool m_textValid = false;
    bool m_resetting = false;
    bool m_pending = false;           // a change not yet reported
    bool m_flushQueued = false;
    bool m_wrapAnywhere = false;
    bool m_longLineCheckQueued = false;
    int m_depth = 0;                  // nesting of our own entry points
    quint64 m_revision = 0;
    ChangedSpan m_span;
    // Stand-ins for U+2029, U+FDD0 and U+FDD1; never in the document as themselves.
    char16_t m_standIn[3] = {0xF8FD, 0xF8FE, 0xF8FF};
    bool m_holdsMarks = false;        // the document may hold stand-ins
};
