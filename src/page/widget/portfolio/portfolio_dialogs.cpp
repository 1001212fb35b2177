/*
 * Two name-and-description dialogs for a portfolio, one creating and one editing. Creating runs
 * from submit(), which checks the texts, to the coroutine create(), which waits for the controller
 * and closes the dialog with the new portfolio as its result; open() waits for that result and
 * unpacks it. Editing hands its texts and a save callback to the shared base dialog.
 */
#include "page/widget/portfolio/portfolio_dialogs.h"

#include "controller/controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "event_bus.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/navigation/view_util.h"
#include "service/portfolio_service.h"

#include <QLineEdit>

namespace portfolio {

namespace {
const QString kNameMissing = QStringLiteral("请输入作品名称");
}

NewDialog::NewDialog(PortfolioController *controller, QWidget *parent)
    : NameDialog(QStringLiteral("创建作品"), QStringLiteral("输入作品名称"), QStringLiteral("作品简介，300字以内"),
                 parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("portfolioNewDialog"));
}

void NewDialog::submit()
{
    if (m_saving || !m_controller)
        return; // one create at a time
    const QString title = nameBox()->text();
    const QString desc = descBox()->text();
    // Trimming serves the blank test alone: " A " passes and is sent with its spaces.
    if (title.trimmed().isEmpty()) {
        warn(kNameMissing);
        return;
    }
    if (desc.trimmed().isEmpty()) {
        warn(QStringLiteral("请输入作品简介"));
        return;
    }
    // The returned task is dropped on purpose; a QCoro task starts at once and runs on without an
    // owner. Both pointers were checked above, as create() uses them before its first wait.
    create(this, m_controller, title, desc);
}

QCoro::Task<> NewDialog::create(QPointer<NewDialog> self, QPointer<PortfolioController> controller, QString title,
                                QString desc)
{
    self->m_saving = true;
    std::optional<Portfolio> made;
    {
        // The inner block ends the loading scope before the dialog is tested or closed.
        ViewUtil::LoadingScope loading(self);
        made = co_await controller->createPortfolio(title, desc);
    }
    // The dialog can be destroyed during the wait, and then even the saving flag must not be
    // touched.
    if (!self)
        co_return;
    self->m_saving = false;
    // Not made: the dialog stays with what was typed, for another try.
    if (made && Controller::isShown(self))
        self->closeWith(QVariant::fromValue(*made));
}

QCoro::Task<std::optional<Portfolio>> NewDialog::open(PortfolioController *controller)
{
    const RouteHandle route = openNameDialog(new NewDialog(controller));
    if (!route.isOpen())
        co_return std::nullopt;
    const QVariant result = co_await route.result();
    // A dialog closed in another way yields a result that does not hold a Portfolio, so the exact
    // type decides between a value and nothing.
    if (result.metaType() != QMetaType::fromType<Portfolio>())
        co_return std::nullopt;
    co_return result.value<Portfolio>();
}

EditDialog::EditDialog(const Portfolio &portfolio, QWidget *parent)
    : ItemEditDialog({.title = QStringLiteral("编辑作品"),
                      .namePlaceholder = QStringLiteral("输入作品名称"),
                      .descPlaceholder = QStringLiteral("作品简介，300字以内"),
                      .nameMissing = kNameMissing,
                      .updatedEvent = Events::portfolioUpdated,
                      .save = [](qint64 id, QString title, QString desc) -> QCoro::Task<bool> {
                          // Named before the wait: g++ 12 frees a temporary inside an awaited call twice.
                          QCoro::Task<std::optional<Portfolio>> saving = PortfolioService::update(id, title, desc);
                          // An empty optional from the service means the save failed and becomes
                          // false.
                          co_return (co_await std::move(saving)).has_value();
                      }},
                     portfolio.id, parent)
{
    setObjectName(QStringLiteral("portfolioEditDialog"));
    nameBox()->setText(portfolio.title);
    descBox()->setText(portfolio.desc.value_or(QString()));
}

RouteHandle EditDialog::open(const Portfolio &portfolio)
{
    return openNameDialog(new EditDialog(portfolio));
}

} // namespace portfolio
