#pragma once

#include <QPointer>
#include <QWidget>

class PhotoPaneController;
class ProjectDetailController;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The drawer at the right of a photo pane, 230 wide: the tabs "项目信息"
// (the project's information drawer) and "文件详情" (the chosen photo's
// details, or the count of several), following the pane's controller.
class PhotoPaneDrawer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoPaneDrawer)
public:
    static constexpr int kWidth = 230;

    // The information tab shows `detail`, the page's project.
    PhotoPaneDrawer(ProjectDetailController *detail, PhotoPaneController *controller, QWidget *parent = nullptr);

    void refresh();
    [[nodiscard]] QLabel *infoTab() const { return m_infoTab; }
    [[nodiscard]] QLabel *detailTab() const { return m_detailTab; }
    // The details shown now (rebuilt when the selection changes).
    [[nodiscard]] QWidget *details() const { return m_details; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildDetails();
    QWidget *buildOne();
    QWidget *buildSeveral();
    QWidget *buildRecommendButton();

    QPointer<PhotoPaneController> m_controller;
    QLabel *m_infoTab;
    QLabel *m_detailTab;
    QStackedWidget *m_body;
    QWidget *m_details = nullptr;
    QString m_shownKey;
};
