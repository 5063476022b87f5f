/*
 * Offers a found update in a dialog and runs the background check that may open it.
 * StartUpdateCheck allows one UpdateCheck at a time, guarded by s_checkBusy. When the check
 * finishes: on a timeout it shows a splash text and beeps a second later; on a new update it
 * closes the splash and shows Frm_NewUpdate modally; any other result simply ends. Each outcome
 * calls CheckDone, which clears the flag and runs the callbacks that WhenUpdateCheckDone queued
 * meanwhile.
 */
#include "shell/frm_newupdate.h"

#include "base/global.h"
#include "base/links.h"
#include "base/ui_shell_services.h"
#include "base/ui_shell.h"
#include "base/update_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {
// Only an http or https address is opened in the system's browser; a
// browser that does not start is said.
bool OpenWebAddress(QWidget *parent, const QString &address)
{
    // The address is parsed in strict mode and filtered to web schemes, and the same list goes to
    // the opener. Its result is not used by the caller.
    return OpenExternalUrlOrSay(parent, OpenableUrl(address, WebSchemes(), QUrl::StrictMode), WebSchemes(),
                                parent->windowTitle());
}
}

Frm_NewUpdate::Frm_NewUpdate(const QString &downloadAddress, QWidget *parent)
    : QDialog(parent)
    , m_downloadAddress(downloadAddress)
{
    setWindowTitle(QStringLiteral("Neues Update verfügbar"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Neues Update "), this);
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    Label1->setFont(heading);

    Label3 = new QLabel(QStringLiteral(
        "Im Internet steht ein neues Update zur Verfügung. Klicken Sie auf 'Download', um das Update "
        "herunterzuladen. Entpacken Sie anschließend das ZIP-Archiv in das Programmverzeichnis des "
        "KUV HTML Editors."), this);
    Label3->setWordWrap(true);

    Chk_DontShowThisInFuture = new QCheckBox(QStringLiteral("Diese Meldung nicht mehr anzeigen."), this);

    // Index 1 is Download and index 0 is Schließen, matching the test in Cmd_Control_Click.
    // Download is placed first and is the default.
    Cmd_Control[1] = new QPushButton(QStringLiteral("&Download"), this);
    Cmd_Control[0] = new QPushButton(QStringLiteral("&Schließen"), this);
    Cmd_Control[1]->setDefault(true);
    // i is captured by value, so each button's lambda keeps its own index.
    for (int i = 0; i < 2; ++i)
        connect(Cmd_Control[i], &QPushButton::clicked, this, [this, i] { Cmd_Control_Click(i); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_Control[1]);
    buttons->addWidget(Cmd_Control[0]);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addSpacing(8);
    layout->addWidget(Chk_DontShowThisInFuture);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

void Frm_NewUpdate::Cmd_Control_Click(int index)
{
    // Stored for either button, so closing with the box ticked also suppresses the notice. Escape
    // and the close box reject without storing it.
    G().DontShowNewUpdate = Chk_DontShowThisInFuture->isChecked();
    if (index == 1)
        OpenWebAddress(this, m_downloadAddress);
    accept();
}

namespace {
// While a check runs or its dialog is open; what waits for its end.
bool s_checkBusy = false;
std::vector<std::function<void()>> &Waiting()
{
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

void CheckDone()
{
    s_checkBusy = false;
    // The queue is moved out and the flag cleared before any callback runs. A callback that queues
    // more or starts a new check therefore works on a fresh list, and WhenUpdateCheckDone runs it
    // at once.
    const auto waiting = std::move(Waiting());
    // Leaves the moved-from vector in a known, empty state.
    Waiting().clear();
    for (const auto &then : waiting)
        then();
}
}

void StartUpdateCheck(const QString &checkAddress, const QString &downloadAddress, int timeoutMs)
{
    // One check per start; a second call while one runs is ignored.
    if (s_checkBusy)
        return;
    // Parented to the application so it outlives any window. It is deleted here if start fails,
    // otherwise by deleteLater once finished.
    auto *check = new UpdateCheck(qApp);
    if (!check->start(checkAddress, timeoutMs)) {
        delete check;
        return;
    }
    // Set only after a successful start, so when no check starts, callbacks given to
    // WhenUpdateCheckDone run at once.
    s_checkBusy = true;
    QObject::connect(check, &UpdateCheck::finished, check, [check, downloadAddress](UpdateCheckResult result) {
        // deleteLater defers the deletion until after this handler returns, so check stays usable
        // here.
        check->deleteLater();
        if (result == UpdateCheckResult::TimedOut) {
            if (Shell *shell = TheShell())
                shell->SetSplashText(QStringLiteral("Timeout..."));
            // The text stays a second before the beep; start-up does not wait for it.
            QTimer::singleShot(1000, qApp, [] { QApplication::beep(); });
            CheckDone();
            return;
        }
        if (result != UpdateCheckResult::NewUpdate) {
            CheckDone();
            return;
        }
        // Leave the network handler before the dialog's own event loop starts.
        QTimer::singleShot(0, qApp, [downloadAddress] {
            Shell *shell = TheShell();
            if (shell)
                shell->CloseSplash();
            {
                Frm_NewUpdate dialog(downloadAddress, shell ? shell->mainWidget() : nullptr);
                dialog.exec();
            }
            CheckDone();
        });
    });
}

void WhenUpdateCheckDone(std::function<void()> then)
{
    // While a check runs, callbacks are queued and CheckDone runs them in the order they arrived.
    if (s_checkBusy)
        Waiting().push_back(std::move(then));
    else
        then();
}

#include "moc_frm_newupdate.cpp"
