/*
 * Runs the modal dialogs that ask for a name, from the key press or click to the value handed back
 * to the caller. Enter in the name box and the confirm button both end in the subclass's submit,
 * which either closes the route with a result or starts make, where m_making blocks a second
 * create. The result travels through the route: closeWith pops it with a QVariant, and
 * nameWhenClosed, waiting on the handle, turns that into an optional name.
 */
#include "page/widget/catalog/name_dialog.h"

#include "controller/controller.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_dialog_actions.h"
#include "page/widget/project/project_text_box.h"
#include "widget/my_drag_to_move_area.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NameDialog::NameDialog(const QString &title, const QString &namePlaceholder, const QString &descPlaceholder,
                       QWidget *parent)
    : ContentDialog(parent)
    , m_name(ProjectTextBox::make(namePlaceholder, kNameMaxLength))
{
    setTitle(title, 18);
    setMaxSize(QSize(368, 756));
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_name->setAccessibleName(namePlaceholder); // the field is known by its prompt
    // Lets eventFilter see the name box's keys before the box handles them.
    m_name->installEventFilter(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(m_name);
    // Without a placeholder m_desc stays null, so callers of descBox have to allow for that.
    if (!descPlaceholder.isEmpty()) {
        m_desc = new MultiLineTextBox(kDescMaxLength, 4, 10, body);
        m_desc->setObjectName(QStringLiteral("descBox"));
        m_desc->setPlaceholderText(descPlaceholder);
        m_desc->setAccessibleName(descPlaceholder);
        column->addWidget(m_desc);
    }
    setBody(body);
    m_confirm = ProjectDialogActions::addCancelConfirm(this);
    connect(m_confirm, &QPushButton::clicked, this, [this] { submit(); });
}

bool NameDialog::settleEdit(QPointer<NameDialog> dialog, bool saved)
{
    // A dialog that is gone or no longer shown gets no message and is not closed; the caller still
    // learns the outcome.
    if (!dialog || !Controller::isShown(dialog))
        return saved;
    if (!saved) {
        ViewUtil::showInfoBar(dialog, {.title = QStringLiteral("修改失败，请稍后再试")});
        return saved;
    }
    // The window is fetched before closing because the success bar must sit on a widget that
    // outlives the dialog.
    QWidget *window = dialog->window();
    dialog->closeWith();
    ViewUtil::showInfoBar(window, {.title = QStringLiteral("修改成功"), .severity = ViewUtil::Severity::Success});
    return saved;
}

void NameDialog::closeWith(const QVariant &result)
{
    if (Navigator *nav = Navigator::root())
        nav->popRouteOf(this, result);
}

void NameDialog::make(const Maker &maker, const QString &name, const QString &desc)
{
    if (m_making || !maker)
        return; // one create at a time
    makeThenClose(this, maker, name, desc);
}

// Static, with its arguments held by value, because the coroutine can outlive the dialog: a maker
// kept as a member, as in CategoryNameDialog, would otherwise vanish with it during the wait. Only
// `self` tells whether the dialog still exists.
QCoro::Task<> NameDialog::makeThenClose(QPointer<NameDialog> self, Maker maker, QString name, QString desc)
{
    self->m_making = true;
    std::optional<QVariant> made;
    {
        // The inner block ends the loading scope before the dialog is closed below.
        ViewUtil::LoadingScope loading(self);
        QCoro::Task<std::optional<QVariant>> making = maker(name, desc);
        made = co_await std::move(making);
    }
    if (!self)
        co_return;
    // Cleared on failure as well, so that another try passes the check in make.
    self->m_making = false;
    // A record made after the dialog was hidden does not pop its route.
    if (made && Controller::isShown(self))
        self->closeWith(*made);
}

void NameDialog::warn(const QString &text)
{
    ViewUtil::showInfoBar(this, {.title = text, .severity = ViewUtil::Severity::Warning});
}

bool NameDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            submit();
            // The key counts as handled here, so neither the box nor the dialog acts on it a
            // second time.
            return true;
        }
    }
    return ContentDialog::eventFilter(watched, event);
}

// Takes over `dialog` in every case: without a navigator it is deleted here, and the caller must
// not use the pointer afterwards.
RouteHandle openNameDialog(NameDialog *dialog)
{
    Navigator *nav = Navigator::root();
    if (!nav) {
        delete dialog;
        return {};
    }
    const RouteHandle route = nav->showDialog(new MyDragToMoveArea(dialog));
    dialog->nameBox()->setFocus();
    return route;
}

namespace {

// The name the dialog closed with; nothing when it was not shown or closed
// without one.
QCoro::Task<std::optional<QString>> nameWhenClosed(RouteHandle route)
{
    if (!route.isOpen())
        co_return std::nullopt;
    const QVariant result = co_await route.result();
    // Closing without a result yields an invalid QVariant, which is not a QString; the type check
    // keeps that apart from a name.
    if (result.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return result.toString();
}

} // namespace

namespace catalog {

CategoryNameDialog::CategoryNameDialog(std::optional<QString> currentTitle, Maker maker, QWidget *parent)
    : NameDialog(currentTitle ? QStringLiteral("修改分类名称") : QStringLiteral("新建分类"),
                 QStringLiteral("输入分类名称"), QString(), parent)
    , m_maker(std::move(maker))
{
    setObjectName(currentTitle ? QStringLiteral("updateCatDialog") : QStringLiteral("newCatDialog"));
    if (currentTitle)
        nameBox()->setText(*currentTitle);
}

void CategoryNameDialog::submit()
{
    const QString name = nameBox()->text();
    // Trimming serves only this test: "   " is refused, while " a " goes on with its spaces.
    if (name.trimmed().isEmpty()) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("请填写分类名称")});
        return;
    }
    // With a maker the dialog stays open until the category exists; without one it closes at once
    // and leaves the creating to the caller.
    if (m_maker)
        make(m_maker, name, QString());
    else
        closeWith(name);
}

QCoro::Task<std::optional<QString>> CategoryNameDialog::openToMake(Maker maker)
{
    QCoro::Task<std::optional<QString>> naming =
        nameWhenClosed(openNameDialog(new CategoryNameDialog(std::nullopt, std::move(maker))));
    co_return co_await std::move(naming);
}

QCoro::Task<std::optional<QString>> CategoryNameDialog::open(std::optional<QString> currentTitle)
{
    QCoro::Task<std::optional<QString>> naming = nameWhenClosed(openNameDialog(new CategoryNameDialog(currentTitle)));
    co_return co_await std::move(naming);
}

} // namespace catalog
