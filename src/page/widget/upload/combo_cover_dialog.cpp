/*
 * Shows one chosen picture and, on confirmation, passes its path and the target to
 * uploadComboCover. The button starts a coroutine that runs apart from the click, and its result
 * decides what follows: a queued cover closes the dialog, anything else enables the button again
 * for another try.
 */
#include "page/widget/upload/combo_cover_dialog.h"

#include "controller/upload/photo_upload_controller.h"
#include "imaging/remote_picture.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "widget/theme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr QSize kPreview{320, 320};

// The call may outlast the dialog, so the dialog is held by a QPointer that turns null with it,
// and the target and path are taken by value to live in the coroutine.
QCoro::Task<> send(QPointer<ComboCoverDialog> dialog, UploadTarget combo, QString path)
{
    const bool queued = co_await uploadComboCover(std::move(combo), std::move(path));
    if (dialog && Controller::isShown(dialog)) {
        if (queued)
            CommonDialog::closeOf(dialog);
        else
            dialog->confirmButton()->setEnabled(true);
    }
}

} // namespace

ComboCoverDialog::ComboCoverDialog(UploadTarget combo, QString path, QWidget *parent)
    : QWidget(parent)
    , m_combo(std::move(combo))
    , m_path(std::move(path))
{
    setObjectName(QStringLiteral("comboCoverDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(20);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("coverPicture"));
    picture->setFixedSize(kPreview);
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *preview = new RemotePicture(picture);
    // Connected before setFile, so a ready signal is not missed even if it comes at once.
    connect(preview, &RemotePicture::ready, picture,
            [picture, preview] { picture->setPixmap(QPixmap::fromImage(preview->image())); });
    preview->setFile(m_path, kPreview);
    m_confirm = new FilledButton(QStringLiteral("确定上传"), this);
    m_confirm->setFixedHeight(40);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // Disabled before the call starts, so a second click cannot send the same cover again
        // while the first is pending.
        m_confirm->setEnabled(false);
        send(this, m_combo, m_path);
    });
    column->addWidget(m_confirm);
}

RouteHandle ComboCoverDialog::open(QWidget *context, UploadTarget combo, QString path)
{
    Q_UNUSED(context);
    CommonDialog::Options options;
    options.width = 400;
    options.height = 480;
    options.title = QStringLiteral("上传套系封面");
    return CommonDialog::open(new CommonDialog(options, new ComboCoverDialog(std::move(combo), std::move(path))));
}
