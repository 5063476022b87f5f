// Every window the main window opens by name shows its texts whole: a label,
// button, check box, radio button or group box that gives its text less room
// than the text needs in the widget's own font, a list cell whose text is cut
// short, two texts that run into each other, or a window narrower than its
// own caption is reported with the window and the text. CTest runs this at
// 96 and at 144 dpi.
#include "editor/document.h"
#include "platform/ui_msgbox.h"
#include "app/frm_main.h"
#include "editor/frm_code.h"
#include "base/global.h"
#include "base/registry.h"
#include "app/ui_parts.h"
#include "editor/documents.h"
#include "editor/frm_keycombo.h"
#include "editor/ui_documents.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "wizards/frm_ztrpreview.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <cmath>
#include <memory>

namespace {

// What a text shows with "&" as the mark of an access key.
QString WithoutMnemonic(const QString &text)
{
    QString s;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        s += text[i];
    }
    return s;
}

int TextWidth(const QFont &font, const QString &text)
{
    const QFontMetricsF fm(font);
    qreal widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return int(std::ceil(widest));
}

// The part of rect (in w's coordinates) that w's window really shows: every
// parent clips it, up to a scrolled area, whose content can be scrolled to.
QRect Shown(const QWidget *w, const QRect &rect)
{
    QRect r = rect.intersected(w->rect());
    QPoint offset;
    for (const QWidget *c = w; c && !c->isWindow(); c = c->parentWidget()) {
        offset += c->pos();
        const QWidget *p = c->parentWidget();
        if (!p)
            break;
        if (qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            break;   // inside a viewport: the room scrolls
        const QRect inParent = r.translated(offset);
        r = inParent.intersected(p->rect()).translated(-offset);
    }
    return r;
}

class Inspector {
public:
    QStringList faults;

    // Every text inside root, a window or a panel of the main window.
    void window(QWidget *root)
    {
        m_window = root;
        if (root->isWindow())
            title(root);
        QList<QWidget *> children = root->findChildren<QWidget *>();
        children.removeIf([root](QWidget *w) {
            for (QWidget *p = w; p != root; p = p->parentWidget())
                if (p->isWindow())
                    return true;   // a window of its own is looked at by itself
            return !w->isVisible();
        });
        for (QWidget *w : children) {
            if (auto *l = qobject_cast<QLabel *>(w))
                label(l);
            else if (auto *c = qobject_cast<QCheckBox *>(w))
                button(c, QStyle::SE_CheckBoxContents);
            else if (auto *r = qobject_cast<QRadioButton *>(w))
                button(r, QStyle::SE_RadioButtonContents);
            else if (auto *b = qobject_cast<QPushButton *>(w))
                button(b, QStyle::SE_PushButtonContents);
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                groupBox(g);
            else if (auto *v = qobject_cast<QAbstractItemView *>(w))
                itemView(v);
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                named(b);
        }
        overlaps(children);
    }

private:
    // A button that shows a picture only, with its tooltip, is read out by
    // its accessible name. (Qt's own helpers, such as a tool bar's overflow
    // button, name themselves; a gap of the tool bar has neither.)
    void named(const QAbstractButton *b)
    {
        if (b->text().isEmpty() && !b->toolTip().isEmpty() && b->accessibleName().isEmpty()
            && !b->objectName().startsWith(QLatin1String("qt_")))
            faults << where(b) + QStringLiteral(" %1 (%2): a button without a caption has no accessible name")
                                     .arg(b->objectName(), b->toolTip());
    }

    QWidget *m_window = nullptr;
    // Where each checked text is drawn (window coordinates); a label's text
    // reaches two pixels further, as it must not touch what stands beside it.
    QHash<QWidget *, QRect> m_textRects;

    QString where(const QWidget *w) const
    {
        QString name = m_window->objectName();
        if (name.isEmpty())
            name = m_window->windowTitle();
        if (name.isEmpty())
            name = QString::fromLatin1(m_window->metaObject()->className());
        return name + QStringLiteral(" / ") + QString::fromLatin1(w->metaObject()->className());
    }

    void add(const QString &fault)
    {
        if (!faults.contains(fault))
            faults << fault;
    }

    void compare(QWidget *w, const QString &text, int needed, const QRect &room)
    {
        const QRect shown = Shown(w, room);
        const int gap = qobject_cast<QLabel *>(w) ? 2 : 0;
        // A push button centres its text inside its frame; neighbours' frames may overlap.
        if (!qobject_cast<QPushButton *>(w))
            m_textRects.insert(w, QRect(room.topLeft(), QSize(std::min(needed, room.width()) + gap, room.height()))
                                  .translated(w->mapTo(m_window, QPoint())));
        if (needed > shown.width())
            add(QStringLiteral("%1 \"%2\": text %3 px wide, room %4 px").arg(where(w), text).arg(needed).arg(shown.width()));
    }

    void title(QWidget *win)
    {
        const QString text = win->windowTitle();
        if (text.isEmpty())
            return;
        // The caption bar carries the caption and the close button (a full
        // window also the minimise and maximise buttons) beside it.
        const QFontMetrics fm(QApplication::font());
        const bool small = win->windowFlags().testFlag(Qt::Tool) || qobject_cast<QDialog *>(win);
        const int buttons = small ? 1 : 3;
        // Window managers often draw the caption bold.
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int needed = TextWidth(bold, text) + (buttons + 1) * (fm.height() + 8);
        // The caption bar runs across the frame.
        const int width = win->frameGeometry().width();
        if (needed > width)
            add(QStringLiteral("%1 caption \"%2\": needs %3 px, window %4 px wide")
                    .arg(QString::fromLatin1(win->metaObject()->className()), text).arg(needed).arg(width));
    }

    void label(QLabel *l)
    {
        if (l->objectName() == QLatin1String("Pic_InsertPicture")) {
            banner(l);
            return;
        }
        if (l->text().isEmpty())
            return;
        const QString text = l->text();
        if (text.contains(QChar(0x2026)))
            add(QStringLiteral("%1 \"%2\": shortened").arg(where(l), text));
        const int m = l->margin();
        QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        if (l->indent() > 0)
            room.setLeft(room.left() + l->indent());
        const bool rich = l->textFormat() == Qt::RichText
                          || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (l->wordWrap()) {
            const int needed = l->heightForWidth(l->width());
            const QRect shown = Shown(l, l->rect());
            if (needed > shown.height())
                add(QStringLiteral("%1 \"%2\": wrapped text %3 px high, room %4 px")
                        .arg(where(l), text).arg(needed).arg(shown.height()));
            return;
        }
        int needed = 0;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            needed = int(std::ceil(doc.idealWidth()));
        } else {
            needed = TextWidth(l->font(), l->buddy() ? WithoutMnemonic(text) : text);
        }
        compare(l, text, needed, room);
    }

    // The strip along a dialog's left edge carries the product's name upright.
    void banner(QLabel *l)
    {
        const QString text = QStringLiteral("KUV HTML Editor 3.0");
        const int needed = TextWidth(l->font(), text);
        const int room = Shown(l, l->rect()).height();
        if (needed > room)
            add(QStringLiteral("%1 banner \"%2\": text %3 px long, strip %4 px").arg(where(l), text).arg(needed).arg(room));
    }

    void button(QAbstractButton *b, QStyle::SubElement contents)
    {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (auto *push = qobject_cast<QPushButton *>(b))
            if (push->isDefault())
                opt.features |= QStyleOptionButton::DefaultButton;
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        int needed = TextWidth(b->font(), WithoutMnemonic(b->text()));
        if (!b->icon().isNull())
            needed += b->iconSize().width() + 4;
        compare(b, b->text(), needed, room);
    }

    void groupBox(QGroupBox *g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        compare(g, g->title(), TextWidth(g->font(), WithoutMnemonic(g->title())), label.intersected(g->rect()));
    }

    void itemView(QAbstractItemView *v)
    {
        QAbstractItemModel *model = v->model();
        if (!model)
            return;
        if (auto *list = qobject_cast<QListView *>(v); list && list->viewMode() == QListView::IconMode)
            return;
        auto *tree = qobject_cast<QTreeView *>(v);
        const QRect viewport = v->viewport()->rect();
        QList<QModelIndex> parents{v->rootIndex()};   // a file list shows one folder
        int rowsSeen = 0;
        while (!parents.isEmpty() && rowsSeen < 300) {
            const QModelIndex parent = parents.takeFirst();
            for (int row = 0; row < model->rowCount(parent) && rowsSeen < 300; ++row, ++rowsSeen) {
                for (int col = 0; col < model->columnCount(parent); ++col) {
                    const QModelIndex index = model->index(row, col, parent);
                    if (tree && (tree->isColumnHidden(col) || tree->columnWidth(col) == 0))
                        continue;
                    const QRect rect = v->visualRect(index);
                    if (rect.isEmpty() || rect.bottom() < viewport.top() || rect.top() > viewport.bottom())
                        continue;
                    if (tree && col == 0 && model->hasChildren(index) && tree->isExpanded(index))
                        parents << index;
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.isEmpty())
                        continue;
                    QFont font = v->font();
                    if (const QVariant f = index.data(Qt::FontRole); f.canConvert<QFont>())
                        font = f.value<QFont>();
                    int needed = TextWidth(font, text) + 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
                    if (!index.data(Qt::DecorationRole).isNull())
                        needed += (v->iconSize().isValid() ? v->iconSize().width() : 16) + 4;
                    if (index.data(Qt::CheckStateRole).isValid()) {
                        needed += v->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, v) + 4;
                        // Check boxes of rows that follow each other stand apart.
                        const int high = v->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, v) + 2;
                        const QModelIndex below = model->index(row + 1, col, parent);
                        const int pitch = below.isValid() ? v->visualRect(below).top() - rect.top() : high;
                        if (pitch < high)
                            add(QStringLiteral("%1 %2 check box \"%3\": rows %4 px apart, box needs %5 px")
                                    .arg(where(v), v->objectName(), text).arg(pitch).arg(high));
                    }
                    if (needed > rect.width())
                        add(QStringLiteral("%1 %2 cell \"%3\": text %4 px wide, column %5 px")
                                .arg(where(v), v->objectName(), text).arg(needed).arg(rect.width()));
                }
            }
        }
    }

    // Texts that reach into a neighbour: two text widgets that overlap, or a
    // text that ends where a neighbour begins.
    void overlaps(const QList<QWidget *> &widgets)
    {
        for (auto it = m_textRects.cbegin(); it != m_textRects.cend(); ++it) {
            QWidget *w = it.key();
            const QRect text = it.value();
            for (QWidget *other : widgets) {
                if (other == w || !other->isVisible() || other->parentWidget() != w->parentWidget()
                    || !m_textRects.contains(other))
                    continue;
                const QRect box = QRect(other->mapTo(m_window, QPoint()), other->size());
                if (text.intersects(box) && !box.contains(text) && !text.contains(box))
                    add(QStringLiteral("%1 \"%2\" runs into %3").arg(where(w), w->property("text").toString().isEmpty() ? w->property("title").toString() : w->property("text").toString(), QString::fromLatin1(other->metaObject()->className())));
            }
        }
        m_textRects.clear();
    }
};

QList<QWidget *> VisibleWindows()
{
    QList<QWidget *> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            list << w;
    return list;
}

QList<QMdiSubWindow *> Panels()
{
    QList<QMdiSubWindow *> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        for (QMdiArea *area : w->findChildren<QMdiArea *>())
            for (QMdiSubWindow *sub : area->subWindowList())
                if (sub->isVisible() && sub->widget())
                    list << sub;
    return list;
}

} // namespace

class TestWholeTexts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Frm_Main> m_main;

private slots:
    void initTestCase()
    {
        MsgBox::installGermanTranslation();
        ResetGlobal();
        Doc().Reset();
        InstallParts();
        // A page with a fault for the checker and a picture for the backup.
        const QString page = m_dir.filePath(QStringLiteral("seite.htm"));
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Seite</title></head>\r\n<body>\r\n<b>fett\r\n<img src=\"bilder/logo.gif\">\r\n"
                "</body></html>\r\n");
        f.close();
        QDir(m_dir.path()).mkpath(QStringLiteral("bilder"));
        QFile gif(m_dir.filePath(QStringLiteral("bilder/logo.gif")));
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write("GIF89a");
        gif.close();

        m_main = std::make_unique<Frm_Main>();
        m_main->setCommandLine(page);
        QVERIFY(m_main->Load());
        // The smallest screen the program is meant for.
        m_main->showNormal();
        m_main->resize(640, 480);
        QTest::qWait(100);
        QVERIFY(Frm_Code::IsLoaded());
        QVERIFY(TheRegistry().IsLoaded(WindowId::Frm_DeBug));
        // The project manager is looked at when it is opened by its name.
        TheRegistry().UnloadWindow(WindowId::Frm_ProjectManager);
        QTest::qWait(50);
    }

    void cleanupTestCase() { m_main.reset(); }

    // The main window with the document and the checker panel, whose fault
    // list fills its band.
    void mainWindowShowsWhole()
    {
        TheRegistry().RefreshWindow(WindowId::Frm_DeBug);
        QTest::qWait(50);
        Inspector inspect;
        inspect.window(m_main.get());
        QVERIFY2(inspect.faults.isEmpty(), qPrintable(u'\n' + inspect.faults.join(u'\n')));
    }

    void everyTextShowsWhole_data()
    {
        QTest::addColumn<WindowId>("id");
        const QMetaEnum names = QMetaEnum::fromType<WindowId>();
        for (WindowId id : Frm_Main::Windows())
            QTest::newRow(names.valueToKey(int(id))) << id;
    }

    void everyTextShowsWhole()
    {
        QFETCH(WindowId, id);
        QVERIFY(TheRegistry().IsRegistered(id));
        const QString name = QString::fromLatin1(QMetaEnum::fromType<WindowId>().valueToKey(int(id)));
        const QList<QWidget *> before = VisibleWindows();
        const QList<QMdiSubWindow *> panelsBefore = Panels();
        Inspector inspect;
        auto inspectNew = [&] {
            for (QWidget *w : VisibleWindows())
                if (!before.contains(w))
                    inspect.window(w);
        };

        // A modal window runs its own loop: look at it there, then close it.
        QPointer<QWidget> seen;
        int steady = 0;
        QTimer poll;
        poll.setInterval(40);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || before.contains(modal)) {
                steady = 0;
                return;
            }
            if (modal != seen) {
                seen = modal;
                steady = 0;
                return;
            }
            if (++steady < 5)
                return;
            inspectNew();
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
            seen = nullptr;
        });
        poll.start();
        TheRegistry().ShowWindow(id);
        QTest::qWait(250);
        poll.stop();

        inspectNew();
        // A panel of the main window that the name opened or brought up.
        for (QMdiSubWindow *panel : Panels())
            if (!panelsBefore.contains(panel) || panel->widget()->objectName() == name)
                inspect.window(panel);
        TheRegistry().UnloadWindow(id);
        for (QWidget *w : VisibleWindows())
            if (!before.contains(w))
                w->close();
        QTest::qWait(50);

        QVERIFY2(inspect.faults.isEmpty(), qPrintable(u'\n' + inspect.faults.join(u'\n')));
    }

    // Boxes with a short message and a long caption.
    void messageBoxShowsWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("page alert") << QStringLiteral("Meldung der Seite") << QStringLiteral("a");
        QTest::newRow("spelling ready") << QStringLiteral("KUV HTML Editor 3.0") << QStringLiteral("Bereit");
        QTest::newRow("spelling done") << QStringLiteral("KUV HTML Editor 3.0") << QStringLiteral("Fertig");
    }
    void messageBoxShowsWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        Inspector inspect;
        QTimer::singleShot(100, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            inspect.window(box);
            box->accept();
        });
        MsgBox::exclamation(m_main.get(), text, title);
        QVERIFY2(inspect.faults.isEmpty(), qPrintable(u'\n' + inspect.faults.join(u'\n')));
    }

    // A clip narrower than its caption: the preview stays wide enough for "Vorschau".
    void clipPreviewShowsWhole()
    {
        const QString clip = m_dir.filePath(QStringLiteral("klein.png"));
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(clip));
        QVERIFY(Frm_ZTRPreView::Preview(m_main.get(), clip));
        Frm_ZTRPreView *preview = Frm_ZTRPreView::instance(m_main.get());
        QTest::qWait(50);
        Inspector inspect;
        inspect.window(preview);
        preview->close();
        QVERIFY2(inspect.faults.isEmpty(), qPrintable(u'\n' + inspect.faults.join(u'\n')));
    }

    // The list of combinations and the text box below it end at one right
    // edge (6135 twips in the design), with the window's margin beside them.
    void keyComboListEndsWithTextBox()
    {
        Frm_KeyCombo dialog(m_main.get());
        const int listRight = dialog.Cmb_Keys->geometry().right();
        QCOMPARE(listRight, dialog.Txt_InsertText->geometry().right());
        QVERIFY2(dialog.width() - listRight >= Twips::toPixels(6360) - Twips::toPixels(6135) - 1,
                 qPrintable(QStringLiteral("the list ends %1 px before the window's edge").arg(dialog.width() - listRight)));
    }

    // The open dialog at the small main window's size: German sizes, dates
    // and types, each cell and caption whole.
    void fileDialogShowsWhole()
    {
        if (QLocale::system().language() != QLocale::C)
            QSKIP("the system names a language");
        const QString folder = m_dir.filePath(QStringLiteral("dateien"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Unterverzeichnis")));
        QFile text(folder + QStringLiteral("/notiz.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(74, 'x'));
        text.close();

        // Column widths a dialog of an earlier run left behind.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + QStringLiteral("/QtProject.conf"));
        Inspector inspect;
        QStringList row;
        QTimer poll;
        poll.setInterval(50);
        int waited = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *list = dialog ? dialog->findChild<QTreeView *>() : nullptr;
            if (!list)
                return;
            QAbstractItemModel *model = list->model();
            const QModelIndex root = list->rootIndex();
            if (model->rowCount(root) < 2 && ++waited < 60)
                return;
            QTest::qWait(100);   // the columns fit their texts once the folder is read
            poll.stop();
            for (int r = 0; r < model->rowCount(root); ++r)
                if (model->index(r, 0, root).data().toString() == QLatin1String("notiz.txt"))
                    for (int c = 0; c < 4; ++c)
                        row << model->index(r, c, root).data().toString();
            inspect.window(dialog);
            dialog->reject();
        });
        poll.start();
        AskFile(FileDialogKind::Open, QStringLiteral("Öffnen"), Documents::OpenFilter(), folder + u'/');
        poll.stop();
        QCOMPARE(row.size(), 4);
        QCOMPARE(row[1], QStringLiteral("74 Bytes"));
        QCOMPARE(row[2], QStringLiteral("Einfaches Textdokument"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d$")).match(row[3]).hasMatch(),
                 qPrintable(row[3]));
        QVERIFY2(inspect.faults.isEmpty(), qPrintable(u'\n' + inspect.faults.join(u'\n')));
    }
};

QTEST_MAIN(TestWholeTexts)
#include "tst_wholetexts.moc"
