#pragma once

#include "controller/portfolio/portfolio_detail_controller.h"
#include "model/portfolio.h"

#include <QPointer>
#include <QWidget>

class HomeController;

class PaneMain;
class PortfolioDetailController;
class PortfolioTitleBar;
class PreviewPhone;

// The page of one portfolio: its title bar over the phone preview and the
// photos and settings. It registers the portfolio's detail and photos
// controllers under idTag(id) and removes them, with the settings', when it
// is taken off the screen.
class PortfolioPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioPage)
public:
    static constexpr int kTitleBarHeight = 44;

    // `home` goes to the title bar (its share card names the photographer).
    PortfolioPage(Portfolio portfolio, HomeController *home, QWidget *parent = nullptr);
    ~PortfolioPage() override;

    [[nodiscard]] qint64 portfolioId() const { return m_id; }
    [[nodiscard]] PortfolioDetailController *controller() const { return m_controller; }
    [[nodiscard]] PortfolioTitleBar *titleBar() const { return m_titleBar; }
    [[nodiscard]] PreviewPhone *preview() const { return m_preview; }
    [[nodiscard]] PaneMain *paneMain() const { return m_pane; }

protected:
    bool event(QEvent *event) override;

private:
    void releaseControllers();

    const qint64 m_id;
    QPointer<PortfolioDetailController> m_controller;
    bool m_owns = false;
    bool m_released = false;
    PortfolioTitleBar *m_titleBar = nullptr;
    PreviewPhone *m_preview = nullptr;
    PaneMain *m_pane = nullptr;
};
