#pragma once

#include "widget/theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The body of a pane whose feature is not built yet: its title, dimmed, in
// the middle of the pane.
inline void fillPlaceholderPane(QWidget *pane, const QString &title)
{
    auto *column = new QVBoxLayout(pane);
    QLabel *label = Theme::label(title, {.px = 16, .color = Theme::textMuted}, pane);
    label->setObjectName(QStringLiteral("paneTitle"));
    column->addWidget(label, 0, Qt::AlignCenter);
}
