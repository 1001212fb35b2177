#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>

// The picking grids' tap rule, on the program's clock: a tap waits 200 ms and
// then toggles the pick; a second tap on the same tile within that wait
// cancels it and, when it came within 300 ms of the first, opens the gallery.
// Each tile (by its key) keeps its own pending tap.
class PickTapRule final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickTapRule)
public:
    static constexpr auto kTapDelay = std::chrono::milliseconds(200);
    static constexpr auto kDoubleTapWindow = std::chrono::milliseconds(300);

    explicit PickTapRule(QObject *parent = nullptr);
    ~PickTapRule() override;

    void press(const QString &key);
    void clear();

signals:
    void tapped(const QString &key);
    void doubleTapped(const QString &key);

private:
    struct Pending
    {
        qint64 at = 0;
        std::unique_ptr<Timer, DeleteLater> timer;
    };
    std::map<QString, Pending> m_pending;
};
