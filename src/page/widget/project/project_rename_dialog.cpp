/*
 * Asks for a new project name and returns it as the result of the dialog's route. open() shows the
 * dialog and suspends on that route; submit(), reached from the confirm button or the Enter key,
 * pops the route with the text, which resumes open().
 */
#include "page/widget/project/project_rename_dialog.h"

#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_dialog_actions.h"
#include "page/widget/project/project_text_box.h"
#include "widget/my_drag_to_move_area.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

ProjectRenameDialog::ProjectRenameDialog(const QString &currentTitle, QWidget *parent)
    : ContentDialog(parent)
    , m_edit(ProjectTextBox::make(QStringLiteral("输入新的项目名称"), kMaxLength))
{
    setObjectName(QStringLiteral("projectRenameDialog"));
    setTitle(QStringLiteral("重命名：") + currentTitle, 16);
    setMaxSize(QSize(368, 756));
    setBody(m_edit);
    QPushButton *confirm = ProjectDialogActions::addCancelConfirm(this);
    connect(confirm, &QPushButton::clicked, this, &ProjectRenameDialog::submit);
}

void ProjectRenameDialog::submit()
{
    const QString text = m_edit->text();
    // Trimming serves only this test: three spaces are refused, while " a " goes out with its
    // spaces.
    if (text.trimmed().isEmpty()) {
        ViewUtil::showInfoBar(this,
                              {.title = QStringLiteral("请填写项目名称"), .severity = ViewUtil::Severity::Warning});
        return;
    }
    if (Navigator *nav = Navigator::root())
        nav->popRouteOf(this, text);
}

// Enter in the box reaches here too: the box passes it on.
void ProjectRenameDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        submit();
        // Returning here keeps Enter from also reaching the base class's key handling.
        return;
    }
    ContentDialog::keyPressEvent(event);
}

QCoro::Task<std::optional<QString>> ProjectRenameDialog::open(QString currentTitle)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        co_return std::nullopt;
    auto *dialog = new ProjectRenameDialog(currentTitle);
    const RouteHandle route = nav->showDialog(new MyDragToMoveArea(dialog));
    dialog->edit()->setFocus();
    const QVariant result = co_await route.result();
    // toString() on an invalid variant would give an empty string that looks like a name, so the
    // type is tested first.
    if (result.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return result.toString();
}
