#pragma once

#include <QStringList>
#include <QWidget>

// The week-day header: seven equal cells, Monday first. A subclass gives its
// own cell of a label through getChild; the base cell is 40 px tall with the
// label centred.
class BaseWeekBar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseWeekBar)
public:
    explicit BaseWeekBar(QWidget *parent = nullptr);

    static const QStringList kWeekNames;

protected:
    // The cell of label `index` (0 = "周一"); the bar takes ownership.
    virtual QWidget *getChild(int index);
    bool event(QEvent *event) override;

private:
    void build();
    bool m_built = false;
};
