#pragma once

#include "controller/catalog/category_controller.h"
#include "model/combo.h"

struct ComboCategoryTraits
{
    using Category = ComboCategory;

    static const QString &changedEvent() { return Events::catComboChanged; }
    static QCoro::Task<QList<ComboCategory>> list();
    static QCoro::Task<Result<ComboCategory>> create(QString title);
    // A lost answer not settled, or an earlier create not told yet; nothing for a refusal.
    static std::optional<QString> createFailure(const Result<ComboCategory> &reply);
    static QCoro::Task<std::optional<ComboCategory>> update(qint64 id, QString title);
    static QCoro::Task<bool> remove(qint64 id);
    static QCoro::Task<bool> reorder(qint64 oldId, qint64 newId);
};

// The package categories of the category dialog ("编辑套系分类"): no
// synthetic "all" entry. Lives from the dialog's opening to its closing.
class ComboCategoryController final : public CategoryController<ComboCategoryTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboCategoryController)
public:
    ComboCategoryController() = default;
};
