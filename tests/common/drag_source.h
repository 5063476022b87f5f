#pragma once
// Another program a person drags a file or a text from, onto the real
// program on the test's X server: the test program itself, started again
// with --drag-source. Its window starts the drag on a press and says
// "accepted" once a window under the pointer takes the drag. The target
// fetches the data from it after the drop, so it runs on until the test
// ends it. The test's main() hands its arguments to RunDragSourceIfAsked first.
#include "common/real_program.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace drag_source {

inline const char *const kFlag = "--drag-source";
inline const QString kTitle = QStringLiteral("kuv-drag-source");

class Window : public QLabel {
public:
    Window(const QString &kind, const QString &payload) : m_kind(kind), m_payload(payload)
    {
        setText(QStringLiteral("drag me"));
        setWindowTitle(kTitle);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *data = new QMimeData;
        // As a file manager gives a file: its address only.
        if (m_kind == QLatin1String("file"))
            data->setUrls({QUrl::fromLocalFile(m_payload)});
        else
            data->setText(m_payload);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) {
                std::puts("accepted");
                std::fflush(stdout);
            }
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("done %d\n", int(done));
        std::fflush(stdout);
    }

private:
    QString m_kind, m_payload;
};

}

// The drag source's whole run when the arguments ask for it ("--drag-source
// file|text payload"); -1 for the test's own run.
inline int RunDragSourceIfAsked(int argc, char **argv)
{
    if (argc != 4 || std::strcmp(argv[1], drag_source::kFlag) != 0)
        return -1;
    QApplication app(argc, argv);
    drag_source::Window w(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    // Clear of the editor's window, which the tests place at the top left.
    w.setGeometry(1350, 800, 200, 120);
    w.show();
    return app.exec();
}

// The drag source's run for one drag: the program ends with the object.
class DragSource {
public:
    ~DragSource()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    // Drags the file or text from the source onto a point of the screen and
    // drops it there, as a person does with the mouse; false (and why) when
    // the source did not come or nothing under the pointer took the drag.
    bool dragAndDrop(const QString &kind, const QString &payload, const QPoint &to, QString *error)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), s_x->display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(drag_source::kFlag), kind, payload});
        QString window;
        for (QDeadlineTimer deadline(20000); window.isEmpty() && !deadline.hasExpired(); Sleep(50))
            window = s_x->run(QStringLiteral("xdotool"),
                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                               QLatin1Char('^') + drag_source::kTitle + QLatin1Char('$')});
        if (window.isEmpty()) {
            *error = QStringLiteral("the drag source did not show");
            return false;
        }
        const QPoint from = ClientGeometry(window).center();
        // Each move returns once the pointer stands there.
        auto moveTo = [](const QPoint &p) {
            s_x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                 QString::number(p.x()), QString::number(p.y())});
        };
        moveTo(from);
        s_x->run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        // The hand travels to the target; the source sends its positions on the way.
        for (int step = 1; step <= 10; ++step) {
            moveTo(from + (to - from) * step / 10);
            Sleep(30);
        }
        QByteArray said;
        for (QDeadlineTimer deadline(20000); !said.contains("accepted") && !deadline.hasExpired();) {
            // A position again: the target answers each one.
            moveTo(to + QPoint(1, 0));
            moveTo(to);
            m_process.waitForReadyRead(200);
            said += m_process.readAllStandardOutput();
        }
        s_x->run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        if (!said.contains("accepted")) {
            *error = QStringLiteral("nothing took the drag");
            return false;
        }
        for (QDeadlineTimer deadline(20000); !said.contains("done") && !deadline.hasExpired();) {
            m_process.waitForReadyRead(200);
            said += m_process.readAllStandardOutput();
        }
        if (!said.contains("done")) {
            *error = QStringLiteral("the drag did not end");
            return false;
        }
        return true;
    }

private:
    QProcess m_process;
};
