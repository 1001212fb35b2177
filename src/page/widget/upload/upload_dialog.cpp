/*
 * Presents the upload queue as three lists behind a navigation pane and keeps them in step with
 * it. Each change signal of the queue refreshes all counts and lists at once, whichever pane is in
 * front. Navigation entries, panes and the queue's lists are matched by position alone: 0 is
 * uploading, 1 complete, 2 failed. The queue also carries a mark that a dialog is open, which is
 * set before the dialog is built and cleared when it is hidden or destroyed.
 */
#include "page/widget/upload/upload_dialog.h"

#include "controller/upload/upload_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/nav_pane_column.h"
#include "page/widget/custom/nav_pane_entries.h"
#include "page/widget/custom/nav_pane_entry_kinds.h"
#include "page/widget/custom/navigation_pane.h"
#include "page/widget/upload/upload_list_pane.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QStackedWidget>

UploadDialog::UploadDialog(UploadController *queue, QWidget *parent)
    : QWidget(parent)
    , m_queue(queue)
{
    setObjectName(QStringLiteral("uploadDialog"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_nav = new NavigationPane(this);
    m_nav->setOpenWidth(160);
    m_nav->setOpen(true, false);
    PaneSection *body = m_nav->body();
    for (int i = 0; i < 3; ++i)
        MyPaneItemBlank{}.addTo(body);
    const QStringList titles{QStringLiteral("正在上传"), QStringLiteral("已完成"), QStringLiteral("上传失败")};
    for (int i = 0; i < titles.size(); ++i) {
        if (i > 0)
            MyPaneItemBlank{}.addTo(body);
        m_items << MyPaneItemNoIcon{.text = titles.at(i), .isSelected = i == 0}.addTo(body, i);
    }
    m_nav->setSelectedIndex(0);
    connect(m_nav, &NavigationPane::indexRequested, this, &UploadDialog::setCurrentIndex);
    row->addWidget(m_nav);

    m_stack = new QStackedWidget(this);
    // This order must match the titles above and the indices used in rebuild.
    for (const UploadRow::Kind kind : {UploadRow::Kind::Uploading, UploadRow::Kind::Complete, UploadRow::Kind::Error}) {
        auto *pane = new UploadListPane(kind, queue, m_stack);
        m_panes << pane;
        m_stack->addWidget(pane);
    }
    row->addWidget(m_stack, 1);

    if (m_queue)
        connect(m_queue, &Controller::changed, this, &UploadDialog::rebuild);
    // Fills the panes once by hand, as no change signal need come soon; the choice of the first
    // pane below reads these lists.
    rebuild();
    // It opens where there is something to see: what is on its way, else
    // what failed, else what is done.
    for (const int index : {0, 2, 1}) {
        if (!m_panes.at(index)->shownItems().isEmpty()) {
            setCurrentIndex(index);
            break;
        }
    }
}

// Clears the mark here as well, for a dialog that is destroyed without a closing hide; without it,
// open would keep refusing.
UploadDialog::~UploadDialog()
{
    if (m_queue)
        m_queue->setDialogOpen(false);
}

RouteHandle UploadDialog::open(QWidget *context, UploadController *queue)
{
    if (!queue || queue->isClosed() || queue->isDialogOpen())
        return {};
    queue->setDialogOpen(true);
    Navigator *nav = Navigator::of(context);
    const QSize room = nav ? nav->size() : QSize(kMaxWidth, kMaxHeight);
    CommonDialog::Options options;
    // Leaves a margin inside the window: a room of 1100 x 700 gives 1020 x 640. Without a
    // navigator the room is the maximum itself, which gives 1120 x 740.
    options.width = std::min(kMaxWidth, room.width() - 80);
    options.height = std::min(kMaxHeight, room.height() - 60);
    options.expand = true;
    options.title = QStringLiteral("任务中心");
    return CommonDialog::open(new CommonDialog(options, new UploadDialog(queue)));
}

void UploadDialog::setCurrentIndex(int index)
{
    // An index outside the panes is ignored, so the navigation entry and the stack stay on the
    // same pane.
    if (index < 0 || index >= m_panes.size())
        return;
    m_currentIndex = index;
    m_nav->setSelectedIndex(index);
    m_stack->setCurrentIndex(index);
}

UploadListPane *UploadDialog::pane(int index) const
{
    return m_panes.value(index);
}

PaneTextItem *UploadDialog::paneItem(int index) const
{
    return m_items.value(index);
}

// A spontaneous hide comes from the window system, as when the window is minimised, and does not
// count as closing.
void UploadDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // However it closes (its button, Esc), the overlay may open it again.
    if (!event->spontaneous() && !Controller::isShown(this) && m_queue)
        m_queue->setDialogOpen(false);
}

void UploadDialog::rebuild()
{
    if (!m_queue)
        return;
    m_items.at(0)->setCount(m_queue->getCount());
    m_items.at(1)->setCount(m_queue->getCompleteCount());
    m_items.at(2)->setCount(m_queue->getErrorCount());
    m_panes.at(0)->setItems(m_queue->getUploadingList());
    m_panes.at(1)->setItems(m_queue->getCompleteList());
    m_panes.at(2)->setItems(m_queue->getErrorList());
}
