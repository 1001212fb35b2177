#pragma once

#include "page/widget/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

class NavigationPane;
class PaneTextItem;
class QStackedWidget;
class UploadController;
class UploadListPane;

// The task centre of the upload queue: the items on their way, the finished
// ones and the failed ones in three panes, with their row and bulk actions.
// It opens on the first of "正在上传", "上传失败" and "已完成" that holds any.
// It follows every change of the queue while open and tells the queue when
// it closes, so the overlay can open it again.
class UploadDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadDialog)
public:
    static constexpr int kMaxWidth = 1200;
    static constexpr int kMaxHeight = 800;

    explicit UploadDialog(UploadController *queue, QWidget *parent = nullptr);
    ~UploadDialog() override;

    // Opens the task centre of `queue` over the window of `context` (marks the
    // queue's dialog open); none without a queue or when one is open already.
    static RouteHandle open(QWidget *context, UploadController *queue);

    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    [[nodiscard]] UploadListPane *pane(int index) const;
    [[nodiscard]] PaneTextItem *paneItem(int index) const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();

    QPointer<UploadController> m_queue;
    NavigationPane *m_nav;
    QStackedWidget *m_stack;
    QList<UploadListPane *> m_panes;
    QList<PaneTextItem *> m_items;
    int m_currentIndex = 0;
};
