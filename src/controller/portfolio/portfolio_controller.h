#pragma once

#include "controller/catalog/item_list_controller.h"
#include "model/portfolio.h"

// The portfolio side of the list: records, events and service calls.
struct PortfolioListTraits : CatalogListCalls<Portfolio>
{
    static QString allTitle() { return QStringLiteral("全部作品"); }
    static const QString &catChangedEvent() { return Events::catChanged; }
    static const QString &updatedEvent() { return Events::portfolioUpdated; }
    static const QString &deletedEvent() { return Events::portfolioDeleted; }

    static QCoro::Task<RecordList<Portfolio>> page(qint64 catId, qint64 offset);
};

// What the pane "我的作品" shows: the categories with their counts ("全部作品"
// first, with the total), the current one, and its portfolios page by page.
// Registered by the pane (the first registration wins, so the list outlives a
// switch to another pane); the home page removes it.
class PortfolioController final : public ItemListController<PortfolioListTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioController)
public:
    // `view`: where its messages are shown, while it is shown.
    explicit PortfolioController(QObject *view = nullptr);

    [[nodiscard]] const QList<Portfolio> &portfolioList() const { return itemList(); }
    // The first page of the current category, in place of the list.
    QCoro::Task<> loadPortfolioList() { return loadItemList(); }

    // Creates a portfolio in the current category; nothing (and "系统繁忙，请稍后再试"
    // over the pane) when the service refuses.
    QCoro::Task<std::optional<Portfolio>> createPortfolio(QString title, QString desc);
};
