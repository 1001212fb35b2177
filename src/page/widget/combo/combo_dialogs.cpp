/*
 * Provides the dialogs that create and rename a package, on top of the shared name dialogs.
 * NewDialog checks the name and leaves the making to the maker it was given, whose result becomes
 * the result of open(). EditDialog only fills in texts, the event and a save function, and
 * ItemEditDialog does the rest.
 */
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
    // Trimming serves the check only: "  " is refused, while " A " goes to the maker with its
    // spaces.
    if (title.trimmed().isEmpty()) {
        warn(kNameMissing);
        return;
    }
    make(m_maker, title, QString());
}

QCoro::Task<std::optional<QVariant>> NewDialog::open(Maker maker)
{
    const RouteHandle route = openNameDialog(new NewDialog(std::move(maker)));
    // A route that did not open has no result to wait for.
    if (!route.isOpen())
        co_return std::nullopt;
    const QVariant result = co_await route.result();
    // An invalid QVariant means the dialog closed without making anything.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result;
}

EditDialog::EditDialog(const Combo &combo, QWidget *parent)
    : ItemEditDialog({.title = QStringLiteral("重命名：") + combo.title,
                      .namePlaceholder = kNamePlaceholder,
                      .nameMissing = kNameMissing,
                      .updatedEvent = Events::comboUpdated,
                      .save = [](qint64 id, QString title, QString) -> QCoro::Task<bool> {
                          // Named before the wait: g++ 12 frees a temporary inside an awaited call twice.
                          QCoro::Task<std::optional<Combo>> saving = ComboService::update(id, title);
                          // Any returned package counts as saved, and its contents are not used.
                          // The id and title are by-value parameters, so they stay alive in the
                          // coroutine during the wait.
                          co_return (co_await std::move(saving)).has_value();
                      }},
                     combo.id, parent)
{
    setObjectName(QStringLiteral("comboEditDialog"));
    nameBox()->setText(combo.title);
}

RouteHandle EditDialog::open(const Combo &combo)
{
    return openNameDialog(new EditDialog(combo));
}

} // namespace combo
