/*
 * Lets the user gather photos, set how they are compressed, start the run and open the result. The
 * controller owns the state: buttons, sliders, the menu and drops only call it, and its change
 * signal schedules a refresh() that writes the state back into the widgets. Because of that round
 * trip, refresh() must not set off the slider handlers it is answering. The controller's status
 * decides which controls are shown and enabled. The constructor needs the controller first, then
 * both halves, then one direct refresh().
 */
#include "page/widget/tools/compress_tool_dialog.h"

#include "controller/tools/compress_tool_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/photo_number_box.h"
#include "page/widget/custom/photo_size_box.h"
#include "page/widget/custom/slider.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/tools/compress_tool_grid.h"
#include "page/widget/tools/tool_widgets.h"
#include "widget/theme.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace ToolWidgets;

CompressToolDialog::CompressToolDialog(QWidget *parent)
    : CommonDialog({.width = kMaxWidth, .height = kMaxHeight, .expand = true, .showTitle = false}, new QWidget, parent)
{
    setObjectName(QStringLiteral("compressToolDialog"));
    // Leased before the halves are built, since buildLeft() hands the controller to the grid,
    // which connects to its signals at once.
    m_controller = leaseController(this, std::make_unique<CompressToolController>(this));

    m_menu = new MenuFlyout(this);
    m_menu->setBarrierColor(Flyout::kMenuBarrier);
    m_menu->setEntries({MenuEntry::item(QStringLiteral("选择文件夹"), [this] { m_controller->chooseFolder(); }),
                        MenuEntry::item(QStringLiteral("选择文件"), [this] { m_controller->chooseFiles(); })});

    auto *row = new QHBoxLayout(body());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeft(), 1);
    row->addWidget(buildRight());
    setAcceptDrops(true);

    connect(m_controller, &Controller::changed, this, [this] { m_refresh.schedule(); });
    refresh();
}

RouteHandle CompressToolDialog::open()
{
    return CommonDialog::open(new CompressToolDialog);
}

// Stacks the two views of the left half under the title line. Page 0 must be the drop zone and
// page 1 the grid, because refresh() and showsDropZone() go by index.
QWidget *CompressToolDialog::buildLeft()
{
    auto *left = new QWidget(body());
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(30, 24, 30, 30);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    m_title = Theme::label(QString(), {.px = 18, .weight = QFont::Medium}, left);
    m_title->setObjectName(QStringLiteral("compressTitle"));
    header->addWidget(m_title);
    header->addSpacing(12);
    m_summary = Theme::label(QString(), {.px = 12, .color = Theme::attention}, left);
    m_summary->setObjectName(QStringLiteral("compressSummary"));
    header->addWidget(m_summary, 0, Qt::AlignBottom);
    header->addStretch(1);
    column->addLayout(header);
    column->addSpacing(24);

    m_left = new QStackedWidget(left);
    auto *empty = new QWidget(m_left);
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 60, 0, 0);
    // The box reports the click in screen coordinates, while the menu is placed in the dialog's,
    // hence the mapping. The menu opens only while the list is empty.
    QWidget *zone = dashedPlusBox(
        QStringLiteral("点击导入或拖入待压缩的照片（JPG，PNG）"),
        [this](QPoint global) {
            if (m_controller && m_controller->items().isEmpty())
                m_menu->showAtPoint(this, mapFromGlobal(global));
        },
        empty);
    zone->setObjectName(QStringLiteral("dropZone"));
    emptyColumn->addWidget(zone, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_left->addWidget(empty);
    m_grid = new CompressToolGrid(m_controller, m_left);
    // The returned task is dropped: a QCoro coroutine starts at once and runs on to its end
    // without anyone holding the task.
    connect(m_grid, &CompressToolGrid::removeRequested, this, [this](int row) { confirmRemove(row); });
    m_left->addWidget(m_grid);
    column->addWidget(m_left, 1);
    return left;
}

// Builds the fixed-width column, with the action buttons pushed down by the stretch. Start and
// open-result stand in the same column, but refresh() shows the first only when idle and the
// second only when finished, so at most one is seen and neither shows during a run.
QWidget *CompressToolDialog::buildRight()
{
    auto *right = new QWidget(body());
    right->setObjectName(QStringLiteral("compressSettings"));
    right->setFixedWidth(kRightWidth);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(20, 12, 24, 30);
    column->setSpacing(0);
    auto *close = new IconButton(KitIcon::fromFont(IconNames::guanbi_windowsbeifen), 14, right);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setTint(Theme::textMuted, Theme::textPrimary);
    close->setFixedSize(32, 32);
    connect(close, &QAbstractButton::clicked, this, [this] { requestClose(); });
    column->addWidget(close, 0, Qt::AlignRight);
    column->addSpacing(12);
    column->addWidget(buildSettings(right));
    column->addStretch(1);

    auto *start = new FilledButton(QStringLiteral("开始压缩"), right);
    start->setObjectName(QStringLiteral("startButton"));
    start->setFixedHeight(40);
    connect(start, &QAbstractButton::clicked, this, [this] { m_controller->start(); });
    m_start = start;
    column->addWidget(start);
    auto *open = new FilledButton(QStringLiteral("查看压缩图"), right);
    open->setObjectName(QStringLiteral("openResultButton"));
    open->setFixedHeight(40);
    connect(open, &QAbstractButton::clicked, this, [this] { m_controller->openOutputFolder(); });
    m_openResult = open;
    column->addWidget(open);
    return right;
}

// Builds the setting controls and wires them to the controller's setters. Current values are not
// read here; refresh() fills them in, so a control added here also needs its line there and a
// place in the list that is disabled during a run.
QWidget *CompressToolDialog::buildSettings(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const auto title = [box](const QString &text) { return Theme::label(text, {.weight = QFont::Medium}, box); };
    const auto hint = [box](const QString &text) {
        return Theme::label(text, {.px = 12, .color = Theme::textMuted, .wrap = true}, box);
    };

    auto *countRow = new QHBoxLayout;
    countRow->addWidget(title(QStringLiteral("照片数")));
    countRow->addStretch(1);
    m_count = Theme::label(QString(), {.color = Theme::textSecondary}, box);
    m_count->setObjectName(QStringLiteral("photoCount"));
    countRow->addWidget(m_count);
    column->addLayout(countRow);
    column->addSpacing(12);

    column->addWidget(title(QStringLiteral("照片质量")));
    m_quality = new ToolComboBox(box);
    m_quality->setObjectName(QStringLiteral("qualityBox"));
    m_quality->setFixedHeight(32);
    // Each entry carries its quality value as item data, so the handler and refresh() go by value
    // and the order of the list does not matter.
    for (const auto &[text, value] : CompressToolController::qualityList())
        m_quality->addItem(text, value);
    // activated fires only for a choice made by the user, so refresh() can set the index without
    // calling setQuality() again.
    connect(m_quality, &QComboBox::activated, this,
            [this](int index) { m_controller->setQuality(m_quality->itemData(index).toInt()); });
    column->addWidget(m_quality);
    column->addSpacing(12);

    auto *sizeTitle = new QHBoxLayout;
    sizeTitle->addWidget(title(QStringLiteral("照片尺寸")));
    sizeTitle->addStretch(1);
    m_sizeLabel = Theme::label(QString(), {.px = 13, .color = Theme::textSecondary}, box);
    sizeTitle->addWidget(m_sizeLabel);
    column->addLayout(sizeTitle);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(10);
    m_sizeSlider = new Slider(box);
    m_sizeSlider->setObjectName(QStringLiteral("sizeSlider"));
    // The range is set before the signal is connected: setRange() can move the value into the
    // range and emit valueChanged, which would overwrite the controller's size with the slider's
    // minimum.
    m_sizeSlider->setRange(CompressToolController::kMinSize, CompressToolController::kMaxSize);
    connect(m_sizeSlider, &QSlider::valueChanged, this, [this](int v) { m_controller->setSize(v); });
    sizeRow->addWidget(m_sizeSlider, 1);
    // The slider counts in megapixels while the box has units of its own, so its limits, its value
    // and what it reports are converted on the way in and out.
    m_sizeBox = new PhotoSizeBox(PhotoSizeBox::fromMegapixels(CompressToolController::kMinSize),
                                 PhotoSizeBox::fromMegapixels(CompressToolController::kMaxSize), box);
    m_sizeBox->setObjectName(QStringLiteral("sizeBox"));
    m_sizeBox->setFixedWidth(112);
    m_sizeBox->setOnChanged([this](int units) { m_controller->setSize(PhotoSizeBox::toMegapixels(units)); });
    sizeRow->addWidget(m_sizeBox);
    column->addLayout(sizeRow);
    column->addWidget(hint(QStringLiteral("最高2000万像素")));
    column->addSpacing(12);

    auto *parallelTitle = new QHBoxLayout;
    parallelTitle->setSpacing(4);
    parallelTitle->addWidget(title(QStringLiteral("最大同时压缩张数")));
    parallelTitle->addWidget(hintIcon({QStringLiteral("同时压缩张数越多，对电脑配置要求越高")}, box));
    parallelTitle->addStretch(1);
    m_parallelLabel = Theme::label(QString(), {.px = 13, .color = Theme::textSecondary}, box);
    parallelTitle->addWidget(m_parallelLabel);
    column->addLayout(parallelTitle);
    auto *parallelRow = new QHBoxLayout;
    parallelRow->setSpacing(10);
    m_parallelSlider = new Slider(box);
    m_parallelSlider->setObjectName(QStringLiteral("parallelSlider"));
    m_parallelSlider->setRange(CompressToolController::kMinParallel, CompressToolController::kMaxParallel);
    connect(m_parallelSlider, &QSlider::valueChanged, this, [this](int v) { m_controller->setParallel(v); });
    parallelRow->addWidget(m_parallelSlider, 1);
    m_parallelBox = new PhotoNumberBox(CompressToolController::kMinParallel, CompressToolController::kMaxParallel, box);
    m_parallelBox->setObjectName(QStringLiteral("parallelBox"));
    m_parallelBox->setFixedWidth(112);
    m_parallelBox->setOnChanged([this](int n) { m_controller->setParallel(n); });
    parallelRow->addWidget(m_parallelBox);
    column->addLayout(parallelRow);
    column->addWidget(hint(QStringLiteral("最大可设置10张，张数越大，对电脑性能要求越高")));
    column->addSpacing(12);

    column->addWidget(title(QStringLiteral("导出位置")));
    auto *destinationRow = new QHBoxLayout;
    destinationRow->setSpacing(8);
    auto *destination = new PathBox(QStringLiteral("压缩后图片存放在哪"), box);
    destination->setObjectName(QStringLiteral("destinationBox"));
    destination->setTextInteractionFlags(Qt::TextSelectableByMouse);
    destination->onClick = [this] { m_controller->selectDesPath(); };
    m_destination = destination;
    destinationRow->addWidget(destination, 1);
    auto *folder = new IconButton(KitIcon::fromFont(IconNames::dakaiwenjianjia), 18, box);
    folder->setObjectName(QStringLiteral("destinationButton"));
    folder->setFixedSize(32, 32);
    connect(folder, &QAbstractButton::clicked, this, [this] { m_controller->selectDesPath(); });
    m_destinationButton = folder;
    destinationRow->addWidget(folder);
    column->addLayout(destinationRow);
    return box;
}

bool CompressToolDialog::showsDropZone() const
{
    return m_left->currentIndex() == 0;
}

void CompressToolDialog::refresh()
{
    if (!m_controller)
        return;
    const CompressToolController &c = *m_controller;
    const int total = int(c.items().size());
    // Failed photos count as handled, so the counter can reach the total even when some fail: 6
    // done and 1 failed of 10 gives "(7/10)".
    const int handled = c.getCompletedCount() + c.failedCount();
    static const QString titles[] = {QStringLiteral("批量压缩"), QStringLiteral("正在压缩..."),
                                     QStringLiteral("压缩完成")};
    // Clamped because it indexes the three titles; a status of -1 would show the idle title.
    const int status = std::clamp(c.status(), 0, 2);
    m_title->setText(status > 0 ? titles[status] + QStringLiteral("(%1/%2)").arg(handled).arg(total) : titles[0]);
    QStringList summary;
    if (c.failedCount() > 0)
        summary << QStringLiteral("%1张失败").arg(c.failedCount());
    if (c.renamedCount() > 0)
        summary << QStringLiteral("%1张因重名另存为带编号的文件名").arg(c.renamedCount());
    m_summary->setText(summary.join(QStringLiteral("，")));
    m_summary->setVisible(!summary.isEmpty());

    // With an unchanged revision the grid is left alone, so a refresh for some other reason does
    // not rebuild every tile.
    if (m_itemsRevision != c.itemsRevision()) {
        m_itemsRevision = c.itemsRevision();
        m_grid->reload();
    }
    m_left->setCurrentIndex(total == 0 ? 0 : 1);
    // Tiles repaint as their photos move on; all of them only when the run starts or ends.
    if (m_shownStatus != c.status()) {
        // The delegate reads the status while painting and the model is not given it, so the view
        // has to be told to repaint.
        m_shownStatus = c.status();
        m_grid->viewport()->update();
    }
    m_count->setText(QString::number(total));

    const bool idle = c.status() == CompressToolController::Idle;
    // findData() gives -1 for a value that is not in the list; the box then shows the first entry.
    m_quality->setCurrentIndex(std::max(0, m_quality->findData(c.quality())));
    {
        // Blocked so that showing the size does not come back through valueChanged as a call to
        // setSize().
        const QSignalBlocker block(m_sizeSlider);
        m_sizeSlider->setValue(c.size());
    }
    // One megapixel is 100万 pixels: a size of 20 reads "2000万像素".
    m_sizeLabel->setText(QStringLiteral("%1万像素").arg(c.size() * 100));
    m_sizeBox->setValue(PhotoSizeBox::fromMegapixels(c.size()));
    {
        const QSignalBlocker block(m_parallelSlider);
        m_parallelSlider->setValue(c.parallel());
    }
    m_parallelLabel->setText(QStringLiteral("%1张").arg(c.parallel()));
    m_parallelBox->setValue(c.parallel());
    m_destination->setPath(c.desPath().value_or(QString()));
    // The settings and the destination are locked whenever the status is not idle, so they stay
    // locked on a finished run too.
    for (QWidget *w :
         {static_cast<QWidget *>(m_quality), static_cast<QWidget *>(m_sizeSlider), static_cast<QWidget *>(m_sizeBox),
          static_cast<QWidget *>(m_parallelSlider), static_cast<QWidget *>(m_parallelBox),
          static_cast<QWidget *>(m_destination), static_cast<QWidget *>(m_destinationButton)})
        w->setEnabled(idle);
    m_start->setVisible(idle);
    m_openResult->setVisible(c.status() == CompressToolController::Finished);
}

// The question is meant for a list that is not empty and a run that is not finished. An empty or
// finished dialog, or one whose controller is gone, has nothing to lose by closing.
QCoro::Task<> CompressToolDialog::requestClose()
{
    return ToolWidgets::closeAsking(this,
                                    m_controller && !m_controller->items().isEmpty() &&
                                        m_controller->status() != CompressToolController::Finished,
                                    QStringLiteral("关闭后将停止压缩"));
}

QCoro::Task<> CompressToolDialog::confirmRemove(int row)
{
    // The dialog can be destroyed while the question is open. The guard lives in the coroutine's
    // frame, and it has to be tested first, since m_controller is a member of the dialog.
    QPointer<CompressToolDialog> self(this);
    const bool confirmed = co_await ViewUtil::confirm(this, QStringLiteral("确定移除这张照片吗？"));
    if (self && confirmed && m_controller)
        m_controller->remove(row);
}

// A drag is accepted only while the list is empty and no run has started, so files are not dropped
// onto photos already there.
void CompressToolDialog::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_controller && m_controller->items().isEmpty() && m_controller->status() <= 0 && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// The list is not checked here: Qt delivers a drop only after the drag was accepted, so
// dragEnterEvent() has already decided.
void CompressToolDialog::dropEvent(QDropEvent *event)
{
    if (!m_controller)
        return;
    event->acceptProposedAction();
    m_controller->drop(droppedPaths(event->mimeData()));
}
