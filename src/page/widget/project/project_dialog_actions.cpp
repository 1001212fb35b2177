/*
 * Creates the two buttons with a shared look and adds them to the dialog, cancel first, leaving
 * only confirm for the caller to connect.
 */
#include "page/widget/project/project_dialog_actions.h"

#include "page/widget/custom/buttons.h"
#include "page/widget/custom/content_dialog.h"
#include "page/widget/navigation/navigator.h"
#include "widget/theme.h"

namespace ProjectDialogActions {

QPushButton *addCancelConfirm(ContentDialog *dialog)
{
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
    // The dialog is the connection's context object, so the lambda cannot run once it is destroyed
    // and the captured pointer stays valid.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        if (Navigator *nav = Navigator::root())
            nav->popRouteOf(dialog);
    });
    dialog->addAction(cancel);
    dialog->addAction(confirm);
    return confirm;
}

} // namespace ProjectDialogActions
