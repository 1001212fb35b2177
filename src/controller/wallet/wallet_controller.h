#pragma once

#include "controller/controller.h"
#include "model/project_order.h"
#include "model/withdraw_outcome.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

// The wallet pane's state: one page of income orders with its paging and
// filters (withdrawal status, first and last day of payment), and the
// wallet's actions: paging, filtering, refreshing, the spreadsheet export,
// the withdrawal pre-check, the withdrawal and the Alipay binding. The
// income figures and payout accounts are the home controller's photographer.
// Registered once, without a tag, by the wallet pane, whose view is its context.
class WalletController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletController)
public:
    static constexpr int kPageSize = 20;
    static constexpr int kAllStatuses = -1;

    explicit WalletController(QObject *view = nullptr);

    void onInit() override;

    [[nodiscard]] const QList<ProjectOrder> &orderList() const { return m_orderList; }
    // The page shown, from 1; 0 while it is empty.
    [[nodiscard]] qint64 pageNum() const { return m_pageNum; }
    // The number of pages, as the last reply said.
    [[nodiscard]] qint64 total() const { return m_total; }
    // -1 all, 0 not yet withdrawn, 1 withdrawn.
    [[nodiscard]] int statusWithdraw() const { return m_statusWithdraw; }
    [[nodiscard]] const std::optional<QDateTime> &startTime() const { return m_startTime; }
    [[nodiscard]] const std::optional<QDateTime> &endTime() const { return m_endTime; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }

    // Loads a page with the given filters. Every load supersedes the ones
    // before it: their replies are dropped when they come.
    QCoro::Task<> loadOrderList(qint64 pageNum, std::optional<qint64> statusWithdraw = std::nullopt,
                                std::optional<qint64> startTime = std::nullopt,
                                std::optional<qint64> endTime = std::nullopt);
    void toNextPage();
    void toPrePage();
    void changeStatusWithdraw(int status);
    void changeStartTime(const QDateTime &start);
    void changeEndTime(const QDateTime &end);
    // Clears the filters, reloads the photographer, then page 1.
    QCoro::Task<> refreshData();

    // Writes the orders of the current filters to `path` (the view asked
    // where); reports a failure, and the dates written on success.
    QCoro::Task<> exportExcel(QString path);
    [[nodiscard]] bool isExporting() const { return m_exportPercent.has_value(); }
    // 0..100 while an export runs.
    [[nodiscard]] std::optional<int> exportPercent() const { return m_exportPercent; }
    // The file name the save dialog suggests: "收账明细" + now in ms + ".xlsx".
    [[nodiscard]] static QString exportFileName();

    // Which payout ways may take the order: {"wx": {"able", "msg"}, "ali": {...}}, or nothing.
    QCoro::Task<std::optional<QJsonObject>> preWithdraw(ProjectOrder order);

    // Withdraws the order to WeChat (1) or Alipay (2) through the program's
    // one keeper of withdrawals, so an order goes out once whatever view asks
    // and whatever is closed or signed out of meanwhile. The loading ring and
    // the outcome's bar show over `dialog` while it is shown.
    // Done, Taken and Unsettled close the dialog.
    QCoro::Task<WithdrawOutcome> withdraw(ProjectOrder order, int payWay, QObject *dialog);
    // Why the last withdrawal that ended Unkept was not sent.
    [[nodiscard]] const QString &unkeptWhy() const { return m_unkeptWhy; }
    // Where the order's withdrawal stands, as this program knows it.
    [[nodiscard]] static WithdrawState withdrawState(const QString &orderId);
    // Everything a row or the dialog shows of the order's withdrawal, in one
    // answer: where it stands, its cell's text, why it cannot go now, and
    // what the dialog says of it (a request whose outcome was not told in
    // time, an earlier request never told).
    [[nodiscard]] static WithdrawLook withdrawLook(const ProjectOrder &order);
    // The same, once an order whose outcome is not known has been read again
    // (when its last read is old enough to be agreed with), with the loading
    // ring over `dialog`.
    QCoro::Task<QString> recheckWithdraw(ProjectOrder order, QObject *dialog);
    // The wallet came into view again: the page shown is read again, and so
    // are orders whose withdrawal has no known outcome; their rows and the
    // figures follow.
    void shown();
    // Withdrawals of the signed-in photographer whose outcome is not known,
    // and the line the close confirmation adds for them.
    [[nodiscard]] static int unsettledWithdrawals();
    [[nodiscard]] static QString unsettledLine(int count);
    // True when the service bound the account.
    QCoro::Task<bool> bindAlipayAccount(QString account, QString name);
    // The pair from the Alipay dialog: a bound account is replaced only after
    // a confirmation naming the old and the new one, masked; then binds.
    // Nothing when the photographer declined, else whether it was bound.
    QCoro::Task<std::optional<bool>> changeAlipayAccount(QString account, QString name);
    // Before a bound WeChat account is replaced by scanning: asks, naming it
    // masked. True when there is none or the photographer goes on.
    QCoro::Task<bool> confirmWxRebind();

signals:
    void exportProgressChanged();
    // The withdrawal state of an order changed (see withdrawState).
    void withdrawChanged(const QString &orderId);

private:
    struct Filters
    {
        std::optional<qint64> statusWithdraw;
        std::optional<qint64> startTime;
        std::optional<qint64> endTime;
    };
    [[nodiscard]] Filters currentFilters() const;
    void loadWithCurrentFilters(qint64 pageNum);
    void setExportPercent(std::optional<int> percent);
    void markWithdrawn(const QString &orderId);

    QList<ProjectOrder> m_orderList;
    qint64 m_pageNum = 0;
    qint64 m_total = 0;
    int m_statusWithdraw = kAllStatuses;
    std::optional<QDateTime> m_startTime;
    std::optional<QDateTime> m_endTime;
    bool m_isLoading = false;
    quint64 m_generation = 0;
    std::optional<int> m_exportPercent;
    QString m_unkeptWhy;
};
