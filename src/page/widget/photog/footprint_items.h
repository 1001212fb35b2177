#pragma once

#include "imaging/remote_picture.h"
#include "model/user_footprint.h"

#include <QWidget>

// A visit in the visitor log: the visitor's round avatar, nickname, what they
// did and how they came. A click opens the visitor's footprints; with a share
// by another client, a click on that client's name opens theirs. It paints
// itself, so the log hands it from visit to visit.
class FootprintCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FootprintCard)
public:
    static constexpr QSize kSize{400, 88};
    static constexpr int kAvatar = 55;

    explicit FootprintCard(QWidget *parent = nullptr);

    void setVisit(const UserFootprint &visit, qreal pxRatio);
    [[nodiscard]] const UserFootprint &visit() const { return m_visit; }
    // The texts as drawn (before any ellipsis).
    [[nodiscard]] QString visitText() const;
    [[nodiscard]] QString sourceText() const;
    // Where the sharing client's name is, when there is one.
    [[nodiscard]] QRect sharerRect() const;

signals:
    void userClicked(const User &user);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] bool hasSharer() const;

    UserFootprint m_visit;
    RemotePicture m_avatar;
    RemotePicture m_sharerAvatar;
    bool m_hover = false;
    bool m_sharerHover = false;
};

// A visit on one visitor's timeline: the line with its dot, what they did and
// the time.
class FootprintTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FootprintTile)
public:
    static constexpr QSize kSize{400, 72};

    explicit FootprintTile(QWidget *parent = nullptr);

    // `first`, `last`: the first visit of all and the last one loaded.
    void setVisit(const UserFootprint &visit, bool first, bool last);
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool isFirst() const { return m_first; }
    [[nodiscard]] bool isLast() const { return m_last; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UserFootprint m_visit;
    bool m_first = false;
    bool m_last = false;
};
