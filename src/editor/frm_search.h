#pragma once
// "Suchen": find and replace in the document window's text, forwards only,
// in the whole document or in the range selected when the search began.
#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Frm_Search : public QDialog {
    Q_OBJECT
public:
    static Frm_Search *instance();   // creates (loads) the dialog on first use
    static bool exists();
    static void unload();

    std::array<QLineEdit *, 2> Txt_Search{};       // search text, replacement
    std::array<QRadioButton *, 2> Opt_Option{};    // "ganzes Dokument", "markierter Text"
    std::array<QCheckBox *, 3> Chk_Option{};       // "Text ersetzen", case, "alles"
    std::array<QPushButton *, 6> Cmd_Control{};    // 0 close, 1 next, 2 replace, 5 new search

    // The search state (positions 1-based; offsets 0-based).
    qint64 SearchPosition = 0;
    qint64 RangeStart = 0;
    qint64 RangeEnd = 0;
    bool SearchFinished = false;

    void Cmd_Control_Click(int index);

    // Escape closes the dialog like its close button: it unloads and hides.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    explicit Frm_Search(QWidget *parent);
    ~Frm_Search() override;
    void FormUnload();
    void Chk_Option_Click(int index);
    void SetUpRange();
    bool SearchText(bool replacing);   // true when a match was selected
    void ReplaceAllMatches();
    void TakeKeysBack();   // after the end of a search
    bool m_unloaded = false;
};

void InstallSearch();
