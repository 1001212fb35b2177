#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class HomeController;
class NetworkImage;
class PortfolioDetailController;
class PortfolioSettingController;
class QLabel;
class Slider;

// The portfolio page's title bar: back to the home page (with the guard of
// unsaved settings), the cover and title (which open the title editor), the
// column slider in its centre, "分享" and the window buttons.
class PortfolioTitleBar final : public QWidget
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
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }

    QCoro::Task<> leave();
    QCoro::Task<> share();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QPointer<PortfolioDetailController> m_controller;
    QPointer<HomeController> m_home;
    QPointer<PortfolioSettingController> m_settings;
    NetworkImage *m_cover = nullptr;
    QLabel *m_title = nullptr;
    Slider *m_slider = nullptr;
};

// "编辑作品": the title and description of the page's portfolio, typed into
// the controller's own texts. Completes when the dialog has closed.
QCoro::Task<> openUpdateInfoDialog(QPointer<PortfolioDetailController> controller);

// The prompt of a share with unsaved settings: "继续" (1), "保存并继续" (2) or
// closed (0). `text` names what is unsaved.
QCoro::Task<int> askShareUnsaved(QString text);
