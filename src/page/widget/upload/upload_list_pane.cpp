/*
 * Draws one list of upload items as a table, with the columns, buttons and questions that suit its
 * kind: uploading, complete or failed. The pane gets its items from outside through setItems and
 * holds no upload state of its own; what the user does goes to the queue, and the outcome returns
 * as a new list. Rows are made by a virtual grid and bound to items by index, so a row may show
 * different items over time. The queue is held weakly and checked before each action.
 */
#include "page/widget/upload/upload_list_pane.h"

#include "controller/upload/upload_controller.h"
#include "iconfont/icon_art.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/elided_label.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/view_util.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The column widths are shared by the header and the rows; with the same side margins of 14 and 10
// in both, the titles stand above their cells.
constexpr int kTitleWidth = 160;
constexpr int kSizeWidth = 100;
constexpr int kStatusWidth = 150;
constexpr int kActionWidth = 80;
constexpr int kRowGap = 5;
const QString kRemoveQuestion = QStringLiteral("确定移除该任务吗？");
const QString kRemoveAllQuestion = QStringLiteral("确定全部移除吗？");
const QString kNotUploaded = QStringLiteral("移除后将不再上传");
const QColor kHelpIcon{0xFF, 0x36, 0x00};
// The photo icon in one colour would be a flat square (its layers would merge):
// a translucent white keeps the sun and hills lighter than the frame.
const QString kPhotoIconRow = QStringLiteral("rgba(255,255,255,0.45)");
const QString kPhotoIconEmpty = QStringLiteral("rgba(255,255,255,0.2)");

// Starts empty, as the text comes when the row is bound to an item.
ElidedLabel *cellLabel(QWidget *parent, bool selectable)
{
    auto *l = new ElidedLabel(QString(), {.px = 13, .color = Theme::textSecondary}, parent);
    if (selectable)
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// Builds the cells for one kind, which stays the same for the row's life. The help icon and the
// retry button exist only in a failed row, so other code must check the kind before using them.
UploadRow::UploadRow(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("uploadRow"));
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#uploadRow { background: %1; border-radius: 4px; }").arg(Theme::css(Theme::surface)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(0);

    auto *icon = new QLabel(this);
    icon->setPixmap(iconfont::pixmap(IconNames::zhaopian, 16, kPhotoIconRow, devicePixelRatioF()));
    icon->setFixedWidth(26);
    row->addWidget(icon);
    m_name = cellLabel(this, true);
    m_name->setObjectName(QStringLiteral("uploadRowName"));
    // The only cell that stretches: the name takes whatever width the fixed columns leave.
    row->addWidget(m_name, 1);
    m_title = cellLabel(this, true);
    m_title->setFixedWidth(kTitleWidth);
    row->addWidget(m_title);
    m_size = cellLabel(this, true);
    m_size->setFixedWidth(kSizeWidth);
    row->addWidget(m_size);

    m_statusCell = new QWidget(this);
    m_statusCell->setFixedWidth(kStatusWidth);
    auto *statusRow = new QHBoxLayout(m_statusCell);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(4);
    m_status = cellLabel(m_statusCell, kind != Kind::Error);
    m_status->setObjectName(QStringLiteral("uploadRowStatus"));
    if (kind == Kind::Error) {
        m_status->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        // Of the 150 pixels, 130 are for the text at most; the other 20 hold the gap of 4 and the
        // help icon of 13.
        m_status->setMaximumWidth(kStatusWidth - 20);
    }
    // A failed status takes only the width it needs, so the help icon follows right after the text
    // and the stretch behind it takes the rest. Otherwise the status fills the cell.
    statusRow->addWidget(m_status, kind == Kind::Error ? 0 : 1);
    if (kind == Kind::Error) {
        m_help = new QLabel(m_statusCell);
        m_help->setObjectName(QStringLiteral("uploadRowHelp"));
        m_help->setPixmap(iconfont::pixmap(IconNames::icon_question, 13, kHelpIcon.name(), devicePixelRatioF()));
        statusRow->addWidget(m_help);
        statusRow->addStretch(1);
    }
    row->addWidget(m_statusCell);

    auto *actions = new QWidget(this);
    actions->setFixedWidth(kActionWidth);
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(12);
    if (kind == Kind::Error) {
        m_retry = new TextButton(QStringLiteral("重试"), TextButton::Tone::Plain, actions);
        m_retry->setPixelSize(13);
        actionRow->addWidget(m_retry);
        // Reads m_item at the time of the click, not of the connection, because the row can be
        // bound to another item in between. Without an item the click does nothing.
        connect(m_retry, &QAbstractButton::clicked, this, [this] {
            if (m_item)
                Q_EMIT retryRequested(m_item);
        });
    }
    m_remove = new TextButton(kind == Kind::Complete ? QStringLiteral("清除") : QStringLiteral("移除"),
                              TextButton::Tone::Plain, actions);
    m_remove->setPixelSize(13);
    actionRow->addWidget(m_remove);
    actionRow->addStretch(1);
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        if (m_item)
            Q_EMIT removeRequested(m_item);
    });
    row->addWidget(actions);
}

// Puts together the cause, worded by the kind of failure, and the file's location in the
// platform's path style. Where the text quotes the item's own message, a missing one leaves that
// place empty.
QString UploadRow::failureHelp(const UploadItem &item)
{
    QString why;
    switch (item.failure) {
    case UploadFailure::unreadable:
        why = QStringLiteral("无法读取文件：照片已不在选择时的位置（被移动、删除或改名），"
                             "或不是普通文件，或没有读取权限。请确认文件在下面的位置后重试。");
        break;
    case UploadFailure::picture:
        why = QStringLiteral("无法处理照片（%1）：文件不是可识别的 JPG、PNG 图片，或像素过多，无法压缩上传。")
                  .arg(item.errorMsg.value_or(QString()));
        break;
    case UploadFailure::unconfirmed:
        why = QStringLiteral("上传结果未能确认：照片已传到云端，但网络不佳，没能确认是否已加入。"
                             "重试时会先查看，已加入的不会重复添加。");
        break;
    case UploadFailure::refused:
        why = QStringLiteral("服务未接受这张照片：%1").arg(item.errorMsg.value_or(QString()));
        break;
    case UploadFailure::network:
        why = QStringLiteral("网络异常：断网或者网络抖动，照片没能上传。请检查网络后重试。");
        break;
    }
    // Lines, not markup: every tooltip is plain text, the service's words and the path among it.
    return QStringLiteral("错误状态说明：\n") + why + QStringLiteral("\n文件位置：") +
           QDir::toNativeSeparators(item.file);
}

// The whole text, even where the label shows it cut.
QString UploadRow::statusText() const
{
    return m_status->fullText();
}

// Binds the row to an item and rewrites every cell from it, so nothing of the previous item stays.
// It also runs for the same item again, to show its new status. With null it only drops the item,
// which leaves both buttons without effect.
void UploadRow::setItem(const UploadItemPtr &item)
{
    m_item = item;
    if (!item)
        return;
    ensurePolished();
    m_name->setFullText(item->name);
    m_title->setFullText(item->target.title);
    // The size to be uploaded counts when it is known, otherwise the size of the file: an item of
    // 12 MB with an upload size of 3 MB shows 3 MB.
    m_size->setFullText(CommonUtil::getFileSize(item->uploadSize.value_or(item->fileSize)));
    QString status = UploadStatusUtil::getStatusDesc(item->status);
    QColor color = UploadStatusUtil::getStatusColor(item->status);
    // In the failed pane the item's own message goes before the general text of its status, and
    // the colour is always that of an error, whatever the status says.
    if (m_kind == Kind::Error) {
        status = item->errorMsg.value_or(status);
        color = UploadStatusUtil::getStatusColor(UploadStatus::error);
    }
    m_status->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(color)));
    m_status->setFullText(status);
    if (m_kind == Kind::Error) {
        // The status's own tip is its whole text when cut; otherwise the cell's shows.
        const QString help = failureHelp(*item);
        m_statusCell->setToolTip(help);
        m_help->setToolTip(help);
    }
}

// Builds two pages, the empty notice and the table, and the commands for this kind. The list
// starts without items; setItems fills it and picks the page.
UploadListPane::UploadListPane(UploadRow::Kind kind, UploadController *queue, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_queue(queue)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // Empty: a large dimmed icon and the pane's text, centred.
    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("uploadPaneEmpty"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto *emptyIcon = new QLabel(empty);
    emptyIcon->setObjectName(QStringLiteral("uploadPaneEmptyIcon"));
    emptyIcon->setPixmap(iconfont::pixmap(IconNames::zhaopian, 96, kPhotoIconEmpty, devicePixelRatioF()));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    const QString emptyText = kind == UploadRow::Kind::Uploading ? QStringLiteral("当前没有正在上传的任务哦")
                              : kind == UploadRow::Kind::Complete ? QStringLiteral("当前没有已完成的任务哦")
                                                                  : QStringLiteral("当前没有上传失败的任务哦");
    emptyColumn->addWidget(
        Theme::label(emptyText, {.px = 14, .color = Theme::textMuted, .align = Qt::AlignCenter}, empty));
    emptyColumn->addStretch(1);
    // Added first, so it is page 0 and the table is page 1; setItems and showsEmpty rely on these
    // numbers.
    m_stack->addWidget(empty);

    auto *content = new QWidget(m_stack);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 0);
    column->setSpacing(12);
    auto *commands = new QHBoxLayout;
    commands->setSpacing(16);
    if (kind == UploadRow::Kind::Uploading) {
        connect(addCommand(commands, QStringLiteral("全部移除")), &QPushButton::clicked, this,
                &UploadListPane::askRemoveAll);
    } else if (kind == UploadRow::Kind::Complete) {
        // Clearing finished records runs without a question, unlike removing uploading or failed
        // items.
        connect(addCommand(commands, QStringLiteral("清除全部记录")), &QPushButton::clicked, this, [this] {
            if (m_queue)
                m_queue->removeAllComplete();
        });
    } else {
        connect(addCommand(commands, QStringLiteral("全部移除")), &QPushButton::clicked, this,
                &UploadListPane::askRemoveAll);
        connect(addCommand(commands, QStringLiteral("全部重试")), &QPushButton::clicked, this, [this] {
            if (m_queue)
                m_queue->retryAll();
        });
        connect(addCommand(commands, QStringLiteral("导出TXT")), &QPushButton::clicked, this, [this] {
            if (m_queue)
                m_queue->exportErrorTxt(this);
        });
    }
    commands->addStretch(1);
    column->addLayout(commands);

    auto *header = new QWidget(content);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 0, 10, 0);
    headerRow->setSpacing(0);
    // A width of 0 leaves the title free to stretch, as the file name's does; any other value
    // fixes it to its column.
    const auto title = [header](const QString &text, int width) {
        QLabel *l = Theme::label(text, {.px = 13, .color = Theme::textMuted}, header);
        if (width > 0)
            l->setFixedWidth(width);
        return l;
    };
    headerRow->addWidget(title(QStringLiteral("文件名"), 0), 1);
    headerRow->addWidget(title(QStringLiteral("项目"), kTitleWidth));
    headerRow->addWidget(title(QStringLiteral("大小"), kSizeWidth));
    headerRow->addWidget(title(QStringLiteral("状态"), kStatusWidth));
    headerRow->addWidget(title(QStringLiteral("操作"), kActionWidth));
    column->addWidget(header);

    // The first function makes a row and connects it once, the second binds an existing row to the
    // item at an index. Since rows are reused, the connections take the item from the signal and
    // never capture one. The cast in the second holds because the first makes nothing but
    // UploadRow. An index past the end binds a null item.
    m_list = new VirtualGrid(
        [this](QWidget *parent) {
            auto *row = new UploadRow(m_kind, parent);
            connect(row, &UploadRow::removeRequested, this, [this](const UploadItemPtr &item) {
                if (!m_queue)
                    return;
                // A finished item is cleared at once; one that is uploading or failed goes through
                // the question in askRemove.
                if (m_kind == UploadRow::Kind::Complete)
                    m_queue->clearItem(item);
                else
                    askRemove(item);
            });
            connect(row, &UploadRow::retryRequested, this, [this](const UploadItemPtr &item) {
                if (m_queue)
                    m_queue->retryItem(item);
            });
            return row;
        },
        [this](QWidget *w, int, int index, int) { static_cast<UploadRow *>(w)->setItem(m_items.value(index)); },
        content);
    m_list->setFrameShape(QFrame::NoFrame);
    // One column as wide as the view, which makes the grid a list. The lower bound of 1 keeps the
    // cell valid while the view has no width yet.
    m_list->setMetricsFor([](int width) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.cell = QSize(std::max(width, 1), UploadRow::kHeight);
        m.vSpacing = kRowGap;
        m.bottomSpace = 16;
        return m;
    });
    column->addWidget(m_list, 1);
    m_stack->addWidget(content);
}

// Adds a button to the row and to m_commands, so the order of the calls is the order in both. The
// caller connects it.
QPushButton *UploadListPane::addCommand(QHBoxLayout *row, const QString &text)
{
    auto *button = new PlainButton(text, this);
    button->setFixedSize(120, 28);
    row->addWidget(button);
    m_commands << button;
    return button;
}

// Takes the queue's current list and shows it, or the notice when it is empty. It is called on
// every change of the queue, most often with the same items in a new state.
void UploadListPane::setItems(const QList<UploadItemPtr> &items)
{
    // Must be compared before m_items is overwritten. The items are compared as pointers and in
    // order, so progress within an item still counts as the same list.
    const bool sameList = items == m_items;
    m_items = items;
    m_stack->setCurrentIndex(items.isEmpty() ? 0 : 1);
    // With five items of which one has moved on, the rows are only bound again and show the new
    // values. When a sixth joins, the grid gets the new count, {6}.
    if (sameList)
        m_list->rebind();
    else
        m_list->setSections({int(items.size())});
}

bool UploadListPane::showsEmpty() const
{
    return m_stack->currentIndex() == 0;
}

// Searches only the rows the grid holds at the moment, so null can also mean that the item is in
// the list but has no row.
UploadRow *UploadListPane::rowOf(const UploadItemPtr &item) const
{
    for (QWidget *w : m_list->items()) {
        auto *row = static_cast<UploadRow *>(w);
        if (row->item() == item)
            return row;
    }
    return nullptr;
}

// Asks first and removes on confirmation. The callback holds a weak queue and its own copy of the
// item, not this pane or the row, so the answer still works for the right item after the row was
// bound to another.
void UploadListPane::askRemove(const UploadItemPtr &item)
{
    QPointer<UploadController> queue = m_queue;
    ViewUtil::showConfirmDialog(this,
                                [queue, item] {
                                    if (queue)
                                        queue->removeItem(item);
                                },
                                kRemoveQuestion, {.content = UploadController::removeNote(item)});
}

// Serves the uploading and the failed pane; the kind is copied into the callback, so it does not
// depend on the pane when the answer comes. The complete pane does not come here, which is why
// everything but Uploading can mean the failed items.
void UploadListPane::askRemoveAll()
{
    QPointer<UploadController> queue = m_queue;
    const UploadRow::Kind kind = m_kind;
    ViewUtil::showConfirmDialog(this,
                                [queue, kind] {
                                    if (!queue)
                                        return;
                                    if (kind == UploadRow::Kind::Uploading)
                                        queue->removeAllUploading();
                                    else
                                        queue->removeAllError();
                                },
                                kRemoveAllQuestion, {.content = kNotUploaded});
}
