#pragma once

#include "model/user.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class MenuFlyout;
class ProjectDetailController;
class QScrollArea;
class QVBoxLayout;

// The project info drawer: the plan binding, counts, size, log, share
// password and limit, the status with its reset, the quick actions over the
// drafts by star rating, and the pickers with their menu. Rebuilt from the
// page's controller whenever it changes; its actions call that controller.
class ProjectDrawer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectDrawer)
public:
    explicit ProjectDrawer(ProjectDetailController *controller, QWidget *parent = nullptr);

    [[nodiscard]] MenuFlyout *flyout() const { return m_flyout; }

    // The actions, as the drawer's buttons run them.
    QCoro::Task<> fastRemove();
    QCoro::Task<> fastRecommend();
    QCoro::Task<> resetProjectStatus();
    QCoro::Task<> planTapped();
    void showLogs();
    void openUserMenu(QWidget *anchor, const QPoint &pos, const UserProject &user);
    void setChief(const UserProject &user);
    void removeUser(const UserProject &user);

private:
    void rebuild();
    [[nodiscard]] QWidget *buildContentItem(const QString &label, const QString &value);
    [[nodiscard]] QWidget *buildContentItemWithAction(const QString &label, const QString &action,
                                                      std::function<void()> onTap, const QString &name);
    [[nodiscard]] QWidget *buildSelectUsersBox();

    QPointer<ProjectDetailController> m_controller;
    MenuFlyout *m_flyout;
    QScrollArea *m_scroll;
};
