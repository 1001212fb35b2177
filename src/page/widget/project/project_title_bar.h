#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>

class NetworkImage;
class ProjectDetailController;
class ProjectSettingController;
class QAbstractButton;
class QLabel;
class Slider;

// The project page's title bar: back to the home page, the cover and title
// with renaming, the grid slider of the photo panes, refresh, unlock, picking
// at the desk and share, and the window buttons. Drawn from the page's
// ProjectDetailController.
class ProjectTitleBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectTitleBar)
public:
    static constexpr int kSliderWidth = 130;
    // The project is reloaded this long after the picking page closes.
    static constexpr std::chrono::milliseconds kRefreshAfterPicking{300};

    ProjectTitleBar(qint64 projectId, ProjectDetailController *controller, QWidget *parent = nullptr);

    // The page's settings once made: "分享" offers to save them first.
    void setSettings(ProjectSettingController *settings);

    [[nodiscard]] Slider *slider() const { return m_slider; }

    // The actions, as the buttons run them.
    QCoro::Task<> leave();
    // "本地选片": the on-site picking page, then a reload of the project.
    QCoro::Task<> pickAtDesk();
    QCoro::Task<> rename();
    QCoro::Task<> share();
    QCoro::Task<> unlock();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void openShareDialog();

    const qint64 m_projectId;
    QPointer<ProjectDetailController> m_controller;
    QPointer<ProjectSettingController> m_settings;
    NetworkImage *m_cover = nullptr;
    QLabel *m_title = nullptr;
    QAbstractButton *m_unlock = nullptr;
    QWidget *m_unlockSlot = nullptr;
    QAbstractButton *m_pick = nullptr;
    QAbstractButton *m_share = nullptr;
    Slider *m_slider = nullptr;
};
