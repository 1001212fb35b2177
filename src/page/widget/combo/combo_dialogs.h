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

// "重命名：<title>": the package's name, saved as typed (ItemEditDialog);
// a saved one announces "comboUpdated".
class EditDialog final : public catalog::ItemEditDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditDialog)
public:
    explicit EditDialog(const Combo &combo, QWidget *parent = nullptr);

    static RouteHandle open(const Combo &combo);
};

} // namespace combo
