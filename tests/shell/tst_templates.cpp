#include <QFile>
#include <QTest>

#include "base/templates.h"

// The new-document texts are compared with files written byte for byte
// from the agreed layout, so a stray blank, a TAB or a line end shows.
class TstTemplates : public QObject {
    Q_OBJECT
private:
    static QByteArray fixture(const char *name)
    {
        QFile f(QStringLiteral(KUV_TEST_DIR "/fixtures/docs/") + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", name);
        return f.readAll();
    }

private slots:
    void bytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lines");
        QTest::newRow("html") << Templates::Html() << "new.htm" << 15;
        QTest::newRow("xhtml") << Templates::Xhtml() << "new.xhtml" << 15;
        QTest::newRow("wml") << Templates::Wml() << "new.wml" << 17;
    }
    void bytes()
    {
        QFETCH(QString, text);
        QFETCH(QString, file);
        QFETCH(int, lines);
        QCOMPARE(text.toLatin1(), fixture(file.toLatin1().constData()));
        // Line ends are CR LF only, never a lone LF or CR.
        QCOMPARE(text.count(QStringLiteral("\r\n")), text.count(QLatin1Char('\n')));
        QCOMPARE(text.count(QLatin1Char('\r')), text.count(QLatin1Char('\n')));
        const int breaks = text.count(QStringLiteral("\r\n"));
        QCOMPARE(text.endsWith(QStringLiteral("\r\n")) ? breaks : breaks + 1, lines);
    }

    void differences()
    {
        QVERIFY(Templates::Html().endsWith(QStringLiteral("</html>")));
        QVERIFY(Templates::Xhtml().endsWith(QStringLiteral("</html>")));
        QVERIFY(Templates::Wml().endsWith(QStringLiteral("</wml>\r\n")));
        QVERIFY(!Templates::Wml().contains(QLatin1Char('\t')));
        QCOMPARE(Templates::ProductTitle(), QStringLiteral("KUV HTML Editor 3.0"));
    }
};

QTEST_GUILESS_MAIN(TstTemplates)
#include "tst_templates.moc"
