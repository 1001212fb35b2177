#pragma once

#include "iconfont/icon_names.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

// "快捷工具": the tools for local photo folders, one card each. The pane has
// no state; each card opens its tool at once.
class ToolsPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolsPane)
public:
    static constexpr int kCardWidth = 265;
    static constexpr int kCardHeight = 120;

    explicit ToolsPane(QWidget *parent = nullptr);
    ~ToolsPane() override;

    // The cards in their order (local picking, split, compress, watermark, delete).
    [[nodiscard]] QList<QAbstractButton *> cards() const { return m_cards; }

private:
    QAbstractButton *_buildItem(IconNames icon, const QString &title, const QString &subtitle,
                                std::function<void()> action);

    QList<QAbstractButton *> m_cards;
};
