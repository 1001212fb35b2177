/*
 * Supplies the generic list pane with what is particular to packages: the controller, the card
 * widget, the texts and the create flow. Cards are made empty by makeCard() and filled by
 * bindCard(), while createFlow() starts a coroutine that has the dialog make the package, fetches
 * it in full and opens its page. That coroutine holds its view and controllers through guarded
 * pointers, because they may be destroyed during a wait.
 */
#include "page/pane/combo/combo_pane.h"

#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "page/item_page_opener.h"
#include "page/widget/catalog/category_dialog_body.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/combo/combo_dialogs.h"
#include "page/widget/combo/combo_item.h"
#include "service/combo_service.h"

#include <functional>

ComboPane::ComboPane(HomeController *home, QWidget *parent)
    : ItemListPane(
          [](QWidget *pane) { return ControllerRegistry::instance().put(std::make_unique<ComboController>(pane)); },
          {.createTile = QStringLiteral("创建套系"),
           .emptyText = QStringLiteral("点击创建套系"),
           .openCategories = [] { CategoryDialogBody::open(CategoryDialogBody::Kind::Combo); },
           .openPresets = &openComboPresets,
           .share = &ShareKinds::combo()},
          home, parent)
{
    setObjectName(QStringLiteral("comboPane"));
    // Called here because virtual calls made during the base constructor would not yet reach this
    // class's makeCard() and bindCard().
    start();
}

ComboController *ComboPane::controller() const
{
    return static_cast<ComboController *>(listController());
}

QWidget *ComboPane::makeCard(QWidget *parent)
{
    return new ComboItem(controller(), home(), {}, ComboItem::kCoverWidth, parent);
}

void ComboPane::bindCard(QWidget *card, int index)
{
    if (ComboController *c = controller())
        static_cast<ComboItem *>(card)->setCombo(c->comboList().value(index));
}

void ComboPane::createFlow()
{
    toCreateCombo(this, controller(), home());
}

QCoro::Task<> ComboPane::toCreateCombo(QPointer<QWidget> view, QPointer<ComboController> controller,
                                       QPointer<HomeController> home)
{
    // Named before the wait: g++ 12 frees a temporary inside an awaited call twice.
    NameDialog::Maker maker = std::bind_front(&ComboPane::makeCombo, QPointer<ComboController>(controller));
    QCoro::Task<std::optional<QVariant>> asking = combo::NewDialog::open(std::move(maker));
    const std::optional<QVariant> made = co_await std::move(asking);
    // The type is tested first because value<ComboSimple>() on an unrelated type gives a default
    // summary, whose id would then be fetched.
    if (!made || made->metaType() != QMetaType::fromType<ComboSimple>() || !view || !Controller::isShown(view))
        co_return;
    const std::optional<ComboSimple> created = made->value<ComboSimple>();
    // The summary is not enough for the page: the whole package first.
    const std::optional<Combo> full = co_await ComboService::getInfo(created->id);
    // The package already exists by now, so a failed fetch or a closed view only means that its
    // page is not opened.
    if (full && view && Controller::isShown(view))
        openComboPage(view, *full, home);
}

QCoro::Task<std::optional<QVariant>> ComboPane::makeCombo(QPointer<ComboController> controller, QString title, QString)
{
    // The controller may be gone by the time the dialog calls this; the result is then empty, as
    // for a failed creation.
    if (!controller)
        co_return std::nullopt;
    QCoro::Task<std::optional<ComboSimple>> making = controller->createCombo(title);
    const std::optional<ComboSimple> created = co_await std::move(making);
    if (!created)
        co_return std::nullopt;
    co_return QVariant::fromValue(*created);
}
