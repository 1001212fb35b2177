#pragma once

#include <QtGlobal>

#include <optional>

// Tells a double tap on a photo: a tap on the same photo within 300 ms of
// the last tap (on the program's clock). Every tap is remembered, so a third
// quick tap counts as a double tap again.
class DoubleTap
{
public:
    static constexpr qint64 kWindowMs = 300;

    // Records a tap on photo `id`; true when it completes a double tap.
    bool tap(qint64 id);
    void reset();

private:
    std::optional<qint64> m_lastTime;
    std::optional<qint64> m_lastId;
};
