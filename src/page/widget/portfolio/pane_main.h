#pragma once

#include <QPointer>
#include <QWidget>

class ItemPhotoGrid;
class PhotoPortController;
class PortfolioDetailController;
class PortfolioSettingController;
class PortfolioSettingView;
class QPushButton;
class QStackedWidget;

// The right-hand pane of a portfolio page: the tabs "照片(n)" and "设置", the
// sort by file name on the photos tab, and below them the photos or the
// settings (made on the first visit, so its edits survive tab switches).
class PaneMain final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneMain)
public:
    PaneMain(qint64 portfolioId, PortfolioDetailController *detail, PhotoPortController *photos,
             QWidget *parent = nullptr);

    [[nodiscard]] ItemPhotoGrid *photos() const { return m_grid; }
    [[nodiscard]] PortfolioSettingView *settings() const { return m_settings; }
    [[nodiscard]] QPushButton *photosTab() const { return m_photosTab; }
    [[nodiscard]] QPushButton *settingsTab() const { return m_settingsTab; }

signals:
    // The settings were made, on the first visit of their tab.
    void settingsMade(PortfolioSettingController *settings);

private:
    void refresh();

    const qint64 m_portfolioId;
    QPointer<PortfolioDetailController> m_detail;
    QPointer<PhotoPortController> m_controller;
    QPushButton *m_photosTab = nullptr;
    QPushButton *m_settingsTab = nullptr;
    QPushButton *m_sort = nullptr;
    QStackedWidget *m_stack = nullptr;
    ItemPhotoGrid *m_grid = nullptr;
    PortfolioSettingView *m_settings = nullptr;
};
