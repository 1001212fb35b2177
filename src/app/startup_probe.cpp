#include "app/startup_probe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Watches every paint of the application for the first one of what the
// window shows at its centre (the page, not only the window's background).
class FirstFrame final : public QObject
{
public:
    FirstFrame(QWidget *window, std::function<void()> then)
        : QObject(window)
        , m_window(window)
        , m_then(std::move(then))
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_done || !m_window || !watched->isWidgetType())
            return false;
        QWidget *centre = m_window->childAt(m_window->rect().center());
        if (watched != (centre ? centre : m_window.data()))
            return false;
        m_done = true;
        qApp->removeEventFilter(this);
        // The rest of the frame is painted and flushed before the loop turns.
        QTimer::singleShot(0, this, [this] {
            m_then();
            deleteLater();
        });
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_then;
    bool m_done = false;
};

} // namespace

void StartupProbe::afterFirstFrame(QWidget *window, std::function<void()> then)
{
    qApp->installEventFilter(new FirstFrame(window, std::move(then)));
}

Q_NEVER_INLINE void StartupProbe::reportFirstFrame()
{
    std::printf("first-frame-epoch-ms %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
}

void StartupProbe::attach(QWidget *window)
{
    if (qEnvironmentVariableIsEmpty("QYC_STARTUP_PROBE"))
        return;
    afterFirstFrame(window, [] {
        reportFirstFrame();
        // Idle memory is read once the start-up work has settled.
        QTimer::singleShot(1000, qApp, [] {
            std::printf("idle-rss-kb %ld\n", residentKb());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}
