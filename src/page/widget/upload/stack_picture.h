#pragma once

#include "imaging/remote_picture.h"

#include <QImage>
#include <QWidget>

// The stack icon of an upload dialog with the picture of one file laid over
// it (the first file, or the first selected one); the icon alone without one.
class StackPicture final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StackPicture)
public:
    static constexpr int kSide = 130;
    static constexpr QSize kPicture{85, 100};
    static constexpr int kDecodeWidth = 500;

    explicit StackPicture(QWidget *parent = nullptr);

    void setPath(const QString &path);
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] bool hasPicture() const { return m_picture.hasImage(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    RemotePicture m_picture{this};
};
