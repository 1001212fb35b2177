#pragma once

#include "page/widget/catalog/item_title_bar.h"

#include <QCoroTask>
#include <QPointer>

class HomeController;
class PortfolioDetailController;
class PortfolioSettingController;
class Slider;

// The portfolio page's title bar: the item's bar whose cover and title open
// the title editor, with the column slider in its centre.
class PortfolioTitleBar final : public ItemTitleBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioTitleBar)
public:
    static constexpr int kSliderWidth = 130;

    // `home` names the photographer on the shared card.
    PortfolioTitleBar(PortfolioDetailController *controller, HomeController *home, QWidget *parent = nullptr);

    // The page's settings once made: "分享" offers to save them first.
    void setSettings(PortfolioSettingController *settings);

    [[nodiscard]] Slider *slider() const { return m_slider; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    [[nodiscard]] bool hasUnsavedSettings() const override;
    QCoro::Task<bool> saveSettings() override;
    void openShare(const HomeController *home) override;

    QPointer<PortfolioDetailController> m_controller;
    QPointer<PortfolioSettingController> m_settings;
    Slider *m_slider = nullptr;
};

// "编辑作品": the title and description of the page's portfolio, typed into
// the controller's own texts. Completes when the dialog has closed.
QCoro::Task<> openUpdateInfoDialog(QPointer<PortfolioDetailController> controller);
