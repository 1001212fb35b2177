#pragma once

#include "page/pane/pane_placeholder.h"
#include "page/widget/common/common_dialog.h"

// The profile dialog. For now only its frame, so the account box has
// something to open; the form comes with the showcase feature.
class PhotogInfoDialog final : public CommonDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogInfoDialog)
public:
    explicit PhotogInfoDialog(QWidget *parent = nullptr)
        : CommonDialog({.width = 560, .height = 420, .title = QStringLiteral("编辑资料")}, makeBody(), parent)
    {
        setObjectName(QStringLiteral("photogInfoDialog"));
    }

private:
    static QWidget *makeBody()
    {
        auto *body = new QWidget;
        body->setMinimumHeight(240);
        fillPlaceholderPane(body, QStringLiteral("编辑资料"));
        return body;
    }
};
