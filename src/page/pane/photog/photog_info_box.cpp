/*
 * Lays out the profile box, fills it from a Photog record, and shows a small QR picture with an
 * enlarged preview. The constructor builds the labels once and setPhotog() only replaces their
 * contents, so it can be called again for a new record. The two links are passed on as signals and
 * open nothing here. QrThumb keeps the address and pixel ratio given to setUrl() and uses them
 * when the pointer enters, creating the preview on the first visit and reusing it later.
 */
#include "page/pane/photog/photog_info_box.h"

#include "page/widget/custom/elided_label.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/custom/text_button.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kAvatar = 90;
constexpr int kAvatarRequest = 300;
constexpr int kIntroWidth = 260;
constexpr int kBlockGap = 40;

// These captions are also the keys valueOf() compares with, so a caller must pass the exact text,
// colon included.
const QString kNickname = QStringLiteral("昵称：");
const QString kAccount = QStringLiteral("当前账号：");
const QString kContact = QStringLiteral("联系电话：");
const QString kIdentity = QStringLiteral("我的身份：");
const QString kCity = QStringLiteral("所在城市：");
const QString kWxQr = QStringLiteral("微信二维码：");
const QString kIntro = QStringLiteral("简介：");

QLabel *caption(const QString &text)
{
    return Theme::label(text, {.color = Theme::textMuted, .align = Qt::AlignLeft | Qt::AlignTop});
}

// A block: a column of label and value rows.
QWidget *block(const QList<std::pair<QString, QWidget *>> &rows)
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(14);
    int r = 0;
    for (const auto &[label, value] : rows) {
        grid->addWidget(caption(label), r, 0, Qt::AlignLeft | Qt::AlignTop);
        // The value widget arrives with the info box as its parent; the grid moves it under the
        // block widget.
        grid->addWidget(value, r, 1, Qt::AlignLeft | Qt::AlignTop);
        ++r;
    }
    // The empty row below the last one takes the spare height, so the rows stay together at the
    // top: with three rows, 0 to 2, it is row 3.
    grid->setRowStretch(r, 1);
    return w;
}

} // namespace

PhotogInfoBox::PhotogInfoBox(QWidget *parent)
    : QWidget(parent)
    , m_avatar(new PictureBox(this))
    , m_nickname(new ElidedLabel(QString(), {}, this))
    , m_mobile(Theme::label(QString(), {}, this))
    , m_contact(Theme::label(QString(), {}, this))
    , m_type(Theme::label(QString(), {}, this))
    , m_city(Theme::label(QString(), {}, this))
    , m_intro(Theme::label(QString(), {.wrap = true, .align = Qt::AlignLeft | Qt::AlignTop}, this))
    , m_qr(new QrThumb(this))
{
    setObjectName(QStringLiteral("photogInfoBox"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(16);
    heading->addWidget(Theme::label(QStringLiteral("我的资料"), {.px = 16, .weight = QFont::DemiBold}));
    heading->addStretch(1);
    auto *edit = new TextButton(QStringLiteral("编辑资料"), TextButton::Tone::Accent, this);
    edit->setObjectName(QStringLiteral("editInfoLink"));
    auto *card = new TextButton(QStringLiteral("我的名片"), TextButton::Tone::Accent, this);
    card->setObjectName(QStringLiteral("myCardLink"));
    heading->addWidget(edit);
    heading->addWidget(card);
    column->addLayout(heading);
    connect(edit, &QAbstractButton::clicked, this, &PhotogInfoBox::editClicked);
    connect(card, &QAbstractButton::clicked, this, &PhotogInfoBox::cardClicked);

    auto *row = new QHBoxLayout;
    row->setSpacing(30);
    m_avatar->setObjectName(QStringLiteral("infoAvatar"));
    m_avatar->setFixedSize(kAvatar, kAvatar);
    m_avatar->setRadius(-1);
    row->addWidget(m_avatar, 0, Qt::AlignTop);

    m_nickname->setObjectName(QStringLiteral("infoNickname"));
    m_nickname->setMaximumWidth(220);
    m_intro->setFixedWidth(kIntroWidth);
    m_intro->setObjectName(QStringLiteral("infoIntro"));
    m_qr->setObjectName(QStringLiteral("infoQr"));
    auto *blocks = new QWidget(this);
    auto *flow = new FlowLayout(blocks, kBlockGap, 14);
    flow->addWidget(block({{kNickname, m_nickname}, {kAccount, m_mobile}, {kContact, m_contact}}));
    flow->addWidget(block({{kIdentity, m_type}, {kCity, m_city}, {kWxQr, m_qr}}));
    flow->addWidget(block({{kIntro, m_intro}}));
    row->addWidget(blocks, 1);
    column->addLayout(row);
}

QString PhotogInfoBox::typeText(std::optional<qint64> type)
{
    switch (type.value_or(0)) {
    case 1:
        return QStringLiteral("独立摄影师");
    case 2:
        return QStringLiteral("摄影工作室");
    case 3:
        return QStringLiteral("大型影楼");
    default:
        return QStringLiteral("不展示");
    }
}

void PhotogInfoBox::setPhotog(const Photog &photog, qreal pxRatio)
{
    // The request is in device pixels: at a ratio of 1.5 it is 450, though the box measures 90
    // logical pixels.
    const int request = int(kAvatarRequest * pxRatio);
    m_avatar->setUrl(CommonUtil::scaleImage(photog.avatar, request), request);
    m_nickname->setFullText(photog.nickname);
    m_mobile->setText(CommonUtil::formatStarMobile(photog.mobileNum));
    // An absent optional becomes an empty string, which clears the text of the previous record.
    m_contact->setText(photog.contactNum.value_or(QString()));
    m_type->setText(typeText(photog.type));
    m_city->setText(photog.city.value_or(QString()));
    m_intro->setText(photog.intro.value_or(QString()));
    m_qr->setUrl(photog.wxQrCode.value_or(QString()), pxRatio);
}

QString PhotogInfoBox::valueOf(const QString &label) const
{
    if (label == kNickname)
        return m_nickname->fullText();
    if (label == kAccount)
        return m_mobile->text();
    if (label == kContact)
        return m_contact->text();
    if (label == kIdentity)
        return m_type->text();
    if (label == kCity)
        return m_city->text();
    if (label == kIntro)
        return m_intro->text();
    // The QR caption ends here too: its value is a picture without text, so it gives the same
    // empty string as an unknown label.
    return {};
}

QrThumb::QrThumb(QWidget *parent)
    : QWidget(parent)
    , m_picture(new PictureBox(this))
{
    // The extra 4 px leave a white border of 2 px on each side of the 20-px picture.
    setFixedSize(kThumb + 4, kThumb + 4);
    setAttribute(Qt::WA_Hover);
    m_picture->setGeometry(2, 2, kThumb, kThumb);
    m_picture->setPlaceholder(Qt::white);
    setStyleSheet(QStringLiteral("QrThumb { background: white; border-radius: 2px; }"));
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    hide();
}

QrThumb::~QrThumb()
{
    // The preview is a child of the window, so it would outlive the thumbnail. If the window
    // destroyed it first, the QPointer is already null and the delete does nothing.
    delete m_preview;
}

void QrThumb::setUrl(const QString &url, qreal pxRatio)
{
    m_url = url;
    m_pxRatio = pxRatio;
    setVisible(!url.isEmpty());
    if (url.isEmpty()) {
        m_picture->clear();
        hidePreview();
        return;
    }
    const int request = int(kThumb * pxRatio);
    m_picture->setUrl(CommonUtil::scaleImage(url, request), request);
}

bool QrThumb::isPreviewShown() const
{
    return m_preview && m_preview->isVisible();
}

void QrThumb::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_url.isEmpty())
        return;
    // The large picture floats over the window, beside the frame.
    if (!m_preview) {
        m_preview = new PictureBox(window());
        m_preview->setObjectName(QStringLiteral("qrPreview"));
        m_preview->setFixedSize(kPreview, kPreview);
        m_preview->setPlaceholder(Qt::white);
        // The preview ignores the mouse, so it cannot draw the pointer away from the thumbnail and
        // cause a leave event.
        m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const int request = int(kPreview * m_pxRatio);
    m_preview->setUrl(CommonUtil::scaleImage(m_url, request), request);
    // The frame is 24 px a side, so x is 24 + 8 = 32 px from its left edge and y is (24 - 120) / 2
    // = -48, which centres the preview on the thumbnail. The max() below keeps the preview from
    // starting above the window's top edge.
    const QPoint at = mapTo(window(), QPoint(width() + 8, (height() - kPreview) / 2));
    m_preview->move(at.x(), std::max(0, at.y()));
    m_preview->show();
    m_preview->raise();
}

void QrThumb::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hidePreview();
}

void QrThumb::hideEvent(QHideEvent *event)
{
    // As a child of the window, the preview would not disappear together with a hidden thumbnail.
    QWidget::hideEvent(event);
    hidePreview();
}

void QrThumb::hidePreview()
{
    if (m_preview)
        m_preview->hide();
}
