#pragma once

#include <QWidget>

// The photographer page of the route "/photog". Nothing navigates to it yet.
class PhotogPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogPage)
public:
    explicit PhotogPage(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("photogPage"));
    }
};
