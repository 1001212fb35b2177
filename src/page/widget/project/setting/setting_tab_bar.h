#pragma once

#include <QStringList>
#include <QWidget>

// The tab bar of the settings: labels in a row, the selected one marked by
// the rounded tab indicator, the others at half opacity. The owner sets the
// selection; a press reports tabRequested.
class SettingTabBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingTabBar)
public:
    static constexpr int kHeight = 48;
    static constexpr int kTabPadding = 18;

    explicit SettingTabBar(QStringList labels, QWidget *parent = nullptr);

    void setCurrent(int index);
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] QRect tabRect(int index) const;
    [[nodiscard]] int count() const { return int(m_labels.size()); }
    [[nodiscard]] const QStringList &labels() const { return m_labels; }
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void tabRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStringList m_labels;
    int m_current = 0;
};
