#pragma once

#include "page/widget/custom/content_dialog.h"
#include "page/widget/navigation/view_util.h"

// The body of the confirmation dialog: title, text or a given view, and the
// cancel and confirm buttons. It decides; the caller closes the route.
class ConfirmDialog final : public ContentDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmDialog)
public:
    ConfirmDialog(const QString &title, const ViewUtil::ConfirmOptions &options, QWidget *parent = nullptr);

signals:
    void decided(bool confirmed);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_decided = false;
    void decide(bool confirmed);
};
