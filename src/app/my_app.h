#pragma once

#include "app/app_shell.h"
#include "app/plain_text_filter.h"
#include "service/session.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class InfoBar;
class MainWindow;

// The application frame: keeps the window from closing until the user
// confirms, mirrors its maximised state into MainController, offers the
// quit and minimise shortcuts, installs the route table, and keeps every
// label and tooltip plain text unless its own markup says otherwise.
class MyApp final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyApp)
public:
    static constexpr int kMinimiseDelayMs = 200;

    explicit MyApp(MainWindow *window, QObject *parent = nullptr);
    ~MyApp() override;

    // Opens the stored sign-in (Session::open) and starts at the first
    // location ("/", which the redirect may turn into "/login"); while the
    // key is asked of the keyring, the window shows its ring. A sign-in that
    // could not be opened for want of the keyring is said over the page,
    // until a new sign-in replaces it.
    void start();

    // The line said when the stored sign-in could not be opened: its title,
    // and why (empty for Session::KeyringTrouble::None). While a person
    // answers the keyring's unlock prompt past the start's wait, the line
    // says so under a title of its own, until the answer settles it.
    static inline const QString kKeyringTroubleTitle = QStringLiteral("未能打开上次的登录");
    static inline const QString kKeyringUnlockingTitle = QStringLiteral("正在等待系统钥匙串解锁");
    [[nodiscard]] static QString keyringTroubleText(Session::KeyringTrouble trouble);
    static constexpr int kKeyringTroubleSeconds = 10;
    static constexpr int kKeyringUnlockingSeconds = 300;

    // Every close request: the confirmation over the home or sign-in view.
    QCoro::Task<> onWindowClose();

private:
    void onKeyPressed();
    void enter();
    // The answer of an unlock prompt the start went on without.
    void keyringSettled();
    // The line of Session::keyringTrouble(), over the page shown now, and on the terminal.
    void sayKeyringTrouble();

    MainWindow *m_window;
    PlainTextFilter m_plainText;
    AppShell m_shell;
    QPointer<InfoBar> m_keyringLine; // why the stored sign-in could not be opened
    bool m_closing = false;
};
