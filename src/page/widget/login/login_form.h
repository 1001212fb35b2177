#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class CheckBox;
class FilledButton;
class LoginController;
class ProgressRing;
class QLabel;
class QLineEdit;
class TextButton;

// The form half of the sign-in page: mobile number, SMS code with its button,
// "登录" and the agreement row. Registers its LoginController when built and
// shows whatever the controller holds each time it notifies.
class LoginForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginForm)
public:
    static constexpr int kWidth = 320;
    // Room on both sides for the agreement row's shake.
    static constexpr int kShakeRoom = 12;
    static constexpr int kMobileMax = 11;
    static constexpr int kCodeMax = 6;

    explicit LoginForm(QWidget *parent = nullptr);
    ~LoginForm() override;

    [[nodiscard]] LoginController *controller() const;
    [[nodiscard]] QLineEdit *mobileEdit() const { return m_mobile; }
    [[nodiscard]] QLineEdit *codeEdit() const { return m_code; }
    [[nodiscard]] TextButton *codeButton() const { return m_codeButton; }
    [[nodiscard]] FilledButton *loginButton() const { return m_login; }
    [[nodiscard]] ProgressRing *loginRing() const { return m_ring; }
    [[nodiscard]] CheckBox *agreeBox() const { return m_agree; }
    [[nodiscard]] TextButton *agreementLink() const { return m_agreement; }
    // The agreement row and its resting place; the row sits shifted by the shake.
    [[nodiscard]] QWidget *agreementRow() const { return m_agreeRow; }
    [[nodiscard]] QWidget *agreementSlot() const { return m_agreeSlot; }

    // The texts of the code button.
    [[nodiscard]] static QString codeButtonText(bool sending, bool counting, int seconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindController();
    void refresh();
    void placeCodeButton();
    void placeRing();
    void placeAgreementRow();
    QCoro::Task<> onLoginPressed();

    QPointer<LoginController> m_controller;
    QLabel *m_heading = nullptr;
    QLineEdit *m_mobile = nullptr;
    QLineEdit *m_code = nullptr;
    TextButton *m_codeButton = nullptr;
    FilledButton *m_login = nullptr;
    ProgressRing *m_ring = nullptr;
    QWidget *m_agreeSlot = nullptr;
    QWidget *m_agreeRow = nullptr;
    CheckBox *m_agree = nullptr;
    TextButton *m_agreement = nullptr;
};
