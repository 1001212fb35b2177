#pragma once

#include <QWidget>

#include <optional>

class QLabel;
struct Photog;

// The share of the quota in use, in percent: used × 100 ÷ total in floating
// point, at most 100. With a quota of 0 the bar is full when anything is used
// and empty when nothing is.
[[nodiscard]] double storagePercent(qint64 usedKb, qint64 totalKb);

// A thin progress bar over its full width, filled to a percentage in the accent.
class StorageBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageBar)
public:
    static constexpr int kHeight = 4;

    explicit StorageBar(QWidget *parent = nullptr);

    void setPercent(double percent);
    [[nodiscard]] double percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_percent = 0;
};

// The storage footer of the open navigation pane: "已用 <used> / 共 <total>"
// with "扩容" at the right, and the bar below. Sizes are the photographer's
// storageUsed and storage (KB).
class StorageBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageBox)
public:
    explicit StorageBox(QWidget *parent = nullptr);

    void setPhotog(const std::optional<Photog> &photog);

    [[nodiscard]] StorageBar *bar() const { return m_bar; }
    [[nodiscard]] QString usedText() const;
    [[nodiscard]] QString totalText() const;

private:
    QLabel *m_used;
    QLabel *m_total;
    StorageBar *m_bar;
};
