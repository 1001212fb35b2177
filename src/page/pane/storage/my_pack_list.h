#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
#include "controller/storage/storage_controller.h"
class Timer;

// The held storage packs: title, size, validity, and "续期" (and "删除" once
// expired) per row; nothing while none is held. Each time it comes on screen
// it registers a fresh storage controller, which loads the packs once and
// then follows the payment notifications; it removes it when it leaves.
class MyPackList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyPackList)
public:
    static constexpr int kRowHeight = 80;
    static constexpr int kRowGap = 12;

    explicit MyPackList(QWidget *parent = nullptr);
    ~MyPackList() override;

    [[nodiscard]] StorageController *controller() const { return m_controller; }
    // The rows shown, in the order of the packs.
    [[nodiscard]] QList<QWidget *> rows() const { return m_rows; }
    void rebuild();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void acquire();
    void release();
    QWidget *buildRow(qint64 myPackId, const QString &title, qint64 gb, qint64 endTime, bool expired);

    QPointer<StorageController> m_controller;
    QVBoxLayout *m_column;
    QList<QWidget *> m_rows;
    // Redraws the rows when the next held pack expires.
    Timer *m_expiry = nullptr;
};
