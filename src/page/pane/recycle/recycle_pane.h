#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class LoadFailedView;
class MenuFlyout;
class ProjectGridView;
class QStackedWidget;
class RecycleController;
class TextButton;

// The recycle bin: removed projects grouped by the month they were removed,
// or "这里空空如也~~" with "点击刷新", or, when the bin could not be loaded,
// that failure with "重试". A right click anywhere on the pane offers
// "清空回收站" and "刷新".
class RecyclePane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecyclePane)
public:
    explicit RecyclePane(QWidget *parent = nullptr);
    ~RecyclePane() override;

    [[nodiscard]] RecycleController *controller() const;
    [[nodiscard]] ProjectGridView *grid() const { return m_grid; }
    [[nodiscard]] QWidget *emptyState() const { return m_empty; }
    // In place of the list when it failed with nothing to show; above it when it failed over what it showed.
    [[nodiscard]] LoadFailedView *failedState() const { return m_failed; }
    [[nodiscard]] LoadFailedView *failedStrip() const { return m_failedStrip; }
    [[nodiscard]] TextButton *refreshLink() const { return m_refreshLink; }
    [[nodiscard]] QWidget *listArea() const;
    [[nodiscard]] MenuFlyout *menu() const { return m_menu; }

    // Opens the pane's menu at `pos` (pane coordinates).
    void openMenu(const QPoint &pos);
    // "刷新" and "点击刷新".
    QCoro::Task<> refresh();
    // "清空回收站".
    QCoro::Task<> emptyBin();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildEmptyState();
    void rebuild();

    QPointer<RecycleController> m_controller;
    QStackedWidget *m_list = nullptr;
    QWidget *m_empty = nullptr;
    LoadFailedView *m_failed = nullptr;
    LoadFailedView *m_failedStrip = nullptr;
    TextButton *m_refreshLink = nullptr;
    ProjectGridView *m_grid = nullptr;
    MenuFlyout *m_menu = nullptr;
};
