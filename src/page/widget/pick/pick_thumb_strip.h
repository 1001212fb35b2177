#pragma once

#include "page/pick/pick_gallery_source.h"

#include <QAbstractScrollArea>
#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QStringList>
class Timer;

// The picking gallery's strip of thumbnails: 80 x 70 tiles 5 apart over an
// always visible scroll bar, painted for the tiles in view only. The current
// tile has a white border, picked photos a green dot, and the compare box
// shows on the tile under the pointer (every tile while comparing).
class PickThumbStrip final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickThumbStrip)
public:
    static constexpr int kHeight = 86;
    static constexpr int kTileHeight = 70;
    static constexpr int kCompareBox = 19;
    static constexpr int kScrollMs = 300;

    explicit PickThumbStrip(QWidget *parent = nullptr);
    ~PickThumbStrip() override;

    void setSource(PickGallerySource *source);
    void setState(int current, const QStringList &compare);
    // The width the offset centres on (the window's).
    void setWindowWidth(int width) { m_windowWidth = width; }
    // Scrolls so tile `index` comes to the middle; does nothing while hidden.
    void scrollToIndex(int index, bool animate = true);
    void relayout();

    [[nodiscard]] QRect tileRect(int index) const;
    [[nodiscard]] QRect compareRect(int index) const;
    [[nodiscard]] int offset() const;
    [[nodiscard]] bool isScrolling() const;

signals:
    void tileTapped(int index);
    void compareTapped(int index);
    void reachedEnd();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    [[nodiscard]] int indexAt(QPoint pos) const;
    [[nodiscard]] bool compareShown(int index) const;
    static QCoro::Task<> fetch(QPointer<PickThumbStrip> self, QString source, bool local, int width);
    void step();

    QPointer<PickGallerySource> m_source;
    int m_current = 0;
    QStringList m_compare;
    int m_hovered = -1;
    int m_windowWidth = 0;
    QSet<QString> m_pending;
    Timer *m_tick = nullptr;
    int m_from = 0;
    int m_to = 0;
    qint64 m_start = 0;
};
