#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/portfolio.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The photographer page's state: the portfolios shown a page of 20 at a time
// and their count, and the texts of the create dialog. Registered without a
// tag by the page and removed when it closes; while it serves, a changed or
// deleted portfolio anywhere reloads the first page (a deleted one the count too).
class PhotogController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogController)
public:
    static constexpr int kPageSize = 20;
    static inline const QString kTitleMissing = QStringLiteral("请输入作品名称");
    static inline const QString kCreateFailed = QStringLiteral("系统繁忙，请稍后再试");

    explicit PhotogController(QObject *page = nullptr);

    void onInit() override;
    void onClose() override;

    [[nodiscard]] qint64 portfolioCount() const { return m_count; }
    [[nodiscard]] const QList<Portfolio> &portfolioList() const { return m_list; }
    [[nodiscard]] bool isLoadingMore() const { return m_loadingMore; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }

    // The create dialog's boxes; they keep their text when it is cancelled.
    [[nodiscard]] const QString &titleText() const { return m_title; }
    [[nodiscard]] const QString &descText() const { return m_desc; }
    void setTitleText(const QString &text) { m_title = text; }
    void setDescText(const QString &text) { m_desc = text; }

    // The first page replaces the list; a further page still on its way is dropped.
    QCoro::Task<> loadPortfolioList();
    // The next page, one at a time; a short page ends the list until the next reload.
    QCoro::Task<> loadMore();
    QCoro::Task<> loadCount();
    // "确定" of the create dialog: the new portfolio, or nothing (the reason shown).
    QCoro::Task<std::optional<Portfolio>> createPortfolio();

private:
    QList<Portfolio> m_list;
    qint64 m_count = 0;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    quint64 m_generation = 0;
    quint64 m_countGeneration = 0;
    QString m_title;
    QString m_desc;
    EventBus::Listener m_portfolioUpdated;
    EventBus::Listener m_portfolioDeleted;
};
