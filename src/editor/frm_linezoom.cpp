#include "editor/frm_linezoom.h"

#include "base/options_validation.h"
#include "editor/frm_code.h"
#include "editor/layout.h"
#include "editor/text_edits.h"
#include "editor/ui_tool_window.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
RichTextBox *Code() { return Frm_Code::exists() ? Frm_Code::instance()->Txt_Code : nullptr; }
}

Frm_LineZoom::Frm_LineZoom(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_LineZoom"));
    setWindowTitle(QStringLiteral("Zoom"));

    Txt_LineZoom = new QLineEdit(this);
    Txt_LineZoom->setObjectName(QStringLiteral("Txt_LineZoom"));
    // A line may be far longer than a line box holds by default.
    Txt_LineZoom->setMaxLength(std::numeric_limits<int>::max());
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    Txt_LineZoom->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Txt_LineZoom);
    // Enter closes the window (and so writes the line back).
    connect(Txt_LineZoom, &QLineEdit::returnPressed, this, [this] { done(Accepted); });

    const PosArray &pos = G().LineZoomPos;
    if (pos[4].trimmed().isEmpty() || pos[5].trimmed().isEmpty()) {
        resize(Twips::toPixels(7680), Twips::toPixels(1200));
    } else {
        resize(std::max(1, Twips::toPixels(OptionsValidation::LeadingNumber(pos[4]))),
               std::max(1, Twips::toPixels(OptionsValidation::LeadingNumber(pos[5]))));
        m_wanted = QPoint(Twips::toPixels(OptionsValidation::LeadingNumber(pos[2])),
                          Twips::toPixels(OptionsValidation::LeadingNumber(pos[3])));
        m_hasWanted = true;
        PlaceOnScreen();
    }

    Txt_LineZoom->setText(ReadCurrentLine());
    Txt_LineZoom->setCursorPosition(0);
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, QStringLiteral(
            "Hier können Sie die Zeile bearbeiten, in der sich der Cursor befindet. Dabei werden Sie nicht von den "
            "lästigen Zeilenumbrüchen gestört. Die Zeile wird im Code aktualisiert, wenn Sie dieses Fenster "
            "schließen."));
}

Frm_LineZoom::~Frm_LineZoom() { FormUnload(); }

// The window is modal: a stored place that no screen shows (another screen
// set-up, a damaged options file) would block the program behind a window
// nobody sees. It comes where the tool windows would put it.
void Frm_LineZoom::PlaceOnScreen()
{
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    const QRect outer = ToolWindow::VisibleRect(QRect(m_wanted, size() + frame));
    resize(outer.size() - frame);
    move(outer.topLeft());
}

void Frm_LineZoom::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The frame is known now: place the outer rectangle once more.
    if (m_hasWanted && !m_placed) {
        m_placed = true;
        m_lateFrame.Placed(this);
        PlaceOnScreen();
    }
}

// A frame that the window manager adds later makes the outer rectangle larger
// than the screen again: fit it once more whenever the frame changes.
void Frm_LineZoom::RefitForNewFrame()
{
    if (m_lateFrame.Changed(this))
        PlaceOnScreen();
}

void Frm_LineZoom::moveEvent(QMoveEvent *e)
{
    QDialog::moveEvent(e);
    RefitForNewFrame();
}

void Frm_LineZoom::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    RefitForNewFrame();
}

QString Frm_LineZoom::ReadCurrentLine()
{
    RichTextBox *box = Code();
    if (!box)
        return QString();
    const QString text = box->Text();
    const TextEdits::LineRange line = TextEdits::CurrentLine(text, box->SelStart());
    box->SetSelStart(line.start);
    box->SetSelLength(line.length);
    return box->SelText();
}

void Frm_LineZoom::SaveLine()
{
    RichTextBox *box = Code();
    if (!box)
        return;
    SaveUndo();
    box->SetSelText(Txt_LineZoom->text());
}

void Frm_LineZoom::done(int result)
{
    FormUnload();
    QDialog::done(result);
}

void Frm_LineZoom::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(0, QString());
    SaveLine();
    PosArray &pos = G().LineZoomPos;
    pos[2] = Layout::NumberText(Twips::fromPixels(frameGeometry().x()));
    pos[3] = Layout::NumberText(Twips::fromPixels(frameGeometry().y()));
    pos[4] = Layout::NumberText(Twips::fromPixels(width()));
    pos[5] = Layout::NumberText(Twips::fromPixels(height()));
}

void ShowLineZoom()
{
    if (!Frm_Code::exists())
        return;
    Frm_LineZoom dialog(TheShell() ? TheShell()->mainWidget() : nullptr);
    dialog.exec();
}

void InstallLineZoom()
{
    TheRegistry().RegisterWindow(WindowId::Frm_LineZoom, {.show = ShowLineZoom});
}
