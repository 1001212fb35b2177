#pragma once

#include "platform/app_settings.h"
#include "wait_asleep.h"

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class FakeService;

// A private configuration folder and store for one test, with the program's
// settings pointing at a fake service. Restores a clean registry and bus state
// it touched when it goes away.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    [[nodiscard]] QString configDir() const { return m_dir.path(); }
    [[nodiscard]] QString path(const QString &name) const { return m_dir.filePath(name); }

    // Points the program's REST origin (and optionally others) at `service`.
    void useService(const FakeService &service);
    void setSettings(const AppSettings &settings);

    // Writes "version" and "platform" as start-up does.
    void writeVersionKeys(const QString &version = QStringLiteral("100"));

private:
    QTemporaryDir m_dir;
};

// Runs a task to completion on a nested loop (tests only).
template <class T> T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

namespace detail {
template <class T> QCoro::Task<> collectInto(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
{
    *out = co_await std::move(task);
}
inline QCoro::Task<> markDone(QCoro::Task<> task, std::shared_ptr<std::optional<bool>> out)
{
    co_await std::move(task);
    *out = true;
}
} // namespace detail

// For a task without a result: the flag becomes set when it ends.
inline std::shared_ptr<std::optional<bool>> launch(QCoro::Task<> &&task)
{
    auto out = std::make_shared<std::optional<bool>>();
    detail::markDone(std::move(task), out);
    return out;
}

// Starts a task and returns where its result will appear, so the test can keep
// driving the loop (and a fake clock) while it runs.
template <class T> std::shared_ptr<std::optional<T>> launch(QCoro::Task<T> &&task)
{
    auto out = std::make_shared<std::optional<T>>();
    detail::collectInto(std::move(task), out);
    return out;
}

// Turns the event loop until `done()` holds or `timeoutMs` of real time pass.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = kWaitLimitMs);

// Saves what the store holds and waits for it as long as any wait: true once
// it is on disk. (The store's flush() gives up after the bound meant for
// closing, which the disk of a busy machine can pass.)
bool savedToDisk(int timeoutMs = kWaitLimitMs);

// Turns the event loop until no exchange with a service is open, but those
// `service` (without one: any fake service) keeps unanswered on purpose (held
// or silent, while the program still waits for them), and what the last replies set
// off (queued calls, further requests) has run: the state a test looks at
// next has settled. False when that takes `timeoutMs`.
bool waitForQuiet(const FakeService *service = nullptr, int timeoutMs = kWaitLimitMs);

// Aborts every exchange still open, of any network manager the program made,
// and turns the loop until each reply has been handed back to its caller and
// is gone. For a test's end: a reply whose end is still queued from Qt's
// network thread when the last test ends is never handed back, and what it
// and the manager's thread hold then outlives the program as a leak.
bool endExchanges(int timeoutMs = kWaitLimitMs);
