#pragma once

#include "controller/catalog/item_list_controller.h"
#include "model/combo.h"

// The package side of the list: records, events and service calls.
struct ComboListTraits : CatalogListCalls<Combo>
{
    static QString allTitle() { return QStringLiteral("全部套系"); }
    static const QString &catChangedEvent() { return Events::catComboChanged; }
    static const QString &updatedEvent() { return Events::comboUpdated; }
    static const QString &deletedEvent() { return Events::comboDeleted; }

    // Every package, on sale or not: no "status" goes out.
    static QCoro::Task<RecordList<Combo>> page(qint64 catId, qint64 offset);
};

// What the pane "我的套系" shows: the twin of PortfolioController for packages.
class ComboController final : public ItemListController<ComboListTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboController)
public:
    explicit ComboController(QObject *view = nullptr);

    [[nodiscard]] const QList<Combo> &comboList() const { return itemList(); }
    QCoro::Task<> loadComboList() { return loadItemList(); }

    // Creates a package in the current category: its summary, or nothing (and
    // "系统繁忙，请稍后再试" over the pane) when the service refuses.
    QCoro::Task<std::optional<ComboSimple>> createCombo(QString title);
};
