#include "page/widget/project/project_qrcode_dialog.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_qrcode_controller.h"
#include "imaging/data_url.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/navigation/view_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <qrencode.h>

namespace {

// A QR code of `content`, black modules on white with a quiet zone.
QImage qrImage(const QString &content, int side)
{
    const QByteArray utf8 = content.toUtf8();
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!code)
        return image;
    const int quiet = 2;
    const int modules = code->width + 2 * quiet;
    const qreal cell = qreal(side) / modules;
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.drawRect(QRectF((x + quiet) * cell, (y + quiet) * cell, cell + 0.5, cell + 0.5));
    QRcode_free(code);
    return image;
}

// The picture of a data address ("data:image/png;base64,...."); empty when it is none.
QPixmap dataPicture(const QString &address)
{
    return QPixmap::fromImage(DataUrl::decodeImage(address));
}

QWidget *codeCard(const QString &heading, const QPixmap &code, const QString &title, const QString &password)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("codeCard"));
    card->setFixedWidth(240);
    card->setStyleSheet(
        QStringLiteral("#codeCard { background: %1; border-radius: 12px; }").arg(Theme::css(Theme::surface)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(10, 30, 10, 20);
    column->setSpacing(10);
    column->addWidget(Theme::label(heading, {.px = 16, .weight = QFont::DemiBold, .align = Qt::AlignCenter}));
    auto *picture = new QLabel;
    picture->setFixedSize(140, 140);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background: white; border-radius: 8px;"));
    picture->setPixmap(code.scaled(120, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    // A long project name wraps inside the card rather than being cut.
    column->addWidget(Theme::label(title, {.px = 16, .weight = QFont::Medium, .wrap = true, .align = Qt::AlignCenter}));
    if (!password.isEmpty())
        column->addWidget(Theme::label(QStringLiteral("选片密码：") + password,
                                       {.color = Theme::accent, .wrap = true, .align = Qt::AlignCenter}));
    return card;
}

} // namespace

ProjectQrcodeDialog::ProjectQrcodeDialog(qint64 projectId, QWidget *parent)
    : QWidget(parent)
    , m_projectId(projectId)
{
    setObjectName(QStringLiteral("projectQrcodeDialog"));
    auto *made = ControllerRegistry::instance().put(std::make_unique<ProjectQrcodeController>(this, projectId),
                                                    idTag(projectId));
    made->setContext(this); // messages appear on the dialog that is shown
    m_controller = made;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 20, 40, 30);
    column->setSpacing(0);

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
    auto *pwdLine = new QHBoxLayout;
    m_pwdEdit = new QLineEdit(m_pwdBox);
    m_pwdEdit->setObjectName(QStringLiteral("pwdEdit"));
    m_pwdEdit->setPlaceholderText(QStringLiteral("请输入选片密码"));
    m_pwdEdit->setMaxLength(20);
    m_pwdEdit->setFixedHeight(40);
    m_pwdEdit->setEchoMode(QLineEdit::Password);
    pwdLine->addWidget(m_pwdEdit, 1);
    m_generate = new PlainButton(QStringLiteral("随机生成"), m_pwdBox);
    m_generate->setObjectName(QStringLiteral("generateButton"));
    pwdLine->addWidget(m_generate);
    pwdColumn->addLayout(pwdLine);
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
    m_limitEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9]\\d*")), m_limitEdit));
    limitColumn->addWidget(m_limitEdit);
    column->addWidget(m_limitBox);
    column->addSpacing(20);

    auto *share = new FilledButton(QStringLiteral("立即分享"), this);
    share->setObjectName(QStringLiteral("shareNowButton"));
    share->setFixedSize(200, 38);
    share->setFont(Theme::font(14, QFont::DemiBold));
    column->addWidget(share, 0, Qt::AlignHCenter);

    QPointer<ProjectQrcodeController> c = m_controller;
    connect(m_pwdSwitch, &ToggleSwitch::toggled, this, [c](bool on) {
        if (c)
            c->changePwdCheck(on);
    });
    connect(m_limitSwitch, &ToggleSwitch::toggled, this, [c](bool on) {
        if (c)
            c->changeLimitCheck(on);
    });
    connect(m_generate, &QPushButton::clicked, this, [c] {
        if (c)
            c->genPwd();
    });
    connect(m_pwdEdit, &QLineEdit::textEdited, this, [c](const QString &t) {
        if (c)
            c->setPwdText(t);
    });
    connect(m_limitEdit, &QLineEdit::textEdited, this, [c](const QString &t) {
        if (c)
            c->setLimitText(t);
    });
    connect(share, &QPushButton::clicked, this, [this] { shareNow(); });
    connect(made, &Controller::changed, this, &ProjectQrcodeDialog::refresh);
    refresh();
}

void ProjectQrcodeDialog::refresh()
{
    if (!m_controller)
        return;
    const auto *detail = ControllerRegistry::instance().find<ProjectDetailController>(idTag(m_projectId));
    // The client has submitted the picks: what was shared stays as it is.
    const bool editable = !detail || detail->project().status <= 2;
    m_pwdSwitch->setChecked(m_controller->pwdCheck());
    m_limitSwitch->setChecked(m_controller->limitCheck());
    m_pwdSwitch->setEnabled(editable);
    m_limitSwitch->setEnabled(editable);
    m_pwdEdit->setEnabled(editable);
    m_limitEdit->setEnabled(editable);
    m_generate->setEnabled(editable);
    m_pwdBox->setVisible(m_controller->pwdCheck());
    m_limitBox->setVisible(m_controller->limitCheck());
    if (m_pwdEdit->text() != m_controller->pwdController())
        m_pwdEdit->setText(m_controller->pwdController());
    if (m_limitEdit->text() != m_controller->limitController())
        m_limitEdit->setText(m_controller->limitController());
}

void ProjectQrcodeDialog::open(qint64 projectId)
{
    auto *dialog = new CommonDialog({.width = 400, .height = 600, .title = QStringLiteral("分享选片")},
                                    new ProjectQrcodeDialog(projectId));
    CommonDialog::open(dialog);
}

QCoro::Task<> ProjectQrcodeDialog::shareNow()
{
    QPointer<ProjectQrcodeDialog> self(this);
    QPointer<ProjectQrcodeController> controller = m_controller;
    if (!controller)
        co_return;
    std::optional<QJsonObject> data;
    {
        ViewUtil::LoadingScope loading(this);
        data = co_await controller->submit();
    }
    if (!self || !Controller::isShown(self) || !data)
        co_return;
    const auto *detail = ControllerRegistry::instance().find<ProjectDetailController>(idTag(m_projectId));
    const QString title = detail ? detail->project().title : QString();
    const QString password = controller ? controller->pwd().value_or(QString()) : QString();
    CommonDialog::closeOf(this);
    QrDialog::open(title, *data, password);
}

QrDialog::QrDialog(const QString &title, const QJsonObject &data, const QString &password, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("qrDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(30);
    auto *cards = new QHBoxLayout;
    cards->addWidget(codeCard(QStringLiteral("小程序选片"), dataPicture(data.value(QStringLiteral("mini")).toString()),
                              title, password));
    cards->addStretch(1);
    cards->addWidget(codeCard(QStringLiteral("H5选片"),
                              QPixmap::fromImage(qrImage(data.value(QStringLiteral("mp")).toString(), 240)), title,
                              password));
    column->addLayout(cards);
    // Across the whole width, so the layout gives it the height of all its lines.
    QLabel *note = Theme::label(QStringLiteral("小程序体验更佳，但内存占用较高；若出现“运行内存不足”，可使用H5选片。"),
                                {.px = 13, .color = Theme::textMuted, .wrap = true, .align = Qt::AlignCenter});
    note->setObjectName(QStringLiteral("qrNote"));
    column->addWidget(note);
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
