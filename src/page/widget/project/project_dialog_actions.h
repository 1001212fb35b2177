#pragma once

class ContentDialog;
class QPushButton;

// The "取消" / "确定" pair of the project dialogs, 36 high and out of the
// focus chain (Enter reaches the dialog, not a button). Cancel closes the
// dialog's route with no result; the confirm button is returned to be wired.
namespace ProjectDialogActions {

QPushButton *addCancelConfirm(ContentDialog *dialog);

} // namespace ProjectDialogActions
