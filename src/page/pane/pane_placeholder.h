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
    auto *label = new QLabel(title, pane);
    label->setObjectName(QStringLiteral("paneTitle"));
    label->setFont(Theme::font(16));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::textMuted)));
    column->addWidget(label, 0, Qt::AlignCenter);
}
