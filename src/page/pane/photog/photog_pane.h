#pragma once

#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The showcase pane (navigation index 3); the showcase itself comes with its own feature.
class PhotogPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogPane)
public:
    explicit PhotogPane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("photogPane"));
        fillPlaceholderPane(this, QStringLiteral("橱窗主页"));
    }
};
