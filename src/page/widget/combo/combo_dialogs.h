#pragma once

#include "model/combo.h"
#include "page/widget/catalog/name_dialog.h"

#include <QCoroTask>
#include <QVariantMap>

#include <optional>

namespace combo {

// "创建套系": the name only, required (not blank). It closes with {"title"}
// as typed, and its opener creates the package.
class NewDialog final : public NameDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewDialog)
public:
    static inline const QString kTitleKey = QStringLiteral("title");

    explicit NewDialog(QWidget *parent = nullptr);

    void submit() override;

    static QCoro::Task<std::optional<QVariantMap>> open();
};

// "重命名：<title>": the package's name, saved as typed; a blank one is
// refused. A failed save says "修改失败，请稍后再试" and stays; a saved one
// closes, says "修改成功" and announces "comboUpdated" with the id.
class EditDialog final : public NameDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditDialog)
public:
    explicit EditDialog(const Combo &combo, QWidget *parent = nullptr);

    void submit() override;
    [[nodiscard]] bool isSaving() const { return m_saving; }

    static RouteHandle open(const Combo &combo);

private:
    static QCoro::Task<> save(QPointer<EditDialog> self, qint64 id, QString title);

    const qint64 m_id;
    bool m_saving = false;
};

} // namespace combo
