#pragma once

#include "controller/upload/photo_upload_controller.h"
#include "page/widget/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

class PhotoFinalUploadController;
class QPushButton;

// The finals over 20 MiB that "原图" cannot upload: their pictures, names and
// sizes, "导出TXT" of their names, and "移除它们，继续上传", which hands the
// rest to the queue and closes the finals dialog.
class OverLimitDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverLimitDialog)
public:
    static constexpr QSize kMaxSize{348, 360};

    OverLimitDialog(PhotoFinalUploadController *controller, QList<UploadFile> files, QWidget *context,
                    QWidget *parent = nullptr);

    static RouteHandle open(QWidget *context, PhotoFinalUploadController *controller, QList<UploadFile> files);

    [[nodiscard]] QPushButton *exportButton() const { return m_export; }
    [[nodiscard]] QPushButton *continueButton() const { return m_continue; }
    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }
    [[nodiscard]] QString heading() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<PhotoFinalUploadController> m_controller;
    QList<UploadFile> m_files;
    QPointer<QWidget> m_context;
    class QLabel *m_heading;
    QPushButton *m_export;
    QPushButton *m_continue;
    QAbstractButton *m_close;
};
