#pragma once

#include "model/combo.h"
#include "service/base_service.h"

#include <QList>

// Categories of packages.
class ComboCategoryService final : public BaseService
{
public:
    static QCoro::Task<QList<ComboCategory>> getList();
    // Sent once; an answer lost on the way is settled by the list
    // (CreateLookups). The whole envelope, so that a lost answer reads as one.
    static QCoro::Task<Result<ComboCategory>> create(QString title);
    static QCoro::Task<std::optional<ComboCategory>> update(qint64 id, QString title);
    static QCoro::Task<bool> remove(qint64 id);
    static QCoro::Task<bool> reorder(qint64 oldId, qint64 newId);
};
