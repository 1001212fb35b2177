#pragma once

#include "model/combo.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

// "选择套系": the packages on sale by category ("全部" first), two to a row;
// a click marks one, "确定" returns it. It opens with the package chosen so
// far marked when that package is on sale.
class ComboSelectDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboSelectDialog)
public:
    explicit ComboSelectDialog(std::optional<qint64> chosenId, QWidget *parent = nullptr);

    // Shows the dialog; the chosen package, or nothing when none was chosen or it was closed.
    static QCoro::Task<std::optional<Combo>> open(std::optional<qint64> chosenId);

    [[nodiscard]] const QList<ComboCategory> &categories() const { return m_categories; }
    [[nodiscard]] const QList<Combo> &combos() const { return m_combos; }
    [[nodiscard]] const std::optional<Combo> &chosen() const { return m_chosen; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] QComboBox *categoryBox() const { return m_categoryBox; }
    [[nodiscard]] QList<QWidget *> cells() const { return m_cells; }
    [[nodiscard]] QString emptyText() const;

    QCoro::Task<> initData();
    QCoro::Task<> changeCat(qint64 id);
    void choose(const Combo &combo);
    // "确定": closes with the chosen package or nothing.
    void confirm();

private:
    QCoro::Task<> loadComboList();
    void rebuild();

    std::optional<qint64> m_initialId;
    QList<ComboCategory> m_categories;
    qint64 m_categoryId = 0;
    QList<Combo> m_combos;
    bool m_loading = true;
    std::optional<Combo> m_chosen;
    quint64 m_listTicket = 0;

    QComboBox *m_categoryBox;
    QStackedWidget *m_stack;
    QLabel *m_empty;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
    QList<QWidget *> m_cells;
};
