#pragma once

#include <QWidget>

// The floating tab of the upload task centre, laid over the signed-in window.
// For now an empty entry that takes no room and lets every click through;
// the tab itself comes with the upload feature.
class UploadOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadOverlay)
public:
    explicit UploadOverlay(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("uploadOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(0, 0);
    }
};
