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

NewDialog::NewDialog(Maker maker, QWidget *parent)
    : NameDialog(QStringLiteral("创建套系"), kNamePlaceholder, QString(), parent)
    , m_maker(std::move(maker))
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
    make(m_maker, title, QString());
}

QCoro::Task<std::optional<QVariant>> NewDialog::open(Maker maker)
{
    const RouteHandle route = openNameDialog(new NewDialog(std::move(maker)));
    if (!route.isOpen())
        co_return std::nullopt;
    const QVariant result = co_await route.result();
    if (!result.isValid())
        co_return std::nullopt;
    co_return result;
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
