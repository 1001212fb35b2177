#pragma once

#include "page/widget/custom/content_dialog.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class CheckBox;

// The star picker of the quick actions: six rows, 5 stars down to unrated
// (0), ticked and unticked in any order. "确定" gives the ratings in the
// order they were ticked (possibly none); "取消" and Esc give nothing.
class StarsSelectDialog final : public ContentDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StarsSelectDialog)
public:
    explicit StarsSelectDialog(const QString &title, QWidget *parent = nullptr);

    [[nodiscard]] const QList<qint64> &chosen() const { return m_chosen; }
    void toggle(qint64 rating);

    // Opens the dialog and waits for it.
    static QCoro::Task<std::optional<QList<qint64>>> open(QString title);

signals:
    void confirmed();
    void cancelled();

private:
    QList<qint64> m_chosen;
    QList<CheckBox *> m_boxes; // index = rating
};
