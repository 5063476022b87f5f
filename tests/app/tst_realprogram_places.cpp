// Captions, borders and places of small windows in the real program under
// openbox: the about dialog without caption, the help window with a close
// box only, the error box of a table file over the main window, and the
// new-update dialog before the start dialog.
#include "common/real_program.h"

class TestRealProgramPlaces : public QObject, RealProgramFixture {
    Q_OBJECT

    static QString Property(const QString &window, const char *name)
    {
        return s_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QString::fromLatin1(name)});
    }

    // The active window once it is none of the given ones.
    QString waitOtherActive(const QStringList &known, int timeoutMs = 20000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            const QString active = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
            if (!active.isEmpty() && !known.contains(active))
                return active;
            Sleep(50);
        } while (!deadline.hasExpired());
        return QString();
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // Help > Inhalt: a fixed window that can be closed but neither minimised
    // nor maximised. Help > Info: a dialog whose title bar says nothing.
    void helpAndAboutWindows()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), kPage);
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("seite.htm")));
        QVERIFY(!main.isEmpty());

        app.keys({QStringLiteral("F1")});
        const QString help = app.waitActive(QStringLiteral("^KUV HTML Editor 3\\.0 Hilfe$"));
        QVERIFY2(!help.isEmpty(), "no help window");
        const QString actions = Property(help, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
        QVERIFY2(!actions.contains(QLatin1String("MAXIMIZE")), qPrintable(actions));
        // openbox draws the buttons the window asks for: flags, functions,
        // decorations; decorations are asked for (2) and name neither the
        // minimise (32) nor the maximise button (64), nor all of them (1).
        const QString motif = Property(help, "_MOTIF_WM_HINTS");
        const QStringList hints = motif.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
        QVERIFY2(hints.size() >= 3, qPrintable(motif));
        const uint flags = hints[0].trimmed().toUInt(nullptr, 16);
        const uint decorations = hints[2].trimmed().toUInt(nullptr, 16);
        QVERIFY2((flags & 2) && !(decorations & (1 | 32 | 64)), qPrintable(motif));

        // "?" is the last menu: from "Datei" one step to the left; "Inf&o...".
        QVERIFY(app.activate(main));
        app.keys({QStringLiteral("alt+d"), QStringLiteral("Left"), QStringLiteral("o")});
        const QString info = waitOtherActive({main, help});
        QVERIFY2(!info.isEmpty(), "no about dialog");
        for (const char *name : {"_NET_WM_NAME", "WM_NAME"}) {
            const QString value = Property(info, name);
            const qsizetype quote = value.indexOf(u'"');
            QVERIFY2(quote > 0, qPrintable(value));
            QVERIFY2(value.mid(quote).remove(u'"').trimmed().isEmpty(), qPrintable(value));
        }
        QVERIFY2(Property(info, "_NET_WM_WINDOW_TYPE").contains(QLatin1String("DIALOG")), "not the about dialog");
        app.keys({QStringLiteral("Escape")});
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
    }

    // Einfügen > Tabelle > Tabelle öffnen with a faulty file: the error box
    // stands whole on the screen, over the main window's middle, where the
    // table dialog comes up after it.
    void tableFileErrorOverTheMainWindow()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), kPage);
        const QString table = app.writeFile(QStringLiteral("kaputt.tbl"), "a, b, <e-\r\nc, d, e, <e-\r\n");
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("seite.htm")));
        QVERIFY(!main.isEmpty());

        app.keys({QStringLiteral("alt+e"), QStringLiteral("b"), QStringLiteral("f")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Tabelle öffnen$")).isEmpty(), "no open dialog");
        app.type(table);
        app.keys({QStringLiteral("Return")});
        const QString box = app.waitActive(QStringLiteral("^Fehler$"));
        QVERIFY2(!box.isEmpty(), "no error box");
        const QRect frame = FrameGeometry(box);
        const QRect screen(0, 0, 1600, 1000);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("box at %1,%2 %3 x %4")
                                                        .arg(frame.x()).arg(frame.y())
                                                        .arg(frame.width()).arg(frame.height())));
        const QRect client = ClientGeometry(main);
        const QPoint off = frame.center() - client.center();
        QVERIFY2(off.manhattanLength() < 80, qPrintable(QStringLiteral("box centre %1,%2, main window centre %3,%4")
                                                            .arg(frame.center().x()).arg(frame.center().y())
                                                            .arg(client.center().x()).arg(client.center().y())));
        app.keys({QStringLiteral("Return")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Tabelle$")).isEmpty(), "no table dialog after the box");
        app.keys({QStringLiteral("Escape")});
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
    }

    // A newer update announced while the program starts: its dialog comes
    // first, the start dialog only after it was closed.
    void newUpdateBeforeTheStartDialog()
    {
        RealProgram &app = *m_app;
        QTemporaryDir flags;
        const QString asked = flags.filePath(QStringLiteral("asked"));
        const QString answer = flags.filePath(QStringLiteral("answer"));
        // A page on loopback that answers "147" once the test lets it.
        QProcess server;
        server.setProgram(QStringLiteral("/usr/bin/python3"));
        server.setArguments({QStringLiteral("-c"), QStringLiteral(R"(
import http.server, os, sys, time
asked, answer = sys.argv[1], sys.argv[2]
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        open(asked, 'w').close()
        while not os.path.exists(answer):
            time.sleep(0.05)
        body = b'<html><head><title>147</title></head><body></body></html>'
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
s = http.server.HTTPServer(('127.0.0.1', 0), Page)
print(s.server_address[1], flush=True)
s.serve_forever()
)"),
                             asked, answer});
        server.start();
        QVERIFY(server.waitForStarted(5000));
        auto stop = qScopeGuard([&server] {
            server.kill();
            server.waitForFinished(3000);
        });
        QByteArray port;
        for (QDeadlineTimer deadline(10000); !port.contains('\n') && !deadline.hasExpired();) {
            server.waitForReadyRead(200);
            port += server.readAllStandardOutput();
        }
        QVERIFY2(port.trimmed().toInt() > 0, port.constData());
        const QString links = QFileInfo(app.optionsFile()).absolutePath() + QStringLiteral("/links.ini");
        QVERIFY(WriteBytes(links, "UpdateCheck=http://127.0.0.1:" + port.trimmed() + "/stand.htm\r\n"
                                  "UpdateDownload=http://127.0.0.1:" + port.trimmed() + "/update.zip\r\n"));
        app.writeOptions({QStringLiteral("DontShowNewUpdate=False")});
        QVERIFY(app.start());

        // The check has asked; the start-up has gone on until its splash window closed.
        for (QDeadlineTimer deadline(30000); !QFileInfo::exists(asked) && !deadline.hasExpired();)
            Sleep(50);
        QVERIFY2(QFileInfo::exists(asked), "the update check did not ask");
        QVERIFY(!app.findWindow(kMainTitle).isEmpty());
        QVERIFY2(app.windowGone(QStringLiteral("^kuvedit$"), 30000), "the splash window stays");
        QVERIFY(WriteBytes(answer, "los"));

        const QString update = app.waitActive(QStringLiteral("^Neues Update verfügbar$"));
        QVERIFY2(!update.isEmpty(), "no new-update dialog");
        QVERIFY2(app.windows(QStringLiteral("^Neues Dokument$")).isEmpty(),
                 "the start dialog is open under the new-update dialog");
        // "&Schließen".
        app.keys({QStringLiteral("alt+s")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Neues Dokument$")).isEmpty(), "no start dialog after the update");
    }
};

QTEST_MAIN(TestRealProgramPlaces)
#include "tst_realprogram_places.moc"
