#pragma once

#include <QWidget>

// The parts of a navigation pane that are never selected: a group title, a
// blank spacer and a divider.

// A group title, dimmed, with `top` px of space above it. While the pane is
// compact the title is not drawn but its space stays.
class PaneHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneHeader)
public:
    static constexpr int kDefaultTop = 20;

    explicit PaneHeader(QString title, int top = kDefaultTop, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const { return m_title; }
    void setLabelsShown(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    int m_top;
    bool m_labelsShown = true;
};

// Empty space of a fixed height (8 px when not given).
class PaneBlank final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneBlank)
public:
    static constexpr int kDefaultHeight = 8;
    explicit PaneBlank(int height = kDefaultHeight, QWidget *parent = nullptr);
};

// A 1 px divider in the window's background colour, with a little air above and below.
class PaneSeparator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneSeparator)
public:
    explicit PaneSeparator(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
