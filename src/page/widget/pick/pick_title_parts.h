#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;

// Pieces of the picking runs' title bars.

// "已选 N 张" as one button, the count green and underlined.
class PickCountButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickCountButton)
public:
    explicit PickCountButton(QWidget *parent = nullptr);
    void setCount(qint64 count);
    [[nodiscard]] qint64 count() const { return m_count; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_count = 0;
};

// A line of plain and green parts ("可选 20 张", "加片 3 张").
class PickCountLine final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickCountLine)
public:
    explicit PickCountLine(QWidget *parent = nullptr);
    // `before`, then `count` in green, then `after`.
    void set(const QString &before, const QString &count, const QString &after);
    [[nodiscard]] QString text() const;

private:
    QLabel *m_before;
    QLabel *m_count;
    QLabel *m_after;
};

// The close button at a run's right end: 60 wide, a small cross.
class PickCloseButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickCloseButton)
public:
    explicit PickCloseButton(QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {60, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
