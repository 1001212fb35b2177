#pragma once

#include <QPointer>
#include <QWidget>

class HomeController;
class QLabel;

// The strip that warns that the official account's message reminders are
// off, with a link to the message settings. It follows the home controller's
// binding (without owning the controller) and shows nothing while reminders
// are on.
class MsgCloseTips final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MsgCloseTips)
public:
    explicit MsgCloseTips(const QString &tip, QWidget *parent = nullptr);

    [[nodiscard]] QString tip() const;
    // Whether the strip is wanted now (reminders off or not yet known).
    [[nodiscard]] bool isWarning() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<HomeController> m_home;
    QLabel *m_tip;
};
