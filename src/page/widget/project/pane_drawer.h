#pragma once

#include <QWidget>

class ProjectDetailController;

// The column "项目信息" beside a project's settings and photo panes: the
// project info drawer of the page's controller, which it reads but does not own.
class PaneDrawer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneDrawer)
public:
    static constexpr int kWidth = 230;

    explicit PaneDrawer(ProjectDetailController *detail, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
