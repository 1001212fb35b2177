#pragma once

#include "page/widget/navigation/navigator.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
struct Wallet;

// The Alipay account and the holder's legal name, checked for form and handed
// back as {"account", "name"}; it sends nothing itself. It opens empty: an
// account already bound shows only masked, as a hint.
class BindAlipayAccountDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BindAlipayAccountDialog)
public:
    static constexpr int kWidth = 405;
    static constexpr int kHeight = 480;
    static constexpr int kMaxChars = 30;

    explicit BindAlipayAccountDialog(const std::optional<Wallet> &current, QWidget *parent = nullptr);
    // The handle's result() is a QVariantMap after a valid "确定", nothing otherwise.
    static RouteHandle open(const std::optional<Wallet> &current);

    // Why the entries are refused, as the info bar says it (title, content);
    // nothing when they pass.
    struct Problem
    {
        QString title;
        QString content;
    };
    [[nodiscard]] static std::optional<Problem> check(const QString &account, const QString &name);

    [[nodiscard]] QLineEdit *accountBox() const { return m_account; }
    [[nodiscard]] QLineEdit *nameBox() const { return m_name; }
    void confirm();

private:
    QLineEdit *m_account;
    QLineEdit *m_name;
};
