#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>

// The picking grids' tap rule: a tap waits 200 ms and then toggles the pick;
// a second tap on the same tile within that wait cancels it and opens the
// gallery (it came less than 300 ms after the first). Each tile (by its key)
// keeps its own pending tap.
//
// The wait runs on the program's clock, but whether a second press came
// within it is judged by the times the presses happened (the input events'
// own timestamps), not by when they were handled: a busy loop may hand two
// quick presses over late and far apart, or two slow ones close together.
// Qt's double-click event stands for the second press of a pair Qt saw as a
// double click: it always opens the gallery and cancels the pending tap.
class PickTapRule final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickTapRule)
public:
    static constexpr auto kTapDelay = std::chrono::milliseconds(200);

    explicit PickTapRule(QObject *parent = nullptr);
    ~PickTapRule() override;

    // A press on the tile `key` that happened at `timestamp` (ms, the event's).
    // The key is a copy: a tap may change the tiles it came from.
    void press(QString key, quint64 timestamp);
    // Qt's double-click event on the tile `key`.
    void doubleClick(QString key);
    void clear();

signals:
    void tapped(const QString &key);
    void doubleTapped(const QString &key);

private:
    struct Pending
    {
        quint64 at = 0;
        std::unique_ptr<Timer, DeleteLater> timer;
    };
    std::map<QString, Pending> m_pending;
};
