#pragma once

#include "model/schedule.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// The custom slots of a settings dialog: one row per slot (its times, its
// limit, a pencil and a bin) and "+ 添加自定义场次". It works on the slot list
// of the record its dialog edits, through `slotList`, and reports each change.
class OpenTimeList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenTimeList)
public:
    using Access = std::function<std::optional<QList<OpenTime>> *()>;

    explicit OpenTimeList(Access slotList, QWidget *parent = nullptr);

    // Shows the list as it stands now.
    void refresh();

    // The three operations; each refusal shows as an info bar.
    QCoro::Task<> add();
    QCoro::Task<> edit(OpenTime slot);
    void remove(const OpenTime &slot);

    // "计划饱和量 3 个".
    [[nodiscard]] static QString limitText(qint64 limit);

signals:
    void changed();

private:
    Access m_slotList;
    QVBoxLayout *m_rows;
    QList<QWidget *> m_rowWidgets;
};
