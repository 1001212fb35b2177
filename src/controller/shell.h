#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

struct Project;

// What a controller may ask of the window without building widgets: short
// notices (info bars), the loading ring, confirmations and the navigations
// that follow from its work (signing in and out, opening a project). The
// composition root
// (app/) installs the one implementation in the controller registry; tests
// install a recording one. Every call takes the view context of the asking
// controller: nothing is shown once that view is gone.
class Shell
{
public:
    enum class Severity
    {
        Info,
        Success,
        Warning,
        Error
    };
    enum class BarPosition
    {
        BottomCenter,
        TopCenter
    };

    struct Notice
    {
        QString title;
        QString content;
        Severity severity = Severity::Error; // a notice with a title alone reads as an error
        int seconds = 2;
        BarPosition position = BarPosition::BottomCenter;
        // An optional action button: pressing it closes the bar, then runs `onAction`.
        QString actionText;
        std::function<void()> onAction;
    };

    struct Confirmation
    {
        QString title;
        QString content;
        QString cancelText;  // "再想想" when empty
        QString confirmText; // "确定" when empty
    };

    // Keeps the loading ring up for as long as it lives (or until hide()).
    class Loading
    {
    public:
        Loading() = default;
        explicit Loading(std::function<void()> close)
            : m_close(std::move(close))
        {}
        Loading(Loading &&other) noexcept
            : m_close(std::exchange(other.m_close, {}))
        {}
        Loading &operator=(Loading &&other) noexcept
        {
            if (this != &other) {
                hide();
                m_close = std::exchange(other.m_close, {});
            }
            return *this;
        }
        Loading(const Loading &) = delete;
        Loading &operator=(const Loading &) = delete;
        ~Loading() { hide(); }
        void hide()
        {
            if (auto close = std::exchange(m_close, {}))
                close();
        }

    private:
        std::function<void()> m_close;
    };

    virtual ~Shell() = default;

    virtual void notify(QObject *context, const Notice &notice) = 0;
    [[nodiscard]] virtual Loading showLoading(QObject *context) = 0;
    // True when the user confirmed; completes when the dialog has closed.
    virtual QCoro::Task<bool> confirm(QObject *context, Confirmation confirmation) = 0;

    // Navigations. Each does nothing once `context` is off the screen.
    // After signing in: every route closes and the signed-in window replaces the current one.
    virtual void showHome(QObject *context) { Q_UNUSED(context); }
    // After signing out: every route closes and the window goes back to the sign-in page.
    virtual void showSignIn(QObject *context) { Q_UNUSED(context); }
    // The page of `project` above the home page; whatever is open above the home page closes first.
    virtual void openProject(QObject *context, const Project &project)
    {
        Q_UNUSED(context);
        Q_UNUSED(project);
    }
};

// Answers everything quietly: used while no window is there (start-up, tests
// of the base). A confirmation it is asked for is declined; navigations go nowhere.
class NullShell final : public Shell
{
public:
    void notify(QObject *, const Notice &) override {}
    Loading showLoading(QObject *) override { return {}; }
    QCoro::Task<bool> confirm(QObject *, Confirmation) override { co_return false; }
};
