#pragma once

#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The tools pane (navigation index 8); the batch tools come with their own feature.
class ToolsPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolsPane)
public:
    explicit ToolsPane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("toolsPane"));
        fillPlaceholderPane(this, QStringLiteral("小工具"));
    }
};
