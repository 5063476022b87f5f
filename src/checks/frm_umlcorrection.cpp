/*
 * A small tool dialog that converts the whole document text with EncodeUmlauts or DecodeUmlauts,
 * according to the chosen option, and writes it back in one replacement. Its first show sets the
 * assistant's help text, and done clears that text once, whichever way the dialog closes. Ok
 * converts and accepts, while Schließen only rejects.
 */
#include "checks/frm_umlcorrection.h"

#include "checks/ui_check_tools.h"
#include "checks/umlauts.h"
#include "editor/frm_code.h"
#include "platform/ui_twips.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace
{
QPointer<Frm_UmlCorrection> s_instance;
}

Frm_UmlCorrection::Frm_UmlCorrection(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UmlCorrection"));
    setWindowTitle(QStringLiteral("Umlautkorrektur"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(6390), Twips::toPixels(2235));
    CheckTools::UseDialogFont(this);

    Pic_InsertPicture = CheckTools::Banner(this, 1200, 2250);
    CheckTools::Heading(this, QStringLiteral("Umlaute korrigieren..."));
    auto *label2 = CheckTools::Captioned<QLabel>(this, QStringLiteral("Wählen Sie eine Korrekturoption aus:"),
                                                 QStringLiteral("Label2"), 1440, 720, 2775, 255);
    // Two lines where the font is too wide for one beside the options.
    label2->setWordWrap(true);
    // Placed again at twice the height, 510 twips for two 255-twip lines, so that a wrapped second
    // line fits.
    CheckTools::Place(label2, 1440, 720, 2775, 510);
    Opt_UmlOptions[0] = CheckTools::Captioned<QRadioButton>(this, QStringLiteral("Umlaute codieren"),
                                                            QStringLiteral("Opt_UmlOptions_0"), 4320, 840, 1695, 255);
    // Encoding is the preset choice.
    Opt_UmlOptions[0]->setChecked(true);
    Opt_UmlOptions[1] = CheckTools::Captioned<QRadioButton>(this, QStringLiteral("Umlaute decodieren"),
                                                            QStringLiteral("Opt_UmlOptions_1"), 4320, 1200, 1935, 255);
    CheckTools::Separator(this, 1320, 1485, 4935);
    Cmd_Control[1] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("S&chließen"),
                                                        QStringLiteral("Cmd_Control_1"), 3000, 1740, 1575, 375);
    Cmd_Control[0] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("&Ok"), QStringLiteral("Cmd_Control_0"),
                                                        4680, 1740, 1575, 375);
    Cmd_Control[0]->setDefault(true);
    for (int i = 0; i < 2; ++i)
        connect(Cmd_Control[i], &QPushButton::clicked, this, [this, i] { Cmd_Control_Click(i); });
}

Frm_UmlCorrection *Frm_UmlCorrection::current() { return s_instance; }

void Frm_UmlCorrection::ShowModal() { CheckTools::ShowModalOnce(s_instance); }

void Frm_UmlCorrection::Unload() { CheckTools::CloseOpen(s_instance); }

void Frm_UmlCorrection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The help text is set on the first show only.
    if (m_activated)
        return;
    m_activated = true;
    CheckTools::Assistant(QStringLiteral(
        "Die Umlautkorrektur verschlüsselt Umlaute und SZ-Zeichen. Markieren Sie dazu 'Umlaute codieren' und klicken "
        "Sie auf 'Ok'. Mit 'Umlaute decodieren' lässt sich dieses auch rückgängig machen."));
}

void Frm_UmlCorrection::Cmd_Control_Click(int index)
{
    // Index 0 is Ok and index 1 is Schließen.
    if (index == 0)
        ConvertUmlauts();
    else
        reject();
}

void Frm_UmlCorrection::ConvertUmlauts()
{
    // Without an open code window nothing is converted, but the dialog still closes through
    // accept.
    if (Frm_Code::exists()) {
        const QString text = CheckTools::DocumentText();
        // The document is read and replaced as a whole, so the conversion is a single change of
        // the text.
        CheckTools::ReplaceDocumentText(Opt_UmlOptions[0]->isChecked() ? EncodeUmlauts(text) : DecodeUmlauts(text));
    }
    accept();
}

void Frm_UmlCorrection::done(int result)
{
    // done can run more than once, but the assistant text is cleared only the first time.
    if (!m_unloaded) {
        m_unloaded = true;
        CheckTools::Assistant(QString());
    }
    QDialog::done(result);
}
