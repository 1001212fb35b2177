#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>

class QWidget;

// A card's cover: the thumbnail address decoded at the width it is asked
// for (never the full photo), from the loader's cache when it holds it. A
// new address supersedes one still loading. Kept as a member of its card.
class CardCover
{
public:
    // Shows `url` decoded `width` pixels wide on `owner`, which repaints when
    // it arrives; loads nothing while `owner` is hidden or `url` is empty.
    void load(QWidget *owner, const QString &url, int width);
    [[nodiscard]] const QImage &image() const { return m_image; }

private:
    static QCoro::Task<> fetch(QPointer<QWidget> owner, CardCover *self, QString url, int width, quint64 generation);

    QImage m_image;
    QString m_requested;
    quint64 m_generation = 0;
};
