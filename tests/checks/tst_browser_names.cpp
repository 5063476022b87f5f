// The preview looks up no name, whatever a page makes: peer connections
// with their servers and candidates given by name (also a multicast DNS
// name, also from a frame), and the addresses of a page shown online.
//
// Measured in a network of the test's own: before its first thread the
// test moves into a new network and mount namespace (it runs as root). The
// network there is loopback and a pair of virtual interfaces wired to each
// other, nothing else, so whatever the engine sends stays inside; the
// system resolver's file, mounted over /etc/resolv.conf in that namespace
// only, names a DNS listener on loopback, and a multicast DNS listener
// hears the pair (the engine sends multicast DNS on every interface but
// loopback).
#include "checks/frm_browser.h"
#include "common/fake_shell.h"
#include "common/preview_fixture.h"
#include "base/global.h"
#include "base/registry.h"
#include "editor/document.h"
#include "platform/ui_browser_control.h"
#include "platform/ui_msgbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSet>
#include <QTest>
#include <QUdpSocket>
#include <QWebEngineView>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr char DnsAddress[] = "127.0.0.1";
constexpr char MulticastGroup[] = "224.0.0.251";
constexpr quint16 MulticastPort = 5353;
constexpr char PairA[] = "kuvnamea";
constexpr char PairB[] = "kuvnameb";

// Empty once the test has a network and a resolver of its own, else why not.
QString s_isolation;

// The name asked for in a DNS message, for the failure's text.
QString QueriedName(const QByteArray &message)
{
    QStringList labels;
    for (qsizetype i = 12; i < message.size() && message[i] != 0 && quint8(message[i]) < 64;) {
        const int length = quint8(message[i]);
        labels << QString::fromLatin1(message.mid(i + 1, length));
        i += length + 1;
    }
    return labels.join(u'.');
}

// Runs the command; false when it failed.
bool Run(const char *command) { return std::system(command) == 0; }

// Moves the process into its own network and mount namespace and points
// the resolver at loopback. Only before any thread: a namespace is a
// thread's own, and the engine's processes start from later threads.
QString Isolate(QByteArray *resolverFile)
{
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
        return QStringLiteral("no network namespace of its own (%1): needs root").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts not private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    const QByteArray pair = QByteArray("ip link add ") + PairA + " type veth peer name " + PairB
        + " && ip addr add 10.77.0.1/24 dev " + PairA + " && ip addr add 10.77.0.2/24 dev " + PairB
        + " && ip link set " + PairA + " up multicast on && ip link set " + PairB + " up multicast on";
    if (!Run("ip link set lo up") || !Run(pair.constData()))
        return QStringLiteral("no virtual interfaces (iproute2, veth)");
    // Nothing may lead out: loopback and the pair are all there is.
    QSet<QString> names;
    if (struct if_nameindex *list = ::if_nameindex()) {
        for (struct if_nameindex *i = list; i->if_name; ++i)
            names << QString::fromLatin1(i->if_name);
        ::if_freenameindex(list);
    }
    if (names != QSet<QString>{QStringLiteral("lo"), QString::fromLatin1(PairA), QString::fromLatin1(PairB)})
        return QStringLiteral("the test's network holds more than its own interfaces");
    // In the test's own temporary folder.
    QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/kuv-resolv-XXXXXX"));
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return QStringLiteral("no resolver file");
    *resolverFile = path;
    // One short try: a lookup the test makes itself is over soon.
    const QByteArray text = QByteArray("nameserver ") + DnsAddress + "\noptions timeout:1 attempts:1\n";
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (!written || ::mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        return QStringLiteral("the resolver's file could not be replaced");
    return QString();
}

} // namespace

class TestBrowserNames : public QObject, PreviewFixture {
    Q_OBJECT
    QUdpSocket dns, mdns;

    // What reached a listener, one line a message, and empties it.
    static QStringList Heard(QUdpSocket &socket)
    {
        QStringList heard;
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket.receiveDatagram();
            heard << QStringLiteral("%1 from %2").arg(QueriedName(d.data()), d.senderAddress().toString());
        }
        return heard;
    }

private slots:
    void initTestCase()
    {
        if (!s_isolation.isEmpty())
            QSKIP(qPrintable(QStringLiteral("cannot measure without a network of its own: ") + s_isolation));
        QVERIFY(dir.isValid());
        QVERIFY(dns.bind(QHostAddress(QString::fromLatin1(DnsAddress)), 53));
        QVERIFY(mdns.bind(QHostAddress::AnyIPv4, MulticastPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        QVERIFY(mdns.joinMulticastGroup(QHostAddress(QString::fromLatin1(MulticastGroup)),
                                        QNetworkInterface::interfaceFromName(QString::fromLatin1(PairA))));
        MsgBox::installGermanTranslation();
        shell = new FakeShell;
        shell->showAt(0, 0);
        SetShell(shell);
        InstallBrowserPreview();
    }

    void init()
    {
        ResetGlobal();
        Doc().Reset();
        Heard(dns);
        Heard(mdns);
    }

    void cleanup()
    {
        Frm_Browser::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        SetShell(nullptr);
        delete shell;
    }

    // The listeners hear what is sent to them: a name the test looks up
    // itself, a multicast message over the pair.
    void listenersHear()
    {
        bool answered = false;
        QHostInfo::lookupHost(QStringLiteral("kontrolle.exfil.example"), this, [&](const QHostInfo &) { answered = true; });
        QVERIFY(QTest::qWaitFor([&] { return dns.hasPendingDatagrams(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return answered; }, 10000));
        QVERIFY2(Heard(dns).join(u' ').contains(QStringLiteral("kontrolle.exfil.example")), "the DNS listener heard another name");

        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress(QStringLiteral("10.77.0.1")), 0));
        sender.setMulticastInterface(QNetworkInterface::interfaceFromName(QString::fromLatin1(PairA)));
        QVERIFY(sender.writeDatagram("kontrolle", QHostAddress(QString::fromLatin1(MulticastGroup)), MulticastPort) > 0);
        QVERIFY(QTest::qWaitFor([&] { return mdns.hasPendingDatagrams(); }, 10000));
    }

    // A page's peer connections, in the page or in a frame it makes: the
    // names of their servers and candidates reach no resolver, and no
    // multicast DNS question is sent; an online page's addresses neither.
    void pageLooksUpNoName_data()
    {
        QTest::addColumn<QByteArray>("servers");
        QTest::addColumn<QByteArray>("candidates");
        QTest::addColumn<bool>("inFrame");
        QTest::newRow("ICE servers by name")
            << QByteArray("[{urls: 'turn:turnserver.exfil.example:3478?transport=tcp', username: 'u', credential: 'p'},"
                          " {urls: 'turn:turnudp.exfil.example:3478?transport=udp', username: 'u', credential: 'p'},"
                          " {urls: 'stun:stunserver.exfil.example:3478'}]")
            << QByteArray("[]") << false;
        QTest::newRow("candidates by name")
            << QByteArray("[]")
            << QByteArray("['candidate:1 1 udp 2122260223 kandidat.exfil.example 54321 typ host',"
                          " 'candidate:2 1 tcp 1518280447 tcpkandidat.exfil.example 9 typ host tcptype active']")
            << false;
        QTest::newRow("multicast DNS candidate")
            << QByteArray("[]")
            << QByteArray("['candidate:3 1 udp 2122260223 0b5e7c2a-1d2f-4c3b-9a8e-123456789abc.local 54322 typ host']")
            << false;
        QTest::newRow("all of them in a new frame")
            << QByteArray("[{urls: 'turn:rahmenturn.exfil.example:3478?transport=tcp', username: 'u', credential: 'p'}]")
            << QByteArray("['candidate:1 1 udp 2122260223 rahmen.exfil.example 54321 typ host',"
                          " 'candidate:3 1 udp 2122260223 1c6f8d3b-2e3a-4d4c-8b9f-23456789abcd.local 54322 typ host']")
            << true;
    }
    void pageLooksUpNoName()
    {
        QFETCH(QByteArray, servers);
        QFETCH(QByteArray, candidates);
        QFETCH(bool, inFrame);
        const QString path = page(
            QStringLiteral("namen.htm"),
            "<html><head><title>Namen</title></head><body><script>\n"
            "function peer(w) {\n"
            "  var pc = new w.RTCPeerConnection({iceServers: " + servers + "}), other = new w.RTCPeerConnection();\n"
            "  pc.createDataChannel('d');\n"
            "  return pc.createOffer().then(function (o) { return pc.setLocalDescription(o); })\n"
            "    .then(function () { return other.setRemoteDescription(pc.localDescription); })\n"
            "    .then(function () { return other.createAnswer(); })\n"
            "    .then(function (a) { return other.setLocalDescription(a); })\n"
            "    .then(function () { return pc.setRemoteDescription(other.localDescription); })\n"
            "    .then(function () { return Promise.all(" + candidates + ".map(function (c) {\n"
            "      return pc.addIceCandidate({candidate: c, sdpMid: '0', sdpMLineIndex: 0}).catch(function () {}); })); })\n"
            "    .then(function () { window.peers = [pc, other]; });\n"
            "}\n"
            "var w = window;\n"
            + (inFrame ? "var f = document.createElement('iframe'); document.body.appendChild(f); w = f.contentWindow;\n" : "")
            + "peer(w).then(function () { window.fertig = 'ja'; }, function (e) { window.fertig = 'Fehler ' + e; });\n"
              "</script></body></html>");
        Frm_Browser::instance();
        browser()->Navigate(path);
        QString done;
        QVERIFY2(QTest::qWaitFor([&] { return !(done = evaluate(QStringLiteral("String(window.fertig)")).toString()).startsWith(u'u'); },
                                 LoadTimeout),
                 qPrintable(done));
        QCOMPARE(done, QStringLiteral("ja"));
        QTest::qWait(2000);   // what is on its way arrives
        QVERIFY2(!dns.hasPendingDatagrams(), qPrintable(QStringLiteral("looked up: ") + Heard(dns).join(QStringLiteral(", "))));
        QVERIFY2(!mdns.hasPendingDatagrams(), qPrintable(QStringLiteral("multicast DNS: ") + Heard(mdns).join(QStringLiteral(", "))));
    }

    void onlinePageLooksUpNoName()
    {
        const QString path = page(
            QStringLiteral("online.htm"),
            "<html><head><title>Online</title><link rel=\"dns-prefetch\" href=\"//vorab.exfil.example\">"
            "<link rel=\"preconnect\" href=\"http://verbinden.exfil.example/\"></head><body>"
            "<img src=\"http://bild.exfil.example/b.gif\"><script>\n"
            "var ws = new WebSocket('ws://sockel.exfil.example/');\n"
            "fetch('http://holen.exfil.example/').then(function () { window.fertig = 'ja'; },"
            " function () { window.fertig = 'ja'; });\n"
            "</script></body></html>");
        Frm_Browser::instance();
        browser()->SetOffline(false);
        browser()->Navigate(path);
        QVERIFY(QTest::qWaitFor([&] { return evaluate(QStringLiteral("String(window.fertig)")).toString() == QLatin1String("ja"); },
                                LoadTimeout));
        QTest::qWait(2000);
        QVERIFY2(!dns.hasPendingDatagrams(), qPrintable(QStringLiteral("looked up: ") + Heard(dns).join(QStringLiteral(", "))));
        QVERIFY2(!mdns.hasPendingDatagrams(), qPrintable(QStringLiteral("multicast DNS: ") + Heard(mdns).join(QStringLiteral(", "))));
    }
};

int main(int argc, char *argv[])
{
    QByteArray resolverFile;
    s_isolation = Isolate(&resolverFile);   // before the first thread
    int result = 0;
    {
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        TestBrowserNames test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    if (!resolverFile.isEmpty())
        ::unlink(resolverFile.constData());
    return result;
}
#include "tst_browser_names.moc"
