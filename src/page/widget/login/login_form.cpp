/*
 * Passes edits and clicks of the sign-in form to a LoginController and redraws the form from it.
 * The controller's change notice leads to refresh(), which writes its values back into the
 * widgets, so the form keeps no state of its own. The code button, the ring and the agreement row
 * are placed by hand, both from refresh() and from the move and resize events caught in
 * eventFilter(). bindController() copes with a registry that may still hold the controller of
 * another form.
 */
#include "page/widget/login/login_form.h"

#include "controller/controller_registry.h"
#include "controller/login_controller.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/login/not_pre_dialog.h"
#include "page/widget/navigation/view_util_web_page.h"
#include "platform/app_settings.h"
#include "platform/url_opener.h"
#include "widget/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValidator>

namespace {

constexpr int kFieldHeight = 44;
constexpr int kFieldPadding = 14;
constexpr int kCodeButtonGap = 8;
constexpr int kRingDiameter = 16;
constexpr int kRingGap = 8;
const QString kAgreementPath = QStringLiteral("/agreement");

// ASCII digits only, at most `max` of them; a text with anything else (a
// letter, a space, a full-width digit) is refused whole, typed or pasted.
// Checked by hand rather than by a regular expression, whose engine the
// page would otherwise set up before its first frame.
class DigitsValidator final : public QValidator
{
public:
    DigitsValidator(int max, QObject *parent)
        : QValidator(parent)
        , m_max(max)
    {}

    // There is no Intermediate state: an empty or short text is Acceptable, so completeness has to
    // be judged elsewhere. With a limit of 11, "138" passes and "13a" is Invalid, which makes
    // QLineEdit drop the edit.
    State validate(QString &input, int &) const override
    {
        if (input.size() > m_max)
            return Invalid;
        for (const QChar c : std::as_const(input)) {
            if (c < u'0' || c > u'9')
                return Invalid;
        }
        return Acceptable;
    }

private:
    int m_max;
};

// A one-line box of at most `maxDigits` digits; anything else is refused as typed.
QLineEdit *digitBox(const QString &placeholder, int maxDigits, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    // Cuts an overlong text before the validator sees it, so pasting twelve digits into an empty
    // box of eleven keeps the first eleven instead of refusing them all.
    edit->setMaxLength(maxDigits);
    edit->setValidator(new DigitsValidator(maxDigits, edit));
    // The body size, as the text around it: each other size or weight on this
    // page is one more font engine set up before the first frame.
    edit->setFont(Theme::font());
    edit->setFixedHeight(kFieldHeight);
    edit->setStyleSheet(QStringLiteral("QLineEdit { padding: 0 %1px; }").arg(kFieldPadding));
    return edit;
}

} // namespace

LoginForm::LoginForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginForm"));
    // 320 + 2 × 12 = 344 pixels. The column's side margins take the extra 24 back, so the fields
    // stay 320 wide while the agreement row can move without being clipped at the form's edge.
    setFixedWidth(kWidth + 2 * kShakeRoom);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kShakeRoom, 0, kShakeRoom, 0);
    column->setSpacing(0);

    m_heading = Theme::label(QStringLiteral("验证码快捷登录"), {.px = 26, .weight = QFont::Bold}, this);
    m_heading->setObjectName(QStringLiteral("loginHeading"));
    // A QLabel has no clicked signal, so the release on the heading is caught in eventFilter().
    m_heading->installEventFilter(this);
    column->addWidget(m_heading);
    column->addSpacing(10);
    column->addWidget(Theme::label(QStringLiteral("手机号码直接登录，无需注册"), {.color = Theme::textMuted}, this));
    column->addSpacing(40);

    m_mobile = digitBox(QStringLiteral("输入手机号"), kMobileMax, this);
    m_mobile->setObjectName(QStringLiteral("mobileEdit"));
    column->addWidget(m_mobile);
    column->addSpacing(20);

    m_code = digitBox(QStringLiteral("输入短信中的验证码"), kCodeMax, this);
    m_code->setObjectName(QStringLiteral("codeEdit"));
    m_code->installEventFilter(this);
    // A child of the edit itself, lying over its right end outside any layout; placeCodeButton()
    // positions it.
    m_codeButton = new TextButton(QStringLiteral("获取验证码"), TextButton::Tone::Accent, m_code);
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    column->addWidget(m_code);
    column->addSpacing(40);

    m_login = new FilledButton(QStringLiteral("登录"), this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setFont(Theme::font(16, QFont::Bold));
    m_login->setFixedHeight(kFieldHeight);
    m_login->installEventFilter(this);
    m_ring = new ProgressRing(m_login, kRingDiameter, 2);
    m_ring->setColor(Theme::onAccent);
    // The ring covers part of the button, so the mouse has to pass through it.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
    column->addWidget(m_login);
    column->addSpacing(20);

    // The agreement row floats over its slot so the shake can carry it sideways.
    m_agreeRow = new QWidget(this);
    m_agreeRow->setObjectName(QStringLiteral("agreementRow"));
    auto *row = new QHBoxLayout(m_agreeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_agree = new CheckBox(QString(), m_agreeRow);
    m_agree->setObjectName(QStringLiteral("agreeBox"));
    m_agree->setAccessibleName(QStringLiteral("已阅读并同意青柚册《用户协议》")); // the words beside the box
    row->addWidget(m_agree);
    row->addWidget(Theme::label(QStringLiteral("已阅读并同意青柚册"), {.color = Theme::textMuted}, m_agreeRow));
    m_agreement = new TextButton(QStringLiteral("《用户协议》"), TextButton::Tone::Accent, m_agreeRow);
    m_agreement->setObjectName(QStringLiteral("agreementLink"));
    row->addWidget(m_agreement);
    row->addStretch(1);
    m_agreeSlot = new QWidget(this);
    // Read once the row has all its children, since the hint depends on them. The empty slot
    // reserves this height in the column in place of the row.
    m_agreeSlot->setFixedHeight(m_agreeRow->sizeHint().height());
    m_agreeSlot->installEventFilter(this);
    column->addWidget(m_agreeSlot);

    // Also fires when refresh() sets the text. The controller then gets back the value it already
    // holds, and the comparison in refresh() ends the round.
    connect(m_mobile, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setMobileText(text);
    });
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setCodeText(text);
    });
    connect(m_codeButton, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->getValidateCode();
    });
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle.
    connect(m_login, &QAbstractButton::clicked, this, [this] { onLoginPressed(); });
    connect(m_agree, &QAbstractButton::toggled, this, [this](bool checked) {
        if (m_controller)
            m_controller->setAgreed(checked);
    });
    connect(m_agreement, &QAbstractButton::clicked, this,
            [this] { ViewUtil::openWebPage(this, AppSettings::WebPage::Website, kAgreementPath); });

    // Comes last because it ends in refresh(), which touches the widgets built above.
    bindController();
}

// Removes the controller only if it was made for this form and is still the registered one;
// otherwise closing this form would take the controller away from another. Its destruction is also
// the signal on which a waiting form binds anew.
LoginForm::~LoginForm()
{
    auto &registry = ControllerRegistry::instance();
    if (m_controller && m_controller->context() == this && registry.find<LoginController>() == m_controller)
        registry.remove<LoginController>();
}

LoginController *LoginForm::controller() const
{
    return m_controller;
}

void LoginForm::bindController()
{
    auto fresh = std::make_unique<LoginController>();
    // Set before put(), so that comparing the context of the controller returned tells whether
    // this one was accepted or an earlier one kept its place.
    fresh->setContext(this);
    LoginController *c = ControllerRegistry::instance().put(std::move(fresh));
    m_controller = c;
    connect(c, &Controller::changed, this, &LoginForm::refresh);
    connect(c, &LoginController::shakeChanged, this, &LoginForm::placeAgreementRow);
    // The first registration wins: while the form this one replaces still holds
    // the controller, show its state and take a controller of our own once it goes.
    if (c->context() == this)
        connect(c, &LoginController::closedTestRefused, this, [] { NotPreDialog::open(); });
    else
        connect(c, &QObject::destroyed, this, &LoginForm::bindController);
    refresh();
}

// Sending wins over counting, and `seconds` matters only while counting: 59 gives "59秒后获取".
QString LoginForm::codeButtonText(bool sending, bool counting, int seconds)
{
    if (sending)
        return QStringLiteral("发送中");
    if (counting)
        return QString::number(seconds) + QStringLiteral("秒后获取");
    return QStringLiteral("获取验证码");
}

void LoginForm::refresh()
{
    if (!m_controller)
        return;
    const LoginController &c = *m_controller;
    // Writing an equal text would still move the cursor to the end, which would disturb typing in
    // the middle of a number.
    if (m_mobile->text() != c.mobileText())
        m_mobile->setText(c.mobileText());
    if (m_code->text() != c.codeText())
        m_code->setText(c.codeText());
    m_codeButton->setText(codeButtonText(c.isSending(), c.isCounting(), c.seconds()));
    // The new caption may have another width, so the button is placed after its text is set.
    placeCodeButton();
    {
        // Without the block, setChecked() would emit toggled and send the controller's own value
        // back to it.
        const QSignalBlocker block(m_agree);
        m_agree->setChecked(c.isAgreed());
    }
    m_ring->setVisible(c.isLoggingIn());
    // Busy: no hover, no press, no click until the sign-in settles.
    m_login->setAttribute(Qt::WA_TransparentForMouseEvents, c.isLoggingIn());
    placeRing();
    placeAgreementRow();
}

// Right-aligns the button in the edit and reserves its width as text margin, so digits never run
// under it. For an edit of 320 × 44 and a hint of 70 × 20, x is 320 − 14 − 70 + 2 = 238, y is 12
// and the margin is 78.
void LoginForm::placeCodeButton()
{
    const QSize size = m_codeButton->sizeHint();
    m_codeButton->setGeometry(m_code->width() - kFieldPadding - size.width() + 2,
                              (m_code->height() - size.height()) / 2, size.width(), size.height());
    m_code->setTextMargins(0, 0, size.width() + kCodeButtonGap, 0);
}

void LoginForm::placeRing()
{
    // Before the centred text, as if both were centred together.
    const int text = m_login->fontMetrics().horizontalAdvance(m_login->text());
    // The ring's centre, not its left edge. With a button of 320 and a text of 40, the text starts
    // at 140, the centre is 140 − 8 − 8 = 124, and the ring spans 116 to 132, leaving the gap of
    // 8.
    const int x = (m_login->width() - text) / 2 - kRingGap - kRingDiameter / 2;
    m_ring->move(x - kRingDiameter / 2, (m_login->height() - kRingDiameter) / 2);
}

// Slot and row share the form as parent, so the slot's geometry can be used directly. The shift is
// rounded to whole pixels: a slot at x 12 with an offset of −3.6 puts the row at 8.
void LoginForm::placeAgreementRow()
{
    const qreal offset = m_controller ? m_controller->shakeOffset() : 0.0;
    const QRect slot = m_agreeSlot->geometry();
    m_agreeRow->setGeometry(slot.x() + qRound(offset), slot.y(), slot.width(), slot.height());
    // The slot was created after the row and would otherwise lie above it and take its clicks.
    m_agreeRow->raise();
}

// Only watches: the events still reach their widgets. The slot reports moves as well as resizes,
// because the row must follow it when the layout shifts it.
bool LoginForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_heading && type == QEvent::MouseButtonRelease) {
        if (m_controller)
            m_controller->changeLoginType();
    } else if (watched == m_agreeSlot && (type == QEvent::Move || type == QEvent::Resize)) {
        placeAgreementRow();
    } else if (watched == m_code && type == QEvent::Resize) {
        placeCodeButton();
    } else if (watched == m_login && type == QEvent::Resize) {
        placeRing();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> LoginForm::onLoginPressed()
{
    // The mouse attribute set in refresh() does not stop the keyboard, so a key press on the
    // focused button can still arrive here during a sign-in.
    if (!m_controller || m_controller->isLoggingIn())
        co_return;                  // busy: the button does not react
    // Nothing of the form is used after the wait, during which the form may be destroyed.
    co_await m_controller->login(); // the controller takes the window home
}
