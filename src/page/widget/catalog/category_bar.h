#pragma once

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>

class QHBoxLayout;

// One entry of the category bar: the title and, beside it, the count in a
// small white badge. The current entry is larger and fully bright; the others
// are dimmed.
class CategoryEntry final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryEntry)
public:
    CategoryEntry(const QString &title, qint64 count, bool current, QWidget *parent = nullptr);

    [[nodiscard]] bool isCurrent() const { return m_current; }
    [[nodiscard]] qint64 count() const { return m_count; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QSize badgeSize() const;

    qint64 m_count;
    bool m_current;
};

// The row of categories of a list pane, scrolled sideways (by the wheel too)
// when it is wider than its room. A tap on an entry reports its index.
class CategoryBar final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryBar)
public:
    struct Entry
    {
        QString title;
        qint64 count = 0;

        bool operator==(const Entry &) const = default;
    };

    explicit CategoryBar(QWidget *parent = nullptr);

    // Shows these entries with `current` chosen; rebuilds only what changed.
    void setEntries(const QList<Entry> &entries, int current);
    [[nodiscard]] QList<CategoryEntry *> entries() const;

signals:
    void chosen(int index);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QWidget *m_row;
    QHBoxLayout *m_layout;
    QList<Entry> m_shown;
    int m_current = -1;
};
