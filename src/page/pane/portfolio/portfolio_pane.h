#pragma once

#include "page/widget/catalog/item_list_pane.h"

#include <QPointer>

class PortfolioController;
class HomeController;

// The pane "我的作品" (navigation index 5): the portfolios of the current
// category with the create tile first. Registers PortfolioController (the
// first registration wins, so the list and its category outlive a switch to
// another pane).
class PortfolioPane final : public ItemListPane
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioPane)
public:
    explicit PortfolioPane(HomeController *home, QWidget *parent = nullptr);

    [[nodiscard]] PortfolioController *controller() const;

    // The create flow: "创建作品", the creation in the current category, then
    // the new portfolio's page while `view` is still shown.
    static QCoro::Task<> toCreatePort(QPointer<QWidget> view, QPointer<PortfolioController> controller,
                                      QPointer<HomeController> home);

protected:
    QWidget *makeCard(QWidget *parent) override;
    void bindCard(QWidget *card, int index) override;
    void createFlow() override;
};
