// Start-up glue of the assistant pane: its registry entries for the main
// window and the document window, and the document window's selection for
// the "Hilfe" button.
#include "base/registry.h"
#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "shell/frm_assistant.h"
#include "base/global.h"

#include <QMdiSubWindow>
#include <QPlainTextEdit>

void InstallAssistant()
{
    RegisterAssistant();
    Frm_Assistant::SelectedCodeText = [] {
        if (!Frm_Code::exists())
            return QString();
        Frm_Code *code = Frm_Code::instance();
        return code->Txt_Code ? code->Txt_Code->SelText() : QString();
    };

    Frm_Assistant::RefitOthers = [] {
        if (Frm_Code::IsLoaded())
            Frm_Code::instance()->ActualizeSize();
        if (TheRegistry().IsLoaded(WindowId::Frm_Browser))
            TheRegistry().ActualizeSize(WindowId::Frm_Browser);
        if (TheRegistry().IsLoaded(WindowId::Frm_DeBug))
            TheRegistry().ActualizeSize(WindowId::Frm_DeBug);
    };

    // The document window's typed-tag hints write the sentence directly.
    static QMetaObject::Connection helpTexts;
    QObject::disconnect(helpTexts);
    helpTexts = QObject::connect(&TheRegistry(), &Registry::assistantHelpText, [](const QString &text) {
        if (Frm_Assistant::exists())
            Frm_Assistant::instance()->Lbl_HelpText->setPlainText(text);
    });
    PlaceEntry place;
    place.geometry = [] {
        if (!Frm_Assistant::exists())
            return TwipsRect{};
        Frm_Assistant *pane = Frm_Assistant::instance();
        const QWidget *frame = pane->subWindow() ? static_cast<const QWidget *>(pane->subWindow()) : pane;
        return ToTwips(frame->geometry());
    };
    // The main window's resize loads the pane while its menu item is ticked;
    // the pane's own rules then decide its place and size.
    place.setGeometry = [](const TwipsRect &) {
        Frm_Assistant *pane = Frm_Assistant::instance();
        if (!pane)
            return false;
        pane->PlaceByMainWindow();
        return true;
    };
    TheRegistry().RegisterPlace(WindowId::Frm_Assistant, place);
}
