#pragma once

#include "model/combo.h"
#include "page/widget/catalog/name_dialog.h"

#include <QCoroTask>
#include <QVariantMap>

#include <optional>

namespace combo {

// "创建套系": the name only, required (not blank). "确定" makes the package
// through the maker while the dialog stays: made, it closes with what the
// maker gave; not made, it stays with the name typed.
class NewDialog final : public NameDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewDialog)
public:
    explicit NewDialog(Maker maker, QWidget *parent = nullptr);

    void submit() override;

    // What the maker made, or nothing when the dialog was closed otherwise.
    static QCoro::Task<std::optional<QVariant>> open(Maker maker);

private:
    Maker m_maker;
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
