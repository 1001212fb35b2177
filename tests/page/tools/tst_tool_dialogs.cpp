// The split and compress dialogs as the photographer uses them: what they
// show in each state, what closing asks, Esc, drops, the unmatched names,
// the number boxes; and a picture of the compress dialog.

#include "controller/controller_registry.h"
#include "controller/tools/compress_tool_controller.h"
#include "controller/tools/filter_tool_controller.h"
#include "filetools/compress_output.h"
#include "global_pool_held.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/photo_size_box.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/tools/compress_tool_dialog.h"
#include "page/widget/tools/compress_tool_grid.h"
#include "page/widget/tools/filter_tool_dialog.h"
#include "page/widget/tools/filter_tool_left.h"
#include "page/widget/tools/filter_tool_settings.h"
#include "page/widget/tools/tool_thumbs.h"
#include "platform/kv_store.h"
#include "platform/url_opener.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_screenshot.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

QList<QUrl> g_opened;
bool recordOpen(const QUrl &url)
{
    g_opened << url;
    return true;
}

void key(QWidget *w, Qt::Key k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

ConfirmDialog *openConfirm(Navigator &nav)
{
    Route *top = nav.top();
    return top && top->widget() ? top->widget()->findChild<ConfirmDialog *>() : nullptr;
}

// A short title such as "确定关闭吗？" reads on one line, never with its last
// character broken onto a second.
bool titleOnOneLine(ConfirmDialog *ask)
{
    AppFixture::settle();
    const QLabel *title = ask->titleLabel();
    return title->isVisible() && title->height() < 2 * title->fontMetrics().lineSpacing();
}

void click(QAbstractButton *b)
{
    QVERIFY(b && b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

bool write(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void drop(QWidget *target, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
}

} // namespace

class TestToolDialogs : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        AppFixture app;
        ScriptedFileDialogs dialogs;
        HostileFolders::TempDir dir; // names that are not UTF-8 go too
        Fixture()
        {
            KvStore::instance().setValue(FilterToolController::kTipsShownKey, true);
            g_opened.clear();
            UrlOpener::setHandlerForTests(&recordOpen);
            app.window->resize(1280, 760);
            app.window->show();
        }
        ~Fixture() { UrlOpener::setHandlerForTests(nullptr); }
        Navigator &nav() { return app.nav(); }
        template <class T> T *top()
        {
            Route *route = nav().top();
            return route && route->widget() ? route->widget()->findChild<T *>() : nullptr;
        }
    };

private slots:
    // Opened from a project's picks pane or a local picking run, Esc stays.
    void escapeClosesOnlyFromThePane_data()
    {
        QTest::addColumn<bool>("escapeCloses");
        QTest::newRow("tools pane") << true;
        QTest::newRow("picks pane") << false;
    }
    void escapeClosesOnlyFromThePane()
    {
        QFETCH(bool, escapeCloses);
        Fixture f;
        FilterToolDialog::open({}, escapeCloses);
        key(f.nav().top()->widget(), Qt::Key_Escape);
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), escapeCloses ? 0 : 1);
    }

    void splitDialogThroughARun()
    {
        Fixture f;
        for (const char *name : {"a.CR2", "a.DNG", "c.CR2"})
            QVERIFY(write(f.dir.filePath(QString("shoot/") + name)));
        QVERIFY(write(f.dir.filePath("picks/a.jpg")));
        QVERIFY(write(f.dir.filePath("picks/b.JPG")));
        FilterToolDialog::open({}, true);
        auto *dialog = f.top<FilterToolDialog>();
        FilterToolController *c = dialog->controller();
        QVERIFY(dialog->left()->showsImportArea());

        // A dropped folder gives its photos' names.
        drop(dialog->left(), {f.dir.filePath("picks")});
        QVERIFY(spinUntil([&] { return c->nameList().size() == 2; }));
        AppFixture::settle();
        QVERIFY(!dialog->left()->showsImportArea());
        QCOMPARE(dialog->left()->namesModel()->stringList(), (QStringList{"a.jpg", "b.JPG"}));
        QVERIFY(!dialog->left()->unmatchedFooter()->isVisible());

        f.dialogs.answer(f.dir.filePath("shoot"));
        auto *choose = dialog->findChild<QAbstractButton *>(QStringLiteral("chooseSourceButton"));
        click(choose);
        QVERIFY(spinUntil([&] { return !c->isMatching() && f.nav().depth() == 1; }));
        AppFixture::settle();
        QCOMPARE(dialog->left()->matchesModel()->stringList(), (QStringList{"a.CR2", "a.DNG"}));
        QCOMPARE(dialog->left()->unmatchedFooter()->text(), QString("部分未匹配（1）  ›"));
        QCOMPARE(dialog->left()->sourceLink()->text(), QString("/shoot"));
        QVERIFY(dialog->settings()->rawOption()->isChecked());
        QVERIFY(!dialog->settings()->remarkOption()->isVisible()); // no picks with tags here

        // The unmatched names: edited in their dialog, then exported.
        click(dialog->left()->unmatchedFooter());
        auto *text = f.top<QPlainTextEdit>();
        QVERIFY(text);
        QCOMPARE(f.top<CommonDialog>()->options().title, QString("部分未匹配（1）"));
        QCOMPARE(text->toPlainText(), QString("b.JPG"));
        text->setPlainText("b.JPG\nb2.JPG");
        QCOMPARE(c->unmatchedText(), QString("b.JPG\nb2.JPG"));
        f.dialogs.answer(f.dir.filePath("unmatched.txt"));
        click(f.nav().top()->widget()->findChild<QAbstractButton *>(QStringLiteral("exportTxt")));
        QVERIFY(spinUntil([&] { return QFileInfo::exists(f.dir.filePath("unmatched.txt")); }));
        f.nav().pop();

        // The run: options locked, closing asks, the result opens the folder.
        f.dialogs.answer(f.dir.filePath("out"));
        QDir().mkpath(f.dir.filePath("out"));
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("destinationButton")));
        QVERIFY(spinUntil([&] { return c->desPath() == f.dir.filePath("out"); }));
        click(dialog->settings()->startButton());
        QCOMPARE(c->status(), int(FilterToolController::Running));
        dialog->settings()->refresh();
        QCOMPARE(dialog->settings()->progressText()->text(), QString("正在分片...(0/2)"));
        click(dialog->settings()->closeButton()); // running: asks first
        ConfirmDialog *ask = openConfirm(f.nav());
        QVERIFY(ask);
        QVERIFY(titleOnOneLine(ask));
        key(ask, Qt::Key_Escape); // "再想想"
        QVERIFY(spinUntil([&] { return c->status() == FilterToolController::Done; }));
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), 1);
        QVERIFY(!dialog->settings()->rawOption()->isEnabled());
        QVERIFY(!dialog->settings()->startButton()->isVisible());
        QVERIFY(!dialog->settings()->copyOption()->isEnabled());
        click(dialog->settings()->openResultButton());
        QCOMPARE(g_opened, QList<QUrl>{QUrl::fromLocalFile(f.dir.filePath("out/已分片"))});
        QCOMPARE(QDir(f.dir.filePath("out/已分片")).entryList(QDir::Files).size(), 2);
        click(dialog->settings()->closeButton()); // done: closes without asking
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), 0);
    }

    void compressGridRepaintsOffTheGlobalPool()
    {
        // A running batch repaints the grid as each photo changes status, while
        // the photos being compressed keep the machine busy: the tiles must not
        // wait for Qt's global pool.
        Fixture f;
        CompressToolDialog::open();
        auto *dialog = f.top<CompressToolDialog>();
        CompressToolController *c = dialog->controller();
        QDir().mkpath(f.dir.filePath("in"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(ImageFixtures::writeFile(f.dir.filePath(QString("in/IMG_%1.jpg").arg(i)),
                                             ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(900, 600), i), 92)));
        drop(dialog, {f.dir.filePath("in")});
        QVERIFY(spinUntil([&] { return c->items().size() == 3; }));
        AppFixture::settle();
        CompressToolGrid *grid = dialog->grid();
        const QRect tile = grid->visualRect(grid->photoModel()->index(0));
        QVERIFY(tile.height() > 100); // tall enough for Qt to split a blend over it
        const auto centre = [&](const QImage &shot) { return QColor(shot.pixel(tile.center())); };
        // The thumbnail in: the tile's centre shows the photo, not the empty tile.
        QVERIFY(spinUntil([&] { return centre(grid->viewport()->grab().toImage()) != Theme::surface; }));
        // A tile changing with something else below it: the viewport repaints
        // a region of more than one rectangle.
        const QRect other(tile.center().x(), tile.bottom() + 6, 8, 8);
        QVERIFY(grid->viewport()->rect().contains(other));
        const auto paint = [&](const QRegion &region) {
            QImage out(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::transparent);
            grid->viewport()->render(&out, region.boundingRect().topLeft(), region);
            return out;
        };
        QImage shot;
        {
            GlobalPoolHeld held;
            QVERIFY(held.finishesHere([&] { shot = paint(QRegion(tile) + QRegion(other)); }));
        }
        // The tile as the whole viewport's paint shows it: the photo, and
        // rounded corners where the grid's own background shows.
        const QImage whole = paint(grid->viewport()->rect());
        QCOMPARE(shot.copy(tile), whole.copy(tile));
        QVERIFY(centre(shot) != Theme::surface);
        QVERIFY(shot.pixel(tile.topLeft()) != shot.pixel(tile.center()));

        // Under the pointer, before a run: the tile darkens under its name and
        // remove button, and repaints as freely.
        QTest::mouseMove(grid->viewport(), tile.center());
        QVERIFY(spinUntil([&] { return centre(paint(tile)).lightness() < centre(whole).lightness(); }));
        {
            GlobalPoolHeld held;
            QVERIFY(held.finishesHere([&] { shot = paint(QRegion(tile) + QRegion(other)); }));
        }
        QCOMPARE(shot.copy(tile), paint(grid->viewport()->rect()).copy(tile));
        QCOMPARE(shot.pixel(tile.topLeft()), whole.pixel(tile.topLeft())); // the shade keeps the corners
    }

    void compressDialogThroughARun()
    {
        Fixture f;
        CompressToolDialog::open();
        auto *dialog = f.top<CompressToolDialog>();
        CompressToolController *c = dialog->controller();
        QVERIFY(dialog->showsDropZone());
        QCOMPARE(dialog->title()->text(), QString("批量压缩"));
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("closeButton"))); // empty: no question
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), 0);

        CompressToolDialog::open();
        dialog = f.top<CompressToolDialog>();
        c = dialog->controller();
        QDir().mkpath(f.dir.filePath("in"));
        // Five photos in a folder and one dropped beside it, by itself.
        for (int i = 0; i < 6; ++i)
            QVERIFY(ImageFixtures::writeFile(f.dir.filePath(QString(i < 5 ? "in/IMG_%1.jpg" : "IMG_%1.jpg").arg(i)),
                                             ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(900, 600), i), 92)));
        QVERIFY(write(f.dir.filePath("in/notes.txt")));
        drop(dialog, {f.dir.filePath("in"), f.dir.filePath("IMG_5.jpg")});
        QVERIFY(spinUntil([&] { return c->items().size() == 6; }));
        AppFixture::settle();
        QVERIFY(!dialog->showsDropZone());

        // The size box counts in 万像素: 2000 is 20 MP; the slider follows.
        dialog->sizeBox()->setValue(1900);
        dialog->sizeBox()->up();
        AppFixture::settle();
        QCOMPARE(c->size(), 20);
        QCOMPARE(dialog->sizeSlider()->value(), 20);
        dialog->parallelSlider()->setValue(4);
        QCOMPARE(c->parallel(), 4);
        dialog->qualityBox()->setCurrentIndex(0);
        Q_EMIT dialog->qualityBox()->activated(0);
        QCOMPARE(c->quality(), 60);

        // Idle with photos: closing asks first; declining keeps it.
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("closeButton")));
        ConfirmDialog *ask = openConfirm(f.nav());
        QVERIFY(ask);
        QVERIFY(titleOnOneLine(ask));
        key(ask, Qt::Key_Escape);
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), 1);

        // A tile's "删除" asks, then removes.
        CompressToolGrid *grid = dialog->grid();
        const QRect tile = grid->visualRect(grid->photoModel()->index(5));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CompressToolGrid::removeButtonRect(tile).center());
        ask = openConfirm(f.nav());
        QVERIFY(ask);
        key(ask, Qt::Key_Return);
        QVERIFY(spinUntil([&] { return c->items().size() == 5; }));

        // The destination box: its hint greyed until a folder is chosen, then the folder.
        auto *destination = dialog->findChild<QLabel *>(QStringLiteral("destinationBox"));
        QVERIFY(destination);
        const auto textColour = [destination] { return destination->palette().color(destination->foregroundRole()); };
        QCOMPARE(destination->text(), QString("压缩后图片存放在哪"));
        QCOMPARE(textColour(), Theme::textDisabled);
        f.dialogs.answer(f.dir.path());
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("destinationButton")));
        QVERIFY(spinUntil([&] { return c->desPath().has_value(); }));
        AppFixture::settle();
        QCOMPARE(destination->toolTip(), f.dir.path());
        QCOMPARE(textColour(), Theme::textSecondary);
        click(dialog->startButton());
        QVERIFY(spinUntil([&] { return c->status() == CompressToolController::Running; }));
        AppFixture::settle();
        QVERIFY(!dialog->sizeBox()->isEnabled() && !dialog->qualityBox()->isEnabled());
        QVERIFY(!dialog->startButton()->isVisible());
        QVERIFY(spinUntil([&] { return c->status() == CompressToolController::Finished; }, 20000));
        AppFixture::settle();
        QCOMPARE(dialog->title()->text(), QString("压缩完成(5/5)"));
        QCOMPARE(destination->toolTip(), f.dir.path()); // refreshed through the run, unchanged
        QCOMPARE(textColour(), Theme::textSecondary);
        QCOMPARE(c->items().first().maxPixels, 20'000'000);
        QVERIFY(!saveScreenshot(f.app.window.get(), QStringLiteral("compress")).isEmpty());
        click(dialog->openResultButton());
        QCOMPARE(g_opened, QList<QUrl>{QUrl::fromLocalFile(f.dir.path())});
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("closeButton"))); // finished: no question
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), 0);
        QCOMPARE(QDir(f.dir.filePath(kCompressFolderName)).entryList(QDir::Files).size(), 5);
    }

    // A shoot from a Windows zip (one name in GBK) compressed one photo at a
    // time, and "压缩图" swapped for a link to another folder as the first
    // photo is done: every tile shows its photo, the run finishes in the
    // folder it opened, the other folder is left as it was, and the end says
    // where the photos are now (they are not failed: they can be found).
    void compressFolderSwappedMidRun()
    {
        Fixture f;
        CompressToolDialog::open();
        auto *dialog = f.top<CompressToolDialog>();
        CompressToolController *c = dialog->controller();
        const QString in = f.dir.filePath("in");
        const QString outside = f.dir.filePath("outside");
        QVERIFY(QDir().mkpath(in) && QDir().mkpath(outside));
        const QList<QByteArray> names{"IMG_0.jpg", "IMG_1.jpg", HostileFolders::kGbkStem + ".jpg"};
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(HostileFolders::write(in, names.at(i),
                                          ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(900, 600), i), 92)));
            QVERIFY(HostileFolders::write(outside, names.at(i), "not the program's to touch"));
        }
        const auto outsideBefore = HostileFolders::snapshot(outside);

        f.dialogs.answer(in);
        auto *zone = dialog->findChild<QWidget *>(QStringLiteral("dropZone"));
        QWidget *box = zone ? zone->childAt(zone->rect().center()) : nullptr; // what a click there reaches
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->mapFrom(zone, zone->rect().center()));
        QVERIFY(dialog->addMenu()->isOpen());
        QWidget *row = dialog->addMenu()->rowFor(QStringLiteral("选择文件夹"));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(spinUntil([&] { return c->items().size() == 3; }));
        AppFixture::settle();
        CompressToolGrid *grid = dialog->grid();
        for (int row = 0; row < 3; ++row) {
            const QRect tile = grid->visualRect(grid->photoModel()->index(row));
            QVERIFY2(spinUntil([&] {
                         return QColor(grid->viewport()->grab().toImage().pixel(tile.center())) != Theme::surface;
                     }),
                     qPrintable(QString("no thumbnail on tile %1").arg(row)));
        }

        dialog->parallelSlider()->setValue(1);
        QCOMPARE(c->parallel(), 1);
        f.dialogs.answer(f.dir.path());
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("destinationButton")));
        QVERIFY(spinUntil([&] { return c->desPath().has_value(); }));
        const QString out = f.dir.filePath(kCompressFolderName);
        QString moved;
        connect(c, &CompressToolController::itemChanged, this, [&] {
            if (moved.isEmpty() && c->getCompletedCount() == 1)
                moved = HostileFolders::swapForLink(out, outside);
        });
        click(dialog->startButton());
        QVERIFY(spinUntil([&] { return c->status() == CompressToolController::Finished; }, 20000));
        AppFixture::settle();
        QVERIFY(!moved.isEmpty());
        QCOMPARE(dialog->title()->text(), QString("压缩完成(3/3)"));
        QCOMPARE(c->failedCount(), 0);
        const QList<InfoBar *> bars = f.app.window->findChildren<InfoBar *>();
        QVERIFY(std::any_of(bars.cbegin(), bars.cend(), [&](const InfoBar *bar) {
            return bar->title() == QStringLiteral("“压缩图”文件夹已不在原位置") && bar->content().contains(moved);
        }));
        QCOMPARE(HostileFolders::snapshot(outside), outsideBefore);
        QCOMPARE(HostileFolders::entries(moved), (QList<QByteArray>{names.at(0), names.at(1), names.at(2)}));
    }
};

QTEST_MAIN(TestToolDialogs)
#include "tst_tool_dialogs.moc"
