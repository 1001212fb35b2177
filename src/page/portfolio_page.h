#pragma once

#include "controller/portfolio/portfolio_detail_controller.h"
#include "model/portfolio.h"
#include "page/widget/catalog/detail_page_frame.h"

#include <QPointer>

class HomeController;

class PaneMain;
class PortfolioDetailController;
class PortfolioTitleBar;
class PreviewPhone;

// The page of one portfolio: its title bar over the phone preview and the
// photos and settings. It registers the portfolio's detail and photos
// controllers under idTag(id) and removes them, with the settings', when it
// is taken off the screen.
class PortfolioPage final : public ItemDetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioPage)
public:
    // `home` goes to the title bar (its share card names the photographer).
    PortfolioPage(Portfolio portfolio, HomeController *home, QWidget *parent = nullptr);
    ~PortfolioPage() override;

    [[nodiscard]] qint64 portfolioId() const { return itemId(); }
    [[nodiscard]] PortfolioDetailController *controller() const { return m_controller; }
    [[nodiscard]] PortfolioTitleBar *titleBar() const { return m_titleBar; }
    [[nodiscard]] PreviewPhone *preview() const { return m_preview; }
    [[nodiscard]] PaneMain *paneMain() const { return m_pane; }

private:
    void removeControllers(const QString &tag) override;

    QPointer<PortfolioDetailController> m_controller;
    PortfolioTitleBar *m_titleBar = nullptr;
    PreviewPhone *m_preview = nullptr;
    PaneMain *m_pane = nullptr;
};
