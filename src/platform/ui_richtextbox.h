#pragma once
// The document control: a QPlainTextEdit that speaks in the positions the
// editor's routines expect. A line break is CR LF and counts as two
// characters in Text, SelStart, SelLength and SelText; writing Text or
// SelText raises changed() before the call returns. Qt's own undo is off.
#include <QPlainTextEdit>
#include <QString>

class RichTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString Text() const;                 // CR LF line breaks
    void SetText(const QString &text);    // any line ends; stored as lines
    qint64 SelStart() const;              // characters before the caret/selection start
    void SetSelStart(qint64 pos);         // collapses the selection
    qint64 SelLength() const;
    void SetSelLength(qint64 length);
    QString SelText() const;
    void SetSelText(const QString &text); // replaces the selection
    qint64 TextLength() const;            // length of Text() without building it
    // Caret line and column, counted from 1 (logical lines).
    int CaretLine() const;
    int CaretColumn() const;

Q_SIGNALS:
    void changed();                                   // Txt_Code_Change
    void selChanged();                                // Txt_Code_SelChange
    // Windows key codes; shift mask: Shift 1, Ctrl 2, Alt 4. Set *handled to
    // swallow the key (KeyCode 0 in the original).
    void keyDown(int *keyCode, int shift, bool *handled);
    void keyUp(int keyCode, int shift);
    void keyPress(int *keyAscii);                     // typed character, 0 swallows it
    void mouseDown(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
};
