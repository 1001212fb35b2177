#pragma once

#include "controller/upload/upload_item.h"
#include "page/widget/navigation/navigator.h"

#include <QWidget>

class QPushButton;
class StackPicture;

// "上传套系封面": the chosen picture and "确定上传", which sends it through
// the queue as the package's cover (quality 80, at most 3,000,000 pixels).
class ComboCoverDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboCoverDialog)
public:
    ComboCoverDialog(UploadTarget combo, QString path, QWidget *parent = nullptr);

    static RouteHandle open(QWidget *context, UploadTarget combo, QString path);

    [[nodiscard]] QPushButton *confirmButton() const { return m_confirm; }

private:
    UploadTarget m_combo;
    QString m_path;
    QPushButton *m_confirm;
};
