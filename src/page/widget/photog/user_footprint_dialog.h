#pragma once

#include "model/user.h"

#include <QPointer>
#include <QWidget>

class ProgressRing;
class QLabel;
class UserFootprintLog;
class VirtualGrid;

// "访客": the latest visits of all visitors, grouped by day, older ones loaded
// as the photographer scrolls to the end. A card opens that visitor's
// footprints.
class UserFootprintDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserFootprintDialog)
public:
    static constexpr int kWidth = 885;
    static constexpr int kBodyHeight = 650;
    static constexpr int kSpacing = 15;

    // `log`: where the visits come from (taken over); the service's log when none.
    explicit UserFootprintDialog(UserFootprintLog *log = nullptr, QWidget *parent = nullptr);

    static void open();

    [[nodiscard]] UserFootprintLog *log() const { return m_log; }
    [[nodiscard]] VirtualGrid *grid() const { return m_grid; }

private:
    void refresh();

    UserFootprintLog *m_log;
    VirtualGrid *m_grid;
};

// "<nickname>的访问足迹": one visitor's visits on a timeline, by day.
class UserFootprintDetailDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserFootprintDetailDialog)
public:
    static constexpr int kWidth = 600;
    static constexpr int kBodyHeight = 600;
    static constexpr int kLabelColumn = 120;

    explicit UserFootprintDetailDialog(const User &user, QWidget *parent = nullptr);

    static void open(const User &user);

    [[nodiscard]] UserFootprintLog *log() const { return m_log; }
    [[nodiscard]] VirtualGrid *grid() const { return m_grid; }
    [[nodiscard]] bool showsEmpty() const;
    [[nodiscard]] bool showsRing() const;

private:
    void refresh();

    User m_user;
    UserFootprintLog *m_log;
    VirtualGrid *m_grid;
    ProgressRing *m_ring;
    QLabel *m_empty;
};
