#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows from left to right, starting a new row when the
// next item would pass the right edge; its height follows its width.
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 0, int vSpacing = 0);
    ~FlowLayout() override;

    void setSpacings(int hSpacing, int vSpacing);
    [[nodiscard]] int hSpacing() const { return m_hSpacing; }
    [[nodiscard]] int vSpacing() const { return m_vSpacing; }

    void addItem(QLayoutItem *item) override;
    void insertWidget(int index, QWidget *widget);
    [[nodiscard]] int count() const override { return int(m_items.size()); }
    [[nodiscard]] QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
};
