// Every pane, page and dialog at the window's own size, 1280×720 (also its
// smallest), against the local stand-in service and reached by clicks: the
// window keeps that size, no sideways scroll bar shows, no widget shown lies
// out of the window (wholly or in part), out of its parent (at any side) or
// out of the sides of the area that scrolls it, and a dialog lies inside the
// window.

#include "app/main_window.h"
#include "controller/controller.h"
#include "dev_server_process.h"
#include "page/widget/catalog/item_card.h"
#include "page/widget/custom/viewer_strip.h"
#include "page/widget/navigation/dialog_host.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "page/widget/pick/pick_tap_rule.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "service/base_service.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_user.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

namespace {

// Who `w` is, for a message: its class, its name or its words.
QString describe(const QWidget *w)
{
    QString text = User::textOf(w).left(20);
    return QStringLiteral("%1(%2%3)")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             text.isEmpty() ? QString() : QStringLiteral(" \"") + text + QLatin1Char('"'));
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The scroll area whose viewport holds `w`, if any.
QAbstractScrollArea *scrollingAreaOf(const QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return area;
    }
    return nullptr;
}

// Whether `w` is shown: it and every parent visible, on the route on top,
// wherever its geometry puts it (in the window or out of it).
bool isShown(const QWidget *w)
{
    if (!w->isVisible() || !w->window()->isVisible())
        return false;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (!Controller::isShown(p))
            return false;
    }
    return true;
}

// What does not fit in `window` as it shows now: a window grown past its
// size, a dialog out of it, a sideways scroll bar on screen, and a widget
// shown whose geometry reaches past the window's edge (or lies wholly out of
// it), past any side of its parent or, inside a scrolling area, past the
// sides of what the area shows (its height may run on below: that is what
// the area scrolls).
QStringList misfits(QWidget *window)
{
    QStringList found;
    if (window->size() != QSize(MainWindow::kWidth, MainWindow::kHeight))
        found << QStringLiteral("the window grew to %1").arg(describe(window->geometry()));
    const QRect inside = window->rect();
    // A dialog itself, not its barrier (which covers the window), lies inside it.
    for (DialogHost *host : window->findChildren<DialogHost *>()) {
        QWidget *dialog = host->content();
        const QRect at = dialog ? QRect(dialog->mapTo(window, QPoint(0, 0)), dialog->size()) : QRect();
        if (isShown(host) && dialog && !inside.contains(at))
            found << QStringLiteral("the dialog %1 at %2 out of the window").arg(describe(dialog), describe(at));
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!isShown(w) || w->width() <= 0 || w->height() <= 0)
            continue;
        // The viewers' strip of thumbnails runs sideways by design: its bar
        // is how one moves along a shoot's photos.
        if (auto *bar = qobject_cast<QScrollBar *>(w); bar && bar->orientation() == Qt::Horizontal) {
            QWidget *owner = bar->parentWidget();
            while (owner && !qobject_cast<QAbstractScrollArea *>(owner))
                owner = owner->parentWidget();
            if (!qobject_cast<ViewerStrip *>(owner))
                found << QStringLiteral("a sideways scroll bar in %1").arg(describe(owner ? owner : bar));
            continue;
        }
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (QAbstractScrollArea *area = scrollingAreaOf(w)) {
            const QRect shown(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
            if (at.left() < shown.left() || at.right() > shown.right())
                found << QStringLiteral("%1 at %2 beside the view %3 of %4")
                             .arg(describe(w), describe(at), describe(shown), describe(area));
            continue;
        }
        if (!inside.contains(at))
            found << QStringLiteral("%1 at %2 out of the window").arg(describe(w), describe(at));
        else if (QWidget *p = w->parentWidget(); p && !p->isWindow() && !p->rect().contains(w->geometry()))
            found << QStringLiteral("%1 at %2 cut by %3 %4")
                         .arg(describe(w), describe(w->geometry()), describe(p), describe(p->rect()));
    }
    return found;
}

} // namespace

class TestSmallestWindowDevserver : public QObject
{
    Q_OBJECT

    DevServerProcess m_dev;
    JourneyWalk *m_walk = nullptr;
    QString m_folder; // a folder of photos, for the tools and the local picking
    QString m_photo;  // one photo in it
    QStringList m_photoNames;
    // Longer than the waits of tips and taps, shorter than the notices' poll.
    static constexpr std::chrono::seconds kLater{3};

    [[nodiscard]] QWidget *window() const { return m_walk->window(); }

    // The window as it shows now, to look over by eye: one picture a place,
    // kept in the build's screenshots folder (docs/ holds the chosen few).
    QString picture(QString name) const
    {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/smallest-window");
        QDir().mkpath(dir);
        name.replace(QLatin1String(": "), QLatin1String(" - ")).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
        return window()->grab().save(path) ? path : QString();
    }

    // Plays one step a user takes: clicks what reads the words, or
    //   entry:W      opens the navigation entry W (the window's or a page's),
    //   menu:W       chooses W in the menu shown,
    //   @name[:n]    clicks what is named so on screen (an icon, a card; the
    //                n-th of them, from 0),
    //   right:name   right-clicks it,
    //   see:name     waits until it shows,
    //   project:T    opens the project titled T from 在线选片,
    //   tab:W        chooses the settings tab W,
    //   card         opens the first portfolio or package card,
    //   photo        double-clicks the first photo of the grid shown,
    //   button:W     clicks the button that reads W (or its tip),
    //   field:W      clicks into the field whose empty state reads W,
    //   drop         drops a photo from the file manager onto the photos shown,
    //   folder       chooses the folder of photos in the file dialog,
    //   file         chooses a photo of it there,
    //   rows         waits for the list of its photos,
    //   row:W        clicks the photo W in that list,
    //   later        lets a few seconds pass (tips and taps that wait),
    //   pay          has the stand-in take the payment of the code shown,
    //   pick         double-clicks the first photo of the picking grid.
    bool play(const QString &step)
    {
        // The first of that name (the n-th, for name:n) whose middle shows:
        // not one a scrolling area has cut off, where a click lands on what
        // lies over it.
        const auto named = [this](const QString &spec) {
            const QString name = spec.section(QLatin1Char(':'), 0, 0);
            const int nth = spec.section(QLatin1Char(':'), 1).toInt();
            QWidget *found = nullptr;
            spinUntil(
                [&] {
                    int seen = 0;
                    for (QWidget *w : window()->findChildren<QWidget *>(name)) {
                        if (User::isOnScreen(w) && w->visibleRegion().contains(w->rect().center()) && seen++ == nth)
                            return (found = w) != nullptr;
                    }
                    return false;
                },
                Journey::kPatience);
            return found;
        };
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("entry:")))
            return Journey::openPaneEntry(rest);
        if (step.startsWith(QLatin1String("menu:")))
            return User::chooseMenuEntry(rest);
        if (step.startsWith(QLatin1String("project:")))
            return Journey::openProject(rest);
        if (step.startsWith(QLatin1String("tab:")))
            return Journey::chooseTab(rest);
        if (step.startsWith(QLatin1Char('@'))) {
            QWidget *w = named(step.mid(1));
            return w && Journey::clickOn(w);
        }
        if (step.startsWith(QLatin1String("see:")))
            return named(rest) != nullptr;
        if (step.startsWith(QLatin1String("right:"))) {
            QWidget *w = named(rest);
            if (!w)
                return false;
            QContextMenuEvent menu(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
            QCoreApplication::sendEvent(w, &menu);
            return true;
        }
        if (step == QLatin1String("card")) {
            auto *card = Journey::onScreen<ItemCard>([](ItemCard *c) { return !c->look().title.isEmpty(); });
            return card && Journey::openCard(card->look().title);
        }
        if (step == QLatin1String("photo")) {
            auto *grid = Journey::onScreen<PhotoGridView>([](PhotoGridView *g) { return !g->cards().isEmpty(); });
            return grid && User::doubleClick(grid->viewport(), grid->cardRect(0).center());
        }
        if (step == QLatin1String("drop")) {
            // Onto the pane that holds the photos (it takes dropped files).
            auto *grid = Journey::onScreen<PhotoGridView>([](PhotoGridView *) { return true; });
            QWidget *pane = grid;
            while (pane && !pane->acceptDrops())
                pane = pane->parentWidget();
            return pane && dropPaths(pane, {m_photo});
        }
        if (step.startsWith(QLatin1String("button:"))) {
            QAbstractButton *button = Journey::button(rest);
            return button && Journey::clickOn(button);
        }
        if (step.startsWith(QLatin1String("field:"))) {
            QWidget *field = Journey::field(rest);
            return field && Journey::clickOn(field);
        }
        if (step == QLatin1String("folder"))
            return UserFileDialog::chooseFolder(m_folder);
        if (step == QLatin1String("rows"))
            return Journey::listShowing(m_photoNames, true) != nullptr;
        if (step.startsWith(QLatin1String("row:"))) {
            QAbstractItemView *list = Journey::listShowing(m_photoNames, true);
            return list && Journey::clickRow(list, rest);
        }
        if (step == QLatin1String("later")) {
            m_walk->f.clock.advance(kLater);
            return true;
        }
        if (step == QLatin1String("pay"))
            return await(BaseService::postData(QStringLiteral("/dev/pay"))).value(QStringLiteral("code")) ==
                   QLatin1String("0000");
        if (step == QLatin1String("file"))
            return UserFileDialog::chooseFile(m_photo);
        if (step == QLatin1String("pick")) {
            // A double click on the first photo opens it large.
            auto *grid = Journey::onScreen<PickPhotoGrid>([](PickPhotoGrid *g) { return !g->tiles().isEmpty(); });
            if (!grid)
                return false;
            QWindow *handle = window()->windowHandle();
            const QPoint first = grid->viewport()->mapToGlobal(grid->tileRect(0).center());
            QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->mapFromGlobal(first));
            m_walk->f.clock.advance(PickTapRule::kTapDelay * 2);
            return true;
        }
        // What reads the words, once it takes a click (a dialog's button
        // waits for its data).
        QWidget *words = nullptr;
        spinUntil([&] { return (words = User::find(step, nullptr, 0)) && words->isEnabled(); }, Journey::kPatience);
        return words && Journey::clickOn(words);
    }

private slots:
    void initTestCase()
    {
        m_walk = new JourneyWalk(m_dev);
        QVERIFY(m_walk->start());
        // "下载APP" shows the website's address as a code.
        AppSettings settings = AppSettings::instance();
        settings.websiteUrl = QUrl(m_dev.origin() + QStringLiteral("/site"));
        AppSettings::setInstance(settings);
        QCOMPARE(window()->size(), QSize(MainWindow::kWidth, MainWindow::kHeight));
        QCOMPARE(window()->minimumSize(), window()->size());
        m_folder = m_walk->dir.filePath(QStringLiteral("婚纱"));
        QVERIFY(QDir().mkpath(m_folder));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!Journey::writePhoto(QDir(m_folder).filePath(QStringLiteral("DSC_%1.jpg").arg(i)), {900, 600}, i)
                         .isEmpty());
        m_photo = QDir(m_folder).filePath(QStringLiteral("DSC_1.jpg"));
        m_photoNames = Journey::fileNames(m_folder);
        // The RAW files of two of them, for the split.
        for (int i = 1; i <= 2; ++i)
            QVERIFY(Journey::writeRaw(QDir(m_folder).filePath(QStringLiteral("DSC_%1.CR3").arg(i)), i));
    }
    void cleanupTestCase() { delete m_walk; }
    // Back home with nothing over it: what Esc does not close (a running
    // upload's dialog) goes with the pages.
    void cleanup()
    {
        Journey::closeDialogs(window());
        m_walk->f.nav().popUntilFirst();
        Journey::settle();
    }

    // Each place: how a user gets there, and whether it is a dialog.
    void fits_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("dialog");
        const auto place = [](const char *name, const QStringList &steps) { QTest::newRow(name) << steps << false; };
        const auto dialog = [](const char *name, const QStringList &steps) { QTest::newRow(name) << steps << true; };
        const QString version = QStringLiteral("menu:版本v") + KvStore::instance().text(QStringLiteral("versionName"));

        // The title bar and the account.
        dialog("更新版本", {QStringLiteral("@settingButton"), version});
        dialog("消息设置", {QStringLiteral("@settingButton"), QStringLiteral("menu:消息设置")});
        dialog("扫码下载APP", {QStringLiteral("下载APP")});
        dialog("promotion", {QStringLiteral("@festivityBanner")});
        dialog("任务中心", {QStringLiteral("任务中心")});
        dialog("任务中心: 已完成", {QStringLiteral("任务中心"), QStringLiteral("已完成")});
        dialog("任务中心: 上传失败", {QStringLiteral("任务中心"), QStringLiteral("上传失败")});

        // 档期管理 and what it opens.
        place("档期管理", {QStringLiteral("entry:档期管理")});
        dialog("预约订单", {QStringLiteral("entry:档期管理"), QStringLiteral("预约")});
        dialog("全局档期设置", {QStringLiteral("entry:档期管理"), QStringLiteral("档期设置")});
        dialog("本日档期设置", {QStringLiteral("entry:档期管理"), QStringLiteral("@daySettings")});
        dialog("添加计划", {QStringLiteral("entry:档期管理"), QStringLiteral("@addPlan")});
        dialog("计划: 选择套系",
               {QStringLiteral("entry:档期管理"), QStringLiteral("@addPlan"), QStringLiteral("field:选择拍摄套系")});
        dialog("计划详情", {QStringLiteral("entry:档期管理"), QStringLiteral("@planDetailItem")});
        dialog("计划: 编辑内容",
               {QStringLiteral("entry:档期管理"), QStringLiteral("@planMore"), QStringLiteral("menu:编辑内容")});
        dialog("计划: 删除",
               {QStringLiteral("entry:档期管理"), QStringLiteral("@planMore"), QStringLiteral("menu:删除")});
        place("计划: 项目", {QStringLiteral("entry:档期管理"), QStringLiteral("@planProject")});

        // 在线选片 and a project.
        place("在线选片", {QStringLiteral("entry:在线选片")});
        dialog("新建项目", {QStringLiteral("entry:在线选片"), QStringLiteral("新建项目")});
        dialog("新建项目: 选择档期计划",
               {QStringLiteral("entry:在线选片"), QStringLiteral("新建项目"), QStringLiteral("@planField")});
        dialog("项目预设", {QStringLiteral("entry:在线选片"), QStringLiteral("项目预设")});
        dialog("项目预设: 新增优惠套餐",
               {QStringLiteral("entry:在线选片"), QStringLiteral("项目预设"), QStringLiteral("@addPackageButton")});
        dialog("项目预设: 添加标签", {QStringLiteral("entry:在线选片"), QStringLiteral("项目预设"),
                                      QStringLiteral("tab:标签备注"), QStringLiteral("+ 添加标签")});
        dialog("项目: 删除",
               {QStringLiteral("entry:在线选片"), QStringLiteral("right:projectItem"), QStringLiteral("menu:删除")});
        dialog("重命名",
               {QStringLiteral("entry:在线选片"), QStringLiteral("right:projectItem"), QStringLiteral("menu:重命名")});
        place("project: 全部底片", {QStringLiteral("project:苏晴·汉服写真")});
        place("project: 已选片", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:已选片")});
        place("project: 精修片", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:精修片")});
        place("project: 项目设置", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:项目设置")});
        place("project: 下载设置", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:项目设置"),
                                    QStringLiteral("tab:下载设置")});
        place("project: 标签备注", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:项目设置"),
                                    QStringLiteral("tab:标签备注")});
        place("project: 版权保护", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:项目设置"),
                                    QStringLiteral("tab:版权保护")});
        place("project: 背景音乐", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:项目设置"),
                                    QStringLiteral("tab:背景音乐")});
        dialog("project: 分享选片", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("分享选片")});
        dialog("project: 档期计划", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("@planLink")});
        dialog("project: 项目日志", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("@logLink")});
        dialog("project: uploading", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("drop")});
        dialog("project: 精修片 uploading",
               {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:精修片"), QStringLiteral("drop")});
        dialog("project: 编辑项目名称", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("@titleGroup")});
        dialog("project: 解锁", {QStringLiteral("project:糖糖·闺蜜照"), QStringLiteral("@unlockButton")});
        place("project: gallery", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("photo")});
        place("project: 已选片 gallery",
              {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:已选片"), QStringLiteral("photo")});
        place("project: 精修片 gallery",
              {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:精修片"), QStringLiteral("photo")});
        dialog("project: 快捷删片", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("@fastRemoveButton")});
        dialog("project: 重置为待选片", {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("@resetButton")});
        dialog("project: 快速分片",
               {QStringLiteral("project:苏晴·汉服写真"), QStringLiteral("entry:已选片"), QStringLiteral("快速分片")});
        place("project: 本地选片", {QStringLiteral("project:王大锤·校园写真"), QStringLiteral("@localSelectButton")});
        place("project: 本地选片 gallery", {QStringLiteral("project:王大锤·校园写真"),
                                            QStringLiteral("@localSelectButton"), QStringLiteral("pick")});

        // 我的橱窗.
        place("橱窗主页", {QStringLiteral("entry:橱窗主页")});
        dialog("编辑资料", {QStringLiteral("entry:橱窗主页"), QStringLiteral("编辑资料")});
        dialog("我的名片", {QStringLiteral("entry:橱窗主页"), QStringLiteral("我的名片")});
        dialog("主页布局", {QStringLiteral("entry:橱窗主页"), QStringLiteral("@templateLink")});
        dialog("作品页布局", {QStringLiteral("entry:橱窗主页"), QStringLiteral("@templatePortfolioLink")});
        dialog("自定义菜单", {QStringLiteral("entry:橱窗主页"), QStringLiteral("自定义菜单")});
        dialog("查看访客", {QStringLiteral("entry:橱窗主页"), QStringLiteral("@visitorsButton")});
        dialog("访客: 足迹",
               {QStringLiteral("entry:橱窗主页"), QStringLiteral("@visitorsButton"), QStringLiteral("@footprintCard")});
        dialog("设置代表作", {QStringLiteral("entry:橱窗主页"), QStringLiteral("@setWorksLink")});
        place("代表作品: 批量编辑", {QStringLiteral("entry:橱窗主页"), QStringLiteral("@editWorksLink")});
        place("我的套系", {QStringLiteral("entry:我的套系")});
        dialog("编辑套系分类", {QStringLiteral("entry:我的套系"), QStringLiteral("编辑分类")});
        dialog("套系: 分享", {QStringLiteral("entry:我的套系"), QStringLiteral("分享")});
        dialog("创建套系", {QStringLiteral("entry:我的套系"), QStringLiteral("@createTile")});
        place("package page", {QStringLiteral("entry:我的套系"), QStringLiteral("card")});
        dialog("package page: 封面", {QStringLiteral("entry:我的套系"), QStringLiteral("card"),
                                      QStringLiteral("点击修改封面"), QStringLiteral("file")});
        dialog("package page: 分享",
               {QStringLiteral("entry:我的套系"), QStringLiteral("card"), QStringLiteral("@shareButton")});
        place("package page: viewer",
              {QStringLiteral("entry:我的套系"), QStringLiteral("card"), QStringLiteral("photo")});
        place("我的作品", {QStringLiteral("entry:我的作品")});
        dialog("编辑作品分类", {QStringLiteral("entry:我的作品"), QStringLiteral("编辑分类")});
        dialog("水印预设", {QStringLiteral("entry:我的作品"), QStringLiteral("水印预设")});
        dialog("作品: 分享", {QStringLiteral("entry:我的作品"), QStringLiteral("分享")});
        dialog("创建作品", {QStringLiteral("entry:我的作品"), QStringLiteral("@createTile")});
        place("portfolio page", {QStringLiteral("entry:我的作品"), QStringLiteral("card")});
        dialog("portfolio page: 编辑作品",
               {QStringLiteral("entry:我的作品"), QStringLiteral("card"), QStringLiteral("@titleGroup")});
        place("portfolio page: 设置",
              {QStringLiteral("entry:我的作品"), QStringLiteral("card"), QStringLiteral("@settingsTab")});
        dialog("portfolio page: 分享",
               {QStringLiteral("entry:我的作品"), QStringLiteral("card"), QStringLiteral("@shareButton")});
        place("portfolio page: viewer",
              {QStringLiteral("entry:我的作品"), QStringLiteral("card"), QStringLiteral("photo")});
        dialog("portfolio page: uploading",
               {QStringLiteral("entry:我的作品"), QStringLiteral("card"), QStringLiteral("drop")});

        // 我的钱包.
        place("我的钱包", {QStringLiteral("entry:我的钱包")});
        dialog("绑定微信收款账户", {QStringLiteral("entry:我的钱包"), QStringLiteral("@bindWx")});
        dialog("绑定支付宝账户", {QStringLiteral("entry:我的钱包"), QStringLiteral("@bindAli")});
        dialog("收账", {QStringLiteral("entry:我的钱包"), QStringLiteral("@withdrawButton")});
        // An order paid days ago, which may go to the bound WeChat account.
        dialog("收账: 确认",
               {QStringLiteral("entry:我的钱包"), QStringLiteral("@withdrawButton:2"), QStringLiteral("收账到微信")});
        dialog("钱包: 日期", {QStringLiteral("entry:我的钱包"), QStringLiteral("@startDay")});

        // 回收站, 小工具, the storage.
        place("回收站", {QStringLiteral("entry:回收站")});
        dialog("清空回收站", {QStringLiteral("entry:回收站"), QStringLiteral("right:recyclePane"),
                              QStringLiteral("menu:清空回收站")});
        place("小工具", {QStringLiteral("entry:小工具")});
        place("本地选片", {QStringLiteral("entry:小工具"), QStringLiteral("本地选片")});
        place("本地选片: photos", {QStringLiteral("entry:小工具"), QStringLiteral("本地选片"),
                                   QStringLiteral("button:点击选择照片所在文件夹"), QStringLiteral("folder")});
        place("本地选片: gallery",
              {QStringLiteral("entry:小工具"), QStringLiteral("本地选片"),
               QStringLiteral("button:点击选择照片所在文件夹"), QStringLiteral("folder"), QStringLiteral("pick")});
        dialog("本地选片: 备注", {QStringLiteral("entry:小工具"), QStringLiteral("本地选片"),
                                  QStringLiteral("button:点击选择照片所在文件夹"), QStringLiteral("folder"),
                                  QStringLiteral("pick"), QStringLiteral("@galleryRemark")});
        dialog("快速分片", {QStringLiteral("entry:小工具"), QStringLiteral("快速分片")});
        dialog("快速分片: 温馨提示",
               {QStringLiteral("entry:小工具"), QStringLiteral("快速分片"), QStringLiteral("later")});
        dialog("快速分片: names",
               {QStringLiteral("entry:小工具"), QStringLiteral("快速分片"), QStringLiteral("从已有JPG获取文件名"),
                QStringLiteral("menu:选择文件夹"), QStringLiteral("folder"), QStringLiteral("点击选择 底片 所在文件夹"),
                QStringLiteral("folder")});
        dialog("快速分片: 部分未匹配",
               {QStringLiteral("entry:小工具"), QStringLiteral("快速分片"), QStringLiteral("从已有JPG获取文件名"),
                QStringLiteral("menu:选择文件夹"), QStringLiteral("folder"), QStringLiteral("点击选择 底片 所在文件夹"),
                QStringLiteral("folder"), QStringLiteral("部分未匹配（1）  ›")});
        dialog("批量压缩", {QStringLiteral("entry:小工具"), QStringLiteral("批量压缩")});
        dialog("批量压缩: photos", {QStringLiteral("entry:小工具"), QStringLiteral("批量压缩"),
                                    QStringLiteral("点击导入或拖入待压缩的照片（JPG，PNG）"),
                                    QStringLiteral("menu:选择文件夹"), QStringLiteral("folder")});
        dialog("批量加水印", {QStringLiteral("entry:小工具"), QStringLiteral("批量加水印")});
        dialog("批量加水印: photos",
               {QStringLiteral("entry:小工具"), QStringLiteral("批量加水印"), QStringLiteral("@addPhotoBox"),
                QStringLiteral("menu:选择文件夹"), QStringLiteral("folder")});
        place("同步删片", {QStringLiteral("entry:小工具"), QStringLiteral("同步删片")});
        place("同步删片: photos",
              {QStringLiteral("entry:小工具"), QStringLiteral("同步删片"), QStringLiteral("@chooseFolderBox"),
               QStringLiteral("folder"), QStringLiteral("rows")});
        dialog("同步删片: 一键删除",
               {QStringLiteral("entry:小工具"), QStringLiteral("同步删片"), QStringLiteral("@chooseFolderBox"),
                QStringLiteral("folder"), QStringLiteral("row:DSC_1.jpg"), QStringLiteral("later"),
                QStringLiteral("一键删除")});
        place("存储空间", {QStringLiteral("扩容")});
        dialog("存储: 查看详细", {QStringLiteral("扩容"), QStringLiteral("@detailsLink")});
        dialog("购买容量", {QStringLiteral("扩容"), QStringLiteral("@buyButton")});
        dialog("续期", {QStringLiteral("扩容"), QStringLiteral("@renewButton")});
        dialog("存储: 删除", {QStringLiteral("扩容"), QStringLiteral("@deleteButton")});
        dialog("存储: 支付成功", {QStringLiteral("扩容"), QStringLiteral("@buyButton"), QStringLiteral("see:payCode"),
                                  QStringLiteral("pay")});
    }
    void fits()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, dialog);
        for (const QString &step : std::as_const(steps))
            QVERIFY2(play(step), qPrintable(step));
        // A dialog may come once its data is in; a pane fills in once its
        // requests have answered.
        QWidget *host = nullptr;
        spinUntil([&] { return (host = Journey::dialogOver(window())) != nullptr || !dialog; }, Journey::kPatience);
        QVERIFY(Journey::idle());
        Journey::settle();
        host = Journey::dialogOver(window());
        QWidget *content = host ? qobject_cast<DialogHost *>(host)->content() : nullptr;
        QVERIFY2((content != nullptr) == dialog, qPrintable(content ? describe(content) : QStringLiteral("no dialog")));
        QVERIFY(!picture(QString::fromUtf8(QTest::currentDataTag())).isEmpty());
        const QStringList found = misfits(window());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String("\n  "))));
    }

    // Signed out: the sign-in page, and the notice a number of the closed
    // test gets.
    void signInPageFits()
    {
        QVERIFY(play(QStringLiteral("用户菜单")));
        QVERIFY(play(QStringLiteral("menu:退出登录")));
        QVERIFY(Journey::typeInto(QStringLiteral("输入手机号"), QStringLiteral("17012345678")));
        Journey::settle();
        QVERIFY(!picture(QStringLiteral("sign-in")).isEmpty());
        QStringList found = misfits(window());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String("\n  "))));
        QVERIFY(play(QStringLiteral("获取验证码")));
        QWidget *host = nullptr;
        QVERIFY(spinUntil([&] { return (host = Journey::dialogOver(window())) != nullptr; }, Journey::kPatience));
        Journey::settle();
        QVERIFY(!picture(QStringLiteral("sign-in notice")).isEmpty());
        found = misfits(window());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String("\n  "))));
    }
};

QTEST_MAIN(TestSmallestWindowDevserver)
#include "tst_smallest_window_devserver.moc"
