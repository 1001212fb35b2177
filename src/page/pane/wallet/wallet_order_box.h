#pragma once

#include "model/project_order.h"

#include <QPointer>
#include <QWidget>

class MyDatePicker;
class ProgressRing;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
#include "controller/wallet/wallet_controller.h"

// "收账明细": the status filter, the two day fields, "导出" and "刷新"; the
// table of the page's orders with "收账" on each one not yet withdrawn
// ("收账中", "待确认" or "待核实" while a withdrawal of it is on its way or
// not told, which opens the dialog all the same);
// the paging row; a ring over the table while a page loads (the controls
// stay usable).
class WalletOrderBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletOrderBox)
public:
    explicit WalletOrderBox(WalletController *controller, QWidget *parent = nullptr);

    // Follows the controller's state.
    void rebuild();
    void refreshExport();

    [[nodiscard]] QComboBox *statusBox() const { return m_status; }
    [[nodiscard]] MyDatePicker *startField() const { return m_start; }
    [[nodiscard]] MyDatePicker *endField() const { return m_end; }
    [[nodiscard]] QPushButton *exportButton() const { return m_export; }
    [[nodiscard]] QPushButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] QPushButton *prevButton() const { return m_prev; }
    [[nodiscard]] QPushButton *nextButton() const { return m_next; }
    [[nodiscard]] QLabel *emptyText() const { return m_empty; }
    [[nodiscard]] QLabel *totalText() const { return m_totalText; }
    [[nodiscard]] QLabel *pageText() const { return m_pageText; }
    [[nodiscard]] ProgressRing *ring() const { return m_ring; }
    // The rows of the orders shown, in order.
    [[nodiscard]] QList<QWidget *> rows() const { return m_rowWidgets; }

signals:
    void withdrawRequested(const ProjectOrder &order);
    void exportRequested();
    void refreshRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildRow(const ProjectOrder &order);

    QPointer<WalletController> m_controller;
    QComboBox *m_status = nullptr;
    MyDatePicker *m_start = nullptr;
    MyDatePicker *m_end = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_totalText = nullptr;
    QLabel *m_pageText = nullptr;
    ProgressRing *m_ring = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QWidget *> m_rowWidgets;
};
