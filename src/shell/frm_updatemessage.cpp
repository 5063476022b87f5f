/*
 * Shows the notes of an installed update in a read-only box under a heading and a short
 * explanation, with a box that, when ticked, makes the dialog delete the notes file as it closes.
 * The constructor builds the widgets and only then loads the text through Form_Load. The deletion
 * sits in done, which runs however the dialog ends (Ok, Esc or the close button), so every way out
 * honours the box.
 */
#include "shell/frm_updatemessage.h"

#include "platform/textfile.h"
#include "base/update_check.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>

Frm_UpdateMessage::Frm_UpdateMessage(const QString &logPath, QWidget *parent)
    : QDialog(parent)
    , m_logPath(logPath.isEmpty() ? UpdateLogPath() : logPath)
{
    setWindowTitle(QStringLiteral("Neues Update"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Update-Informationen..."), this);
    QFont heading = Label1->font();
    heading.setBold(true);
    // The heading is 1.4 times the default size, so a 9 pt font becomes 12.6 pt.
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    Label1->setFont(heading);

    Label3 = new QLabel(QStringLiteral(
        "Wenn Sie gerade das Update installiert haben, sollten Sie sich die folgenden Änderungen einmal "
        "ansehen. Es kann auch sein, dass im Optionsmenü einige Einstellungen erneuert werden müssen."), this);
    Label3->setWordWrap(true);

    Txt_UpdateInfo = new QPlainTextEdit(this);
    Txt_UpdateInfo->setReadOnly(true);
    Txt_UpdateInfo->setMinimumHeight(180);

    Chk_DontShowThisInFuture = new QCheckBox(QStringLiteral("Diese Meldung nicht mehr anzeigen."), this);
    Cmd_Control[0] = new QPushButton(QStringLiteral("&Ok"), this);
    Cmd_Control[0]->setDefault(true);
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { Cmd_Control_Click(0); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Chk_DontShowThisInFuture);
    bottom->addStretch();
    bottom->addWidget(Cmd_Control[0]);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addWidget(Txt_UpdateInfo, 1);
    layout->addLayout(bottom);
    resize(520, 400);

    // Form_Load runs last because it writes into Txt_UpdateInfo, which must exist by then.
    Form_Load();
}

void Frm_UpdateMessage::Form_Load()
{
    // Notes gone since leave the box empty; notes that cannot be read (a
    // pipe, a device, far too large) leave no empty box without a word: the
    // box says why.
    FileError why;
    const auto text = TextFile::readCp1252(m_logPath, &why);
    // text holds a value only when reading succeeded, so value_or yields the empty string just in
    // the missing-file case; every other failure shows the message with the reason from why.
    if (text || why.code == ENOENT)
        Txt_UpdateInfo->setPlainText(text.value_or(QString()));
    else
        Txt_UpdateInfo->setPlainText(
            WithFileErrorText(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(m_logPath), why));
}

void Frm_UpdateMessage::Cmd_Control_Click(int index)
{
    if (index == 0)
        accept();
}

void Frm_UpdateMessage::done(int result)
{
    // The box is read at closing, not when ticked, so unticking it before Ok keeps the file.
    if (Chk_DontShowThisInFuture->isChecked())
        QFile::remove(m_logPath);   // failures are passed over
    QDialog::done(result);
}

#include "moc_frm_updatemessage.cpp"
