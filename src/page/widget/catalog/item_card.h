#pragma once

#include "imaging/remote_picture.h"
#include "page/widget/common/painted_card.h"

#include <QCoroTask>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

struct MenuEntry;

// The card of a portfolio or a package: a rounded tile whose border turns
// green under the pointer, the cover above (cropped to fill, decoded at the
// width it is requested for), the photo count at the cover's bottom right, a
// diagonal band across the top-left corner ("未公开", "已下架"), and below it
// the title, the creation date with "#" and the category, then what the kind
// shows. A click opens the item, a right click its menu at the pointer. The
// card paints itself, so a grid can hand it to another item cheaply.
class ItemCard : public PaintedCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemCard)
public:
    static constexpr int kRadius = 8;
    static constexpr int kTextPadding = 12;

    // What the card shows of its item, whatever the kind.
    struct Look
    {
        qint64 id = 0;
        QString cover; // addresses joined by ","; the first is shown
        qint64 photoCount = 0;
        QString band; // the diagonal band's text, or empty for none
        QString title;
        qint64 createTime = 0;
        QString category; // the category's title, or empty for none
        QString detail;   // the kind's own lines; see paintDetail

        bool operator==(const Look &) const = default;
    };

    [[nodiscard]] const Look &look() const { return m_look; }
    [[nodiscard]] int coverWidth() const { return m_coverWidth; }
    // The first address of the cover field.
    [[nodiscard]] static QString firstAddress(const QString &cover);
    // The thumbnail address the cover is requested at.
    [[nodiscard]] QString coverUrl() const;
    // "2024-05-10".
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] bool hasCoverImage() const { return !m_cover.image().isNull(); }
    [[nodiscard]] QSize coverImageSize() const { return m_cover.image().size(); }

protected:
    // `coverShare`: the cover's part of the height. `coverWidth`: the logical
    // width the cover is requested for (times the pixel ratio).
    ItemCard(qreal coverShare, int coverWidth, QWidget *parent);

    // Shows `look`; repaints and reloads the cover only when it changed.
    void setLook(const Look &look);
    // Opens the item (a click).
    virtual void open() = 0;
    // The kind's own lines under the date line, inside `area`.
    virtual void paintDetail(QPainter &p, const QRectF &area) = 0;

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void clicked() override;
    [[nodiscard]] bool offersMenu() const override;

private:
    [[nodiscard]] QRectF coverRect() const;
    void loadCover();

    const qreal m_coverShare;
    const int m_coverWidth;
    Look m_look;
    // Decoded at the width the thumbnail is asked for, never the full photo.
    RemotePicture m_cover;
};

// Lines of text cut to at most `maxLines` lines of `width`, the last one
// ending in "…" when the text goes on.
[[nodiscard]] QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines);

// elidedLines of the last text and width asked, kept: a card paints the same
// lines many times (hover, scrolling) and lays them out once.
class ElidedLines
{
public:
    const QStringList &get(const QString &text, const QFont &font, qreal width, int maxLines)
    {
        if (text != m_text || width != m_width || maxLines != m_maxLines || font != m_font) {
            m_text = text;
            m_width = width;
            m_maxLines = maxLines;
            m_font = font;
            m_lines = elidedLines(text, font, width, maxLines);
        }
        return m_lines;
    }

private:
    QString m_text;
    qreal m_width = -1;
    int m_maxLines = 0;
    QFont m_font;
    QStringList m_lines;
};
