// The tools pane in the signed-in window against the local stand-in
// service: each card opens its own tool, Esc closes the dialogs it opened,
// the delete page returns to the pane; pictures of the pane and of a split.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/tools/filter_tool_controller.h"
#include "dev_server_process.h"
#include "page/delete_tool_page.h"
#include "page/home_page.h"
#include "page/pane/tools/tools_pane.h"
#include "page/pick/select_page.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/tools/compress_tool_dialog.h"
#include "page/widget/tools/filter_tool_dialog.h"
#include "page/widget/tools/filter_tool_left.h"
#include "page/widget/tools/watermark_tool_dialog.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_screenshot.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The press goes straight to the widget and is handled before the call returns, so neither focus
// nor the event loop matters and the depth can be compared on the next line. No release follows
// it.
void key(QWidget *w, Qt::Key k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Looks below the top route's widget, so a T that is itself that widget is not found. Gives null
// when there is no route, no widget or no such child.
template <class T> T *topContent(Navigator &nav)
{
    Route *top = nav.top();
    return top && top->widget() ? top->widget()->findChild<T *>() : nullptr;
}

// Creates no folders, so the path's folder has to exist. True means that every byte was accepted;
// a file already there is overwritten.
bool write(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// The one test walks through all the cards in a single window, so each step has to bring the
// navigator back to depth 1 before the next card is clicked.
class TestToolsDevserver : public QObject
{
    Q_OBJECT
private slots:
    void cardsOpenTheirTools()
    {
        // An environment variable reaches only what reads it or is launched afterwards, so this
        // comes ahead of the fixture and the service.
        qputenv("QYC_DEV_NOTIFY_SECONDS", "0");
        AppFixture f;
        f.env.writeVersionKeys(QStringLiteral("100"));
        DevServerProcess dev;
        QVERIFY(dev.startSignedIn());
        ScriptedFileDialogs dialogs;
        f.window->resize(1280, 760);
        f.app->start();
        f.window->show();
        auto *home = ControllerRegistry::instance().find<HomeController>();
        QVERIFY(spinUntil([&] { return home->photog() && home->version() && home->festivity(); }));
        // The start-up's release and promotion dialogs, out of the way.
        QVERIFY(spinUntil([&] { return f.nav().depth() >= 2; }));
        // The second dialog waits on the fixture's clock, which is moved instead of waited for.
        // Depth 2 is the home page and the first dialog, 3 adds the second.
        f.clock.advance(HomeController::kFestivityDialogDelay);
        QVERIFY(spinUntil([&] { return f.nav().depth() == 3; }));
        while (f.nav().depth() > 1)
            f.nav().pop();
        home->changeIndex(HomePage::kTools);
        auto *page = qobject_cast<HomePage *>(f.nav().currentPage());
        QVERIFY(page);
        QVERIFY(spinUntil([&] { return qobject_cast<ToolsPane *>(page->currentPane()); }));
        auto *pane = qobject_cast<ToolsPane *>(page->currentPane());
        QCOMPARE(pane->cards().size(), 5);
        QStringList titles;
        for (QAbstractButton *card : pane->cards())
            titles << card->text();
        QCOMPARE(titles, (QStringList{"本地选片", "快速分片", "批量压缩", "批量加水印", "同步删片"}));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("tools")).isEmpty());

        // Takes a card's place in the title list checked above: 1 is "快速分片", 4 is "同步删片". A new
        // order of cards means new numbers in the calls below.
        const auto click = [&](int card) {
            QAbstractButton *b = pane->cards().at(card);
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        };
        // The local picking page.
        click(0);
        QVERIFY(qobject_cast<SelectPage *>(f.nav().currentPage()));
        f.nav().pop();
        QVERIFY(spinUntil([&] { return f.nav().depth() == 1; }));

        // The watermark card opens the watermark tool.
        click(3);
        QVERIFY(f.nav().top()->widget()->findChild<WatermarkToolDialog *>());
        key(f.nav().top()->widget(), Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return f.nav().depth() == 1; }));

        // The split opens with the import area and, the first time, its tips.
        click(1);
        auto *split = qobject_cast<FilterToolDialog *>(f.nav().top()->widget()->findChild<FilterToolDialog *>());
        QVERIFY(split);
        QVERIFY(split->left()->showsImportArea());
        // A fresh split starts with no names and no source folder; the lists compared at the end
        // rely on nothing being carried over.
        QVERIFY(split->controller()->nameList().isEmpty() && !split->controller()->srcPath());
        AppFixture::settle();
        // Depth 3 is the home page, the split and the tips over it; the tips have to be popped
        // before Esc can reach the split.
        f.clock.advance(FilterToolController::kTipsDelay);
        QVERIFY(spinUntil([&] { return f.nav().depth() == 3; }));
        QCOMPARE(f.nav().top()->widget()->findChild<CommonDialog *>()->options().title, QString("温馨提示"));
        f.nav().pop();
        key(f.nav().top()->widget(), Qt::Key_Escape);
        QCOMPARE(f.nav().depth(), 1);
        QVERIFY(!ControllerRegistry::instance().isRegistered<FilterToolController>()); // at once, not later
        click(1);
        AppFixture::settle();
        // The same settling and the same step of the clock as on the first opening, so that the
        // tips had their full chance to come before the depth is compared.
        f.clock.advance(FilterToolController::kTipsDelay);
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), 2); // never twice
        key(f.nav().top()->widget(), Qt::Key_Escape);
        AppFixture::settle();

        click(2);
        QVERIFY(topContent<CompressToolDialog>(f.nav()));
        key(f.nav().top()->widget(), Qt::Key_Escape);
        QCOMPARE(f.nav().depth(), 1);

        click(4);
        QVERIFY(qobject_cast<DeleteToolPage *>(f.nav().currentPage()));
        auto *close = f.nav().currentPage()->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        AppFixture::settle();
        // Pointers are compared: closing the delete page must uncover the same home page and pane,
        // not newly built ones.
        QCOMPARE(f.nav().currentPage(), page);
        QCOMPARE(page->currentPane(), pane);

        // The picture of a split: a client's list of picks against a shoot folder.
        QTemporaryDir shoot;
        QStringList names;
        // Names run from DSC_4103 to DSC_4172. Numbers 7, 14 and 21 (DSC_4121, DSC_4142, DSC_4163)
        // get no ARW, which makes 21 matches and 3 unmatched names. Each name does have a JPG, so
        // the counts below also show that a JPG alone is no match here.
        for (int i = 1; i <= 24; ++i) {
            const QString base = QString("DSC_%1").arg(4100 + i * 3);
            names << base + ".jpg";
            if (i % 7 != 0)
                QVERIFY(write(shoot.filePath(base + ".ARW")));
            QVERIFY(write(shoot.filePath(base + ".JPG")));
        }
        QVERIFY(write(shoot.filePath("picks.txt"), names.join("\r\n").toUtf8()));
        click(1);
        split = topContent<FilterToolDialog>(f.nav());
        QVERIFY(split);
        await(split->controller()->importTxt(shoot.filePath("picks.txt")));
        // The answer has to be in place before selectSrcPath() asks for a folder. The names are
        // imported first, so there is something to match once the folder is known.
        dialogs.answer(shoot.path());
        await(split->controller()->selectSrcPath());
        // Matching can outlast the awaited choice of folder. Depth 2 means that nothing lies over
        // the split when its picture is taken.
        QVERIFY(spinUntil([&] { return !split->controller()->isMatching() && f.nav().depth() == 2; }));
        QCOMPARE(split->controller()->matchList().size(), 21);
        QCOMPARE(split->controller()->unmatchedCount(), 3);
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("split")).isEmpty());
    }
};

QTEST_MAIN(TestToolsDevserver)
#include "tst_tools_devserver.moc"
