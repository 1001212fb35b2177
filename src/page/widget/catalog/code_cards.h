#pragma once

#include "imaging/remote_picture.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class ProgressRing;

// A soft shadow of a rounded box of `size`: black at `opacity`, blurred over
// `blur` pixels, on an image with `blur` of room on every side.
[[nodiscard]] QImage softShadow(const QSize &size, qreal radius, int blur, qreal opacity);

// The pictures the share dialogs save: a mini-program code on a white disc,
// with a progress ring in its place until the code is there.
class CodeCard : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeCard)
public:
    // The code picture; a null image keeps the ring.
    void setCode(const QImage &code);
    [[nodiscard]] bool hasCode() const { return !m_code.isNull(); }
    [[nodiscard]] ProgressRing *ring() const { return m_ring; }

    // Waits for `reply` (a data address), decodes it off the UI loop and shows
    // it on `card` if the card is still there. A failed or empty reply, or one
    // that is no readable picture, leaves the ring.
    static QCoro::Task<> loadCode(QPointer<CodeCard> card, QCoro::Task<std::optional<QString>> reply);

protected:
    CodeCard(int ringSize, QWidget *parent);

    // The code clipped to a circle in `box` (the ring sits there meanwhile).
    void paintCode(QPainter &p, const QRectF &box) const;
    void placeRing(const QRectF &box);

private:
    QImage m_code;
    ProgressRing *m_ring;
};

// The card of one portfolio or package: its cover, title, description and
// "来源：" with the photographer's nickname on white, the code at the bottom
// right. 360 wide; as tall as its text needs.
class ItemCodeCard final : public CodeCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemCodeCard)
public:
    static constexpr int kWidth = 360;
    static constexpr int kCodeSide = 76;
    static constexpr int kCoverRequestWidth = 1000; // logical; times the pixel ratio

    // `cover` is the item's cover field (the first address is shown).
    ItemCodeCard(const QString &cover, const QString &title, const QString &desc, const QString &source,
                 QWidget *parent = nullptr);

    [[nodiscard]] QString coverAddress() const { return m_coverAddress; }
    [[nodiscard]] QString descText() const { return m_desc; }
    [[nodiscard]] QString sourceText() const { return m_source; }
    [[nodiscard]] bool hasCoverImage() const { return m_cover.hasImage(); }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Lines;
    [[nodiscard]] Lines lines() const;
    [[nodiscard]] QRectF codeBox() const;

    QString m_coverAddress;
    QString m_title;
    QString m_desc;
    QString m_source;
    RemotePicture m_cover{this};
    bool m_coverAsked = false;
};

// The card of a whole list: "使用微信扫码观看…" over the code on a white
// disc, on a dark card 240 wide. It carries no photographer data.
class ListCodeCard final : public CodeCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListCodeCard)
public:
    static constexpr int kWidth = 240;
    static constexpr int kDiscSide = 140;
    static constexpr int kCodeSide = 120;

    explicit ListCodeCard(const QString &hint, QWidget *parent = nullptr);

    [[nodiscard]] QString hint() const { return m_hint; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QRectF discBox() const;

    QString m_hint;
};
