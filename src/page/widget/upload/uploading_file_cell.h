#pragma once

#include "imaging/remote_picture.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class PhotoUploadController;
class QLabel;
class QPushButton;

// One chosen file in an upload dialog's grid: its picture cropped to the
// square, and under the pointer its name, its size and the remove button;
// in batch editing a round mark shows whether it is selected. At "原图" a
// file over 20 MiB carries the badge "超过20M". The size is the one the
// controller measured once, never read while painting. A file that is no
// picture it can read shows its name and "无法识别的图片" in place of one.
class UploadingFileCell final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadingFileCell)
public:
    UploadingFileCell(PhotoUploadController *controller, QWidget *parent = nullptr);

    void setIndex(int index);
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] QPushButton *removeButton() const { return m_remove; }
    [[nodiscard]] bool marksOverLimit() const;
    [[nodiscard]] bool hasPicture() const { return m_picture.hasImage(); }
    [[nodiscard]] bool isUnreadable() const { return m_picture.state() == RemotePicture::State::Failed; }

signals:
    void removeRequested(int index);
    void toggleRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void placeButton();
    // The name and the mark of a file that gave no picture, shown while it does not.
    void showUnreadable();
    [[nodiscard]] bool batchEditing() const;

    QPointer<PhotoUploadController> m_controller;
    int m_index = -1;
    QString m_path;
    RemotePicture m_picture{this};
    bool m_hovered = false;
    QPushButton *m_remove;
    QWidget *m_unreadable;
    QLabel *m_unreadableName;
};
