#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSize>

#include <functional>

// A vertically scrolling grid of equal cells whose item widgets exist only
// for the rows on or near the screen: they are handed from item to item as
// the list scrolls, so a list that grows costs a pass over its sections plus
// the cells on screen. Items come in sections; a section may have a heading,
// painted above its items or in a column beside them. An optional widget sits
// above everything and scrolls with the grid.
class VirtualGrid final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VirtualGrid)
public:
    struct Metrics
    {
        int columns = 1;
        QSize cell{100, 100};
        int hSpacing = 0;
        int vSpacing = 0;
        QMargins padding;      // around the sections (below the top widget)
        int headingHeight = 0; // a heading above each section's items
        int headingWidth = 0;  // or a heading column beside them (then no heading above)
        int sectionGap = 0;    // between sections
        int bottomSpace = 0;   // free space under the last row
    };
    using MetricsFor = std::function<Metrics(int viewportWidth)>;
    using Factory = std::function<QWidget *(QWidget *parent)>;
    // Shows item `index` of `section` (`flat`: its place among all items).
    using Binder = std::function<void(QWidget *item, int section, int index, int flat)>;
    using HeadingPainter = std::function<void(QPainter &painter, const QRect &rect, int section)>;

    VirtualGrid(Factory make, Binder bind, QWidget *parent = nullptr);
    ~VirtualGrid() override;

    void setMetricsFor(MetricsFor metricsFor);
    void setHeadingPainter(HeadingPainter painter) { m_paintHeading = std::move(painter); }
    // Takes `widget` as the content's top; its height follows its layout.
    void setTopWidget(QWidget *widget);

    // The number of items of each section; lays them out and shows the ones on screen.
    void setSections(QList<int> counts);
    // Shows the items on screen again (their data changed, the layout did not).
    void rebind();

    [[nodiscard]] const Metrics &metrics() const { return m_metrics; }
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    [[nodiscard]] int itemCount() const { return m_total; }
    // The item widgets placed now, by their flat index.
    [[nodiscard]] QList<QWidget *> items() const;
    [[nodiscard]] QWidget *itemAt(int flat) const;
    [[nodiscard]] int flatIndexOf(const QWidget *item) const { return m_placed.value(const_cast<QWidget *>(item), -1); }
    // Every item widget made so far, placed or spare.
    [[nodiscard]] int itemWidgets() const { return int(m_all.size()); }
    // Where an item or a heading sits, in content coordinates.
    [[nodiscard]] QRect itemRect(int flat) const;
    [[nodiscard]] QRect headingRect(int section) const;
    void scrollToEnd();

signals:
    // The list was scrolled to its bottom edge (a position other than 0).
    void reachedEnd();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Block
    {
        int top = 0;      // the section's top (its heading's, if above)
        int itemsTop = 0; // the first row's top
        int rows = 0;
        int bottom = 0;
        int first = 0; // flat index of its first item
        int count = 0;
    };
    void relayout();
    void place();
    [[nodiscard]] int topHeight() const;
    [[nodiscard]] int itemsLeft() const;
    QWidget *takeItem();

    Factory m_make;
    Binder m_bind;
    HeadingPainter m_paintHeading;
    MetricsFor m_metricsFor;
    Metrics m_metrics;
    QPointer<QWidget> m_top;
    QList<int> m_counts;
    QList<Block> m_blocks;
    int m_total = 0;
    int m_contentHeight = 0;
    bool m_relayingOut = false;
    QList<QWidget *> m_all;
    QHash<QWidget *, int> m_placed; // widget -> flat index
    QList<QWidget *> m_spare;
};
