#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
#include "controller/storage/storage_buying_controller.h"

// The packs on sale as one horizontally scrolling row of cards: title, price,
// old price struck through, and a band "立省 ￥…" at the foot. The selected
// card has a green border and band; pressing a card selects it.
class PackList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PackList)
public:
    static constexpr int kCardWidth = 136; // four fit the dialog without scrolling
    static constexpr int kCardHeight = 176;
    static constexpr int kGap = 10;

    explicit PackList(StorageBuyingController *controller, QWidget *parent = nullptr);

    void rebuild();
    [[nodiscard]] QList<QWidget *> cards() const { return m_cards; }

private:
    QPointer<StorageBuyingController> m_controller;
    QHBoxLayout *m_row;
    QList<QWidget *> m_cards;
};
