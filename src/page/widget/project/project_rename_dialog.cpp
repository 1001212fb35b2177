#include "page/widget/project/project_rename_dialog.h"

#include "app/navigator.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/project/project_text_box.h"
#include "utils/view_util.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QKeyEvent>
#include <QLineEdit>

ProjectRenameDialog::ProjectRenameDialog(const QString &currentTitle, QWidget *parent)
    : ContentDialog(parent)
    , m_edit(ProjectTextBox::make(QStringLiteral("输入新的项目名称"), kMaxLength))
{
    setObjectName(QStringLiteral("projectRenameDialog"));
    setTitle(QStringLiteral("重命名：") + currentTitle, 16);
    setMaxSize(QSize(368, 756));
    setBody(m_edit);
    auto *cancel = new PlainButton(QStringLiteral("取消"));
    auto *confirm = new FilledButton(QStringLiteral("确定"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setFont(Theme::font(14, QFont::Medium));
    for (QPushButton *b : {static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(confirm)}) {
        b->setFixedHeight(36);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::root())
            nav->popRouteOf(this);
    });
    connect(confirm, &QPushButton::clicked, this, &ProjectRenameDialog::submit);
    addAction(cancel);
    addAction(confirm);
}

void ProjectRenameDialog::submit()
{
    const QString text = m_edit->text();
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
        return;
    }
    ContentDialog::keyPressEvent(event);
}

QCoro::Task<std::optional<QString>> ProjectRenameDialog::ask(QString currentTitle)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        co_return std::nullopt;
    auto *dialog = new ProjectRenameDialog(currentTitle);
    const RouteHandle route = nav->showDialog(new MyDragToMoveArea(dialog));
    dialog->edit()->setFocus();
    const QVariant result = co_await route.result();
    if (result.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return result.toString();
}
