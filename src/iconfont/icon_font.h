#pragma once

#include "iconfont/icon_names.h"

#include <QString>
#include <QWidget>

#include <optional>

// One icon of the set drawn in a square of `size` logical pixels: in its own
// colours, or wholly in `color` ("#FFFFFF" or "rgba(255,255,255,0.5)") when one
// is given. The owner sets what it shows; the control draws nothing else.
class IconFont final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconFont)
public:
    IconFont(IconNames name, qreal size, const QString &color = {}, QWidget *parent = nullptr);
    // By text name; a text that names no icon draws nothing.
    IconFont(const QString &name, qreal size, const QString &color = {}, QWidget *parent = nullptr);

    [[nodiscard]] std::optional<IconNames> name() const { return m_name; }
    [[nodiscard]] qreal iconSize() const { return m_size; }
    [[nodiscard]] QString color() const { return m_color; }

    void setName(IconNames name);
    void setIconSize(qreal size);
    void setColor(const QString &color);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applySize();

    std::optional<IconNames> m_name;
    qreal m_size = 0;
    QString m_color;
};
