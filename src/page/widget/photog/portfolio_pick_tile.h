#pragma once

#include "imaging/remote_picture.h"
#include "model/portfolio.h"
#include "page/widget/custom/hover_scale.h"

#include <QWidget>

// A portfolio in the picker's grid: a dark card with the cover (the first of
// its addresses), the photo count over it, the title, the creation date and
// the category. While chosen it is dimmed and carries its place in the
// selection. It paints itself, so the grid hands it from item to item.
class PortfolioPickTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioPickTile)
public:
    static constexpr int kCoverRequest = 500;
    static constexpr int kTextHeight = 62;

    explicit PortfolioPickTile(QWidget *parent = nullptr);

    // `number`: its place in the selection counted from 1, 0 when not chosen.
    void setPortfolio(const Portfolio &portfolio, int number, qreal pxRatio);
    [[nodiscard]] const Portfolio &portfolio() const { return m_portfolio; }
    [[nodiscard]] int number() const { return m_number; }
    [[nodiscard]] QString coverUrl() const { return m_coverUrl; }
    [[nodiscard]] QString dateText() const;

signals:
    void clicked(const Portfolio &portfolio);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Portfolio m_portfolio;
    int m_number = 0;
    QString m_coverUrl;
    RemotePicture m_cover;
    HoverScale m_hover;
};
