#pragma once

#include "custom_calendar/model/date_model.h"

#include <QHash>
#include <QList>

// The cells of every month computed so far, keyed by the month's 1st. One per
// process, used on the UI thread only, never emptied.
class CacheData
{
public:
    static CacheData &getInstance();

    [[nodiscard]] QList<DateModel> cells(const DateModel &monthFirst) const { return m_months.value(monthFirst); }
    void put(const DateModel &monthFirst, const QList<DateModel> &cells) { m_months.insert(monthFirst, cells); }
    [[nodiscard]] bool contains(const DateModel &monthFirst) const { return !m_months.value(monthFirst).isEmpty(); }

private:
    CacheData() = default;
    QHash<DateModel, QList<DateModel>> m_months;
};
