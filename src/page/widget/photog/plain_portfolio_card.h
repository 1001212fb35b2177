#pragma once

#include "model/portfolio.h"
#include "page/widget/custom/picture_slot.h"

#include <QWidget>

// A portfolio on the photographer page: the cover, the title, the creation
// date with its category, the description and the read count. A click opens
// the portfolio's page. Kept small: the portfolio feature's own card takes
// its place.
class PlainPortfolioCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainPortfolioCard)
public:
    explicit PlainPortfolioCard(QWidget *parent = nullptr);

    // `coverWidth`: the cover's thumbnail width, times the thumbnail scale.
    void setPortfolio(const Portfolio &portfolio, int coverWidth, qreal pxRatio);
    [[nodiscard]] const Portfolio &portfolio() const { return m_portfolio; }

signals:
    void clicked(const Portfolio &portfolio);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Portfolio m_portfolio;
    PictureSlot m_cover;
    bool m_hover = false;
};
