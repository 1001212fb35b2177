/*
 * Runs the sharing of a project in two dialogs. The first edits the password and the limit on the
 * number of people: user input goes to the controller, and the controller's changed signal makes
 * refresh() write its state back to the widgets. Sharing submits these settings, closes the first
 * dialog and opens the second with the returned data. The second shows one card for the mini
 * program code and one for the H5 code, and can save either as a picture.
 */
#include "page/widget/project/project_qrcode_dialog.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_qrcode_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/picture_saver.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/home/msg_close_tips.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/project/project_share_card.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The "随机生成" link inside the right end of the password box.
QAbstractButton *generateButton(QLineEdit *edit)
{
    auto *button = new TextButton(QStringLiteral("随机生成"), TextButton::Tone::Accent, edit);
    button->setObjectName(QStringLiteral("generateButton"));
    // Without focus of its own, the link does not take the cursor out of the password box when
    // clicked.
    button->setFocusPolicy(Qt::NoFocus);
    // The layout sits on the line edit itself, so the link stays at the right end when the box
    // changes size.
    auto *row = new QHBoxLayout(edit);
    row->setContentsMargins(0, 0, 12, 0);
    row->addStretch(1);
    row->addWidget(button);
    // Keeps typed text from running under the link. A link 60 wide gives a right margin of 76: its
    // width, the 12 between it and the edge, and 4 of free space.
    edit->setTextMargins(4, 0, button->sizeHint().width() + 16, 0);
    return button;
}

// A glyph as a still picture of `px` pixels.
QPixmap glyphPixmap(const KitIcon &icon, int px, const QColor &tint, qreal dpr)
{
    // Sizes are logical: 14 at a ratio of 2 allocates 28 by 28 pixels. Once the ratio is set, the
    // painter still works in 14 by 14 coordinates.
    QPixmap out(QSize(px, px) * dpr);
    out.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined, so it has to be cleared before the glyph is drawn with
    // transparent parts.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    icon.paint(p, QRectF(0, 0, px, px), tint);
    return out;
}

} // namespace

ProjectQrcodeDialog::ProjectQrcodeDialog(qint64 projectId, ProjectDetailController *detail, QWidget *parent)
    : QWidget(parent)
    , m_projectId(projectId)
    , m_detail(detail)
{
    setObjectName(QStringLiteral("projectQrcodeDialog"));
    // The unique_ptr hands the controller to the registry under a tag made from the project id;
    // the dialog works with the pointer that put() returns.
    auto *made = ControllerRegistry::instance().put(std::make_unique<ProjectQrcodeController>(this, projectId),
                                                    idTag(projectId));
    made->setContext(this); // messages appear on the dialog that is shown
    m_controller = made;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new MsgCloseTips(QStringLiteral("您未开启消息提醒，无法及时收到客户提交选片的提醒！"), this));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(40, 20, 40, 30);
    column->setSpacing(0);
    outer->addLayout(column);

    auto *pwdRow = new QHBoxLayout;
    pwdRow->addWidget(Theme::label(QStringLiteral("选片密码"), {.px = 16, .weight = QFont::Medium}));
    pwdRow->addStretch(1);
    m_pwdSwitch = new ToggleSwitch(this);
    m_pwdSwitch->setObjectName(QStringLiteral("pwdSwitch"));
    pwdRow->addWidget(m_pwdSwitch);
    column->addLayout(pwdRow);

    m_pwdBox = new QWidget(this);
    auto *pwdColumn = new QVBoxLayout(m_pwdBox);
    pwdColumn->setContentsMargins(0, 20, 0, 0);
    pwdColumn->setSpacing(10);
    // Shown in clear: the photographer reads it out to the client.
    m_pwdEdit = new QLineEdit(m_pwdBox);
    m_pwdEdit->setObjectName(QStringLiteral("pwdEdit"));
    m_pwdEdit->setPlaceholderText(QStringLiteral("请输入选片密码"));
    m_pwdEdit->setMaxLength(20);
    m_pwdEdit->setFixedHeight(40);
    m_generate = generateButton(m_pwdEdit);
    pwdColumn->addWidget(m_pwdEdit);
    pwdColumn->addWidget(Theme::label(QStringLiteral("* 客户需要先输入密码才能选片"),
                                      {.px = 13, .color = Theme::textMuted, .wrap = true}));
    column->addWidget(m_pwdBox);
    column->addSpacing(30);

    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(Theme::label(QStringLiteral("限制选片人数"), {.px = 16, .weight = QFont::Medium}));
    limitRow->addStretch(1);
    m_limitSwitch = new ToggleSwitch(this);
    m_limitSwitch->setObjectName(QStringLiteral("limitSwitch"));
    limitRow->addWidget(m_limitSwitch);
    column->addLayout(limitRow);
    m_limitBox = new QWidget(this);
    auto *limitColumn = new QVBoxLayout(m_limitBox);
    limitColumn->setContentsMargins(0, 20, 0, 0);
    m_limitEdit = new QLineEdit(m_limitBox);
    m_limitEdit->setObjectName(QStringLiteral("limitEdit"));
    m_limitEdit->setPlaceholderText(QStringLiteral("请输入限制选片的人数"));
    m_limitEdit->setMaxLength(20);
    m_limitEdit->setFixedHeight(40);
    limitColumn->addWidget(m_limitEdit);
    column->addWidget(m_limitBox);
    column->addSpacing(20);

    auto *share = new FilledButton(QStringLiteral("立即分享"), this);
    share->setObjectName(QStringLiteral("shareNowButton"));
    share->setFixedSize(200, 38);
    share->setFont(Theme::font(14, QFont::DemiBold));
    column->addWidget(share, 0, Qt::AlignHCenter);

    // The handlers hold a QPointer because the dialog does not own the controller; once it is gone
    // they do nothing.
    QPointer<ProjectQrcodeController> c = m_controller;
    connect(m_pwdSwitch, &ToggleSwitch::toggled, this, [c](bool on) {
        if (c)
            c->changePwdCheck(on);
    });
    connect(m_limitSwitch, &ToggleSwitch::toggled, this, [c](bool on) {
        if (c)
            c->changeLimitCheck(on);
    });
    connect(m_generate, &QAbstractButton::clicked, this, [c] {
        if (c)
            c->genPwd();
    });
    // textEdited fires for the user's input and not for setText, so the text refresh() writes does
    // not come back to the controller as another edit.
    connect(m_pwdEdit, &QLineEdit::textEdited, this, [c](const QString &t) {
        if (c)
            c->setPwdText(t);
    });
    connect(m_limitEdit, &QLineEdit::textEdited, this, [this, c](const QString &t) {
        // Only a whole number from 1 up: what follows its digits is dropped.
        const QString kept = ProjectQrcodeController::leadingCount(t);
        // Typing "12a" leaves "12". setText moves the cursor to the end, so it is called just when
        // something was dropped; it does not fire textEdited, so this handler is not entered
        // again. The controller gets the shortened text.
        if (kept != t)
            m_limitEdit->setText(kept);
        if (c)
            c->setLimitText(kept);
    });
    connect(share, &QPushButton::clicked, this, [this] { shareNow(); });
    connect(made, &Controller::changed, this, &ProjectQrcodeDialog::refresh);
    // The first fill is done by hand, as the signal reports later changes and not the state the
    // controller already has.
    refresh();
}

// Copies the controller's state into the widgets, at the start and after each of its changes.
// Status 2 still allows editing and 3 does not; without a detail controller there is no status to
// test and the fields stay enabled.
void ProjectQrcodeDialog::refresh()
{
    if (!m_controller)
        return;
    // The client has submitted the picks: what was shared stays as it is.
    const bool editable = !m_detail || m_detail->project().status <= 2;
    m_pwdSwitch->setChecked(m_controller->pwdCheck());
    m_limitSwitch->setChecked(m_controller->limitCheck());
    m_pwdSwitch->setEnabled(editable);
    m_limitSwitch->setEnabled(editable);
    m_pwdEdit->setEnabled(editable);
    m_limitEdit->setEnabled(editable);
    m_generate->setEnabled(editable);
    // Switching an option off hides its box and does not clear the text here.
    m_pwdBox->setVisible(m_controller->pwdCheck());
    m_limitBox->setVisible(m_controller->limitCheck());
    // Written only when different: this also runs while the user types, and setText would throw
    // the cursor to the end in the middle of an edit.
    if (m_pwdEdit->text() != m_controller->pwdController())
        m_pwdEdit->setText(m_controller->pwdController());
    if (m_limitEdit->text() != m_controller->limitController())
        m_limitEdit->setText(m_controller->limitController());
}

// `detail` may be null; the shared title is then empty.
void ProjectQrcodeDialog::open(qint64 projectId, ProjectDetailController *detail)
{
    auto *dialog = new CommonDialog({.width = 400, .height = 600, .title = QStringLiteral("分享选片")},
                                    new ProjectQrcodeDialog(projectId, detail));
    CommonDialog::open(dialog);
}

QCoro::Task<> ProjectQrcodeDialog::shareNow()
{
    // Both pointers live in the coroutine frame, since the dialog and the controller can each
    // disappear while the request is awaited.
    QPointer<ProjectQrcodeDialog> self(this);
    QPointer<ProjectQrcodeController> controller = m_controller;
    if (!controller)
        co_return;
    // Declared outside the block so that the answer outlives the loading scope, which ends before
    // the dialogs change.
    std::optional<QJsonObject> data;
    {
        ViewUtil::LoadingScope loading(this);
        data = co_await controller->submit();
    }
    // Without data the dialog stays open with its settings, ready for another try. `self` is
    // tested first because the lines below use members.
    if (!self || !Controller::isShown(self) || !data)
        co_return;
    // Title and password are copied out before closeOf(), after which members must not be relied
    // on. The controller is tested again because it was awaited; no password becomes an empty
    // string.
    const QString title = m_detail ? m_detail->project().title : QString();
    const QString password = controller ? controller->pwd().value_or(QString()) : QString();
    CommonDialog::closeOf(this);
    // A static call on local values, so it does not need the dialog that was just closed.
    QrDialog::open(title, *data, password);
}

QrDialog::QrDialog(const QString &title, const QJsonObject &data, const QString &password, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setObjectName(QStringLiteral("qrDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(0);
    // Builds one column, a card above its save button, and makes the holder the parent of both,
    // which the callers create without one.
    const auto addColumn = [&](ShareCodeCard *card, QPushButton *save) {
        auto *holder = new QWidget(this);
        auto *inner = new QVBoxLayout(holder);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(30);
        card->setParent(holder);
        inner->addWidget(card);
        save->setParent(holder);
        save->setFixedSize(150, 30);
        save->setFont(Theme::font(14, QFont::DemiBold));
        // A code that is already there enables the button now; one that arrives later does so
        // through codeShown. Both are needed, since the signal is not connected until after the
        // card was built.
        save->setEnabled(card->hasCode());
        connect(card, &ShareCodeCard::codeShown, save, [save] { save->setEnabled(true); });
        inner->addWidget(save, 0, Qt::AlignHCenter);
        cards->addWidget(holder, 0, Qt::AlignTop);
        return holder;
    };
    // A missing or non-string "mini" entry reads as an empty string; the same goes for "mp" below.
    m_miniCard =
        new ShareCodeCard(ShareCodeCard::Kind::Mini, data.value(QStringLiteral("mini")).toString(), title, password);
    auto *saveMini = new FilledButton(QStringLiteral("保存小程序码"));
    saveMini->setObjectName(QStringLiteral("saveMiniButton"));
    addColumn(m_miniCard, saveMini);
    new ShareRibbon(m_miniCard);
    // The stretch between the two columns pushes them to opposite edges.
    cards->addStretch(1);
    m_h5Card = new ShareCodeCard(ShareCodeCard::Kind::H5, data.value(QStringLiteral("mp")).toString(), title, password);
    auto *saveH5 = new PlainButton(QStringLiteral("保存H5二维码"));
    saveH5->setObjectName(QStringLiteral("saveH5Button"));
    addColumn(m_h5Card, saveH5);
    column->addLayout(cards);
    column->addSpacing(30);

    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(6);
    auto *info = new QLabel(this);
    // Drawn once, at the pixel ratio the dialog has while it is being built.
    info->setPixmap(glyphPixmap(ProjectGlyphs::info(), 14, Theme::textMuted, devicePixelRatioF()));
    noteRow->addStretch(1);
    noteRow->addWidget(info, 0, Qt::AlignVCenter);
    QLabel *note = Theme::label(QStringLiteral("小程序体验更佳，但内存占用较高；若出现“运行内存不足”，可使用H5选片。"),
                                {.px = 13, .color = Theme::textMuted}, this);
    note->setObjectName(QStringLiteral("qrNote"));
    noteRow->addWidget(note);
    noteRow->addStretch(1);
    column->addLayout(noteRow);

    // The returned task is dropped here; a QCoro coroutine starts at once and runs on without its
    // holder.
    connect(saveMini, &QPushButton::clicked, this, [this] { saveCard(m_miniCard); });
    connect(saveH5, &QPushButton::clicked, this, [this] { saveCard(m_h5Card); });
}

// For the title "A" the mini card gives "选片小程序-A.png" and the H5 card "选片二维码-A.png". A null card
// gets the second form.
QString QrDialog::suggestedName(const ShareCodeCard *card) const
{
    const bool mini = card && card->kind() == ShareCodeCard::Kind::Mini;
    return (mini ? QStringLiteral("选片小程序-") : QStringLiteral("选片二维码-")) + m_title + QStringLiteral(".png");
}

// Not a coroutine itself: it passes on the saver's task. The card goes along as a QPointer, so its
// destruction during the save can be noticed.
QCoro::Task<bool> QrDialog::saveCard(ShareCodeCard *card)
{
    // The name is made safe and the outcome told by the picture saver.
    return PictureSaver::save(QPointer<QWidget>(card), suggestedName(card), QStringLiteral("已保存"));
}

void QrDialog::open(const QString &title, const QJsonObject &data, const QString &password)
{
    auto *dialog = new CommonDialog({.width = 580, .height = 800, .title = QStringLiteral("分享选片：") + title},
                                    new QrDialog(title, data, password));
    CommonDialog::open(dialog);
}

ProjectQrcodeController *ProjectQrcodeDialog::controller() const
{
    return m_controller;
}
