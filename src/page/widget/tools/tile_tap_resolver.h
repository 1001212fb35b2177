#pragma once

#include "platform/clock.h"

#include <QObject>

#include <chrono>
#include <map>
#include <memory>

// Tells a click on a tile from a double click, on the program's clock: a
// press waits 160 ms and then counts as a tap (toggling the selection); a
// second press on the same tile within that wait cancels the tap and, when
// it came within 300 ms of the first, is a double tap (opening the viewer).
// A second press after the wait is a new first press.
class TileTapResolver final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileTapResolver)
public:
    static constexpr auto kTapDelay = std::chrono::milliseconds(160);
    static constexpr auto kDoubleTapWindow = std::chrono::milliseconds(300);

    explicit TileTapResolver(QObject *parent = nullptr);
    ~TileTapResolver() override;

    void press(int index);
    // Forgets presses not yet resolved (the tiles changed).
    void clear();

signals:
    void tapped(int index);
    void doubleTapped(int index);

private:
    struct Pending
    {
        qint64 at = 0;
        std::unique_ptr<Timer, DeleteLater> timer;
    };
    std::map<int, Pending> m_pending;
};
