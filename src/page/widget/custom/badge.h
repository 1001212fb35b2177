#pragma once

#include <QPointer>
#include <QWidget>

// A small badge: a dot, or a pill with a count ("99+" past 99) or a short
// text. Red (Theme::attention) with white text unless told otherwise.
// attachTo() lays it over a corner of another widget and keeps it there.
class Badge final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Badge)
public:
    static constexpr int kDot = 8;
    static constexpr int kPillHeight = 16;
    static constexpr int kMaxCount = 99;

    explicit Badge(QWidget *parent = nullptr);

    // A dot with no text.
    void setDot();
    // A count; 0 or less hides the badge.
    void setCount(int count);
    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool isDot() const { return m_dot; }
    void setColors(const QColor &fill, const QColor &text);

    // Lays the badge over `corner` of `host` (its centre on the corner, nudged inside by `inset`).
    void attachTo(QWidget *host, Qt::Corner corner = Qt::TopRightCorner, QPoint inset = {});

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reposition();

    QString m_text;
    bool m_dot = true;
    QColor m_fill;
    QColor m_textColor;
    QPointer<QWidget> m_host;
    Qt::Corner m_corner = Qt::TopRightCorner;
    QPoint m_inset;
};
