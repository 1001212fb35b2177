#include "page/widget/combo/combo_dialogs.h"

#include "controller/controller.h"
#include "event_bus.h"
#include "page/widget/navigation/view_util.h"
#include "service/combo_service.h"

#include <QLineEdit>

namespace combo {

namespace {
const QString kNameMissing = QStringLiteral("请输入套系名称");
const QString kNamePlaceholder = QStringLiteral("输入套系名称");
} // namespace

NewDialog::NewDialog(QWidget *parent)
    : NameDialog(QStringLiteral("创建套系"), kNamePlaceholder, QString(), parent)
{
    setObjectName(QStringLiteral("comboNewDialog"));
}

void NewDialog::submit()
{
    const QString title = nameBox()->text();
    if (title.trimmed().isEmpty()) {
        warn(kNameMissing);
        return;
    }
    closeWith(QVariantMap{{kTitleKey, title}});
}

QCoro::Task<std::optional<QVariantMap>> NewDialog::open()
{
    const RouteHandle route = openNameDialog(new NewDialog);
    if (!route.isOpen())
        co_return std::nullopt;
    const QVariant result = co_await route.result();
    if (result.typeId() != QMetaType::QVariantMap)
        co_return std::nullopt;
    co_return result.toMap();
}

EditDialog::EditDialog(const Combo &combo, QWidget *parent)
    : NameDialog(QStringLiteral("重命名：") + combo.title, kNamePlaceholder, QString(), parent)
    , m_id(combo.id)
{
    setObjectName(QStringLiteral("comboEditDialog"));
    nameBox()->setText(combo.title);
}

void EditDialog::submit()
{
    if (m_saving)
        return; // one save at a time
    if (nameBox()->text().trimmed().isEmpty()) {
        warn(kNameMissing);
        return;
    }
    save(this, m_id, nameBox()->text());
}

QCoro::Task<> EditDialog::save(QPointer<EditDialog> self, qint64 id, QString title)
{
    self->m_saving = true;
    const std::optional<Combo> saved = co_await ComboService::update(id, title);
    if (self)
        self->m_saving = false;
    if (settleEdit(self.data(), saved.has_value()))
        bus().emit(Events::comboUpdated, id);
}

RouteHandle EditDialog::open(const Combo &combo)
{
    return openNameDialog(new EditDialog(combo));
}

} // namespace combo
