#pragma once

#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_controller.h"
#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The portfolio pane (navigation index 5): registers the portfolio list controller; the list itself comes with its own
// feature.
class PortfolioPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioPane)
public:
    explicit PortfolioPane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("portfolioPane"));
        ControllerRegistry::instance().put(std::make_unique<PortfolioController>());
        fillPlaceholderPane(this, QStringLiteral("我的作品"));
    }
};
