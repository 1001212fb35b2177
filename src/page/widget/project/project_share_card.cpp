/*
 * Builds the share card, a heading over a scannable code with the project title and an optional
 * password, and the corner band that can lie over it. The mini-program card loads its picture
 * asynchronously, so it sets m_hasCode and emits codeShown() only when the picture is ready; the
 * H5 card encodes its link in the constructor and knows the result at once. ShareRibbon is a
 * sibling of the card that tracks it through an event filter, so rendering the card alone leaves
 * the band out.
 */
#include "page/widget/project/project_share_card.h"

#include "imaging/remote_picture.h"
#include "page/widget/custom/qr_code.h"
#include "widget/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Used for the card's ground and for the ribbon's clip, so the band is cut along the same rounded
// corner.
constexpr qreal kRadius = 12;
const QColor kGround(0x34, 0x34, 0x3A); // lighter than the dialog, so the card stands out

// The white disc of the mini-program code: the picture stretched to its
// square, inside a margin, the whole square cut to a circle.
class MiniCode final : public QWidget
{
public:
    // The picture is decoded off the UI thread and drawn once it lands.
    MiniCode(const QString &address, QWidget *parent)
        : QWidget(parent)
        , m_picture(new RemotePicture(this))
    {
        setObjectName(QStringLiteral("miniCode"));
        setFixedSize(ShareCodeCard::kCodeBox, ShareCodeCard::kCodeBox);
        // Success and failure both just repaint; paintEvent() works out what to show. The
        // connections are made before the address is set, so no signal from the load can be
        // missed.
        connect(m_picture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
        connect(m_picture, &RemotePicture::failed, this, qOverload<>(&QWidget::update));
        m_picture->setDataAddress(address);
    }

    [[nodiscard]] RemotePicture *picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath disc;
        disc.addEllipse(QRectF(rect()));
        // Set before anything is drawn, so the white ground and the picture's corners are both cut
        // to the circle.
        p.setClipPath(disc);
        p.fillRect(rect(), Qt::white);
        const int margin = (ShareCodeCard::kCodeBox - ShareCodeCard::kCodeSide) / 2;
        const QRect box(margin, margin, ShareCodeCard::kCodeSide, ShareCodeCard::kCodeSide);
        if (m_picture->hasImage()) {
            p.drawImage(box, m_picture->image());
            return;
        }
        // While loading, the disc stays blank; the "invalid" text below is for a load that has
        // ended without an image.
        if (m_picture->isLoading())
            return;
        p.setPen(QColor(0x99, 0x99, 0x99));
        p.setFont(Theme::font(12));
        p.drawText(box, Qt::AlignCenter, QStringLiteral("小程序码无效"));
    }

private:
    RemotePicture *m_picture;
};

// The QR code of the H5 link: on white with a white border, in a margin.
QWidget *h5Code(const QString &link, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setFixedSize(ShareCodeCard::kCodeBox, ShareCodeCard::kCodeBox);
    auto *white = new QWidget(box);
    white->setObjectName(QStringLiteral("h5CodeGround"));
    white->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the white ground and the rounding are not inherited
    // by the code view or the label inside it.
    white->setStyleSheet(QStringLiteral("#h5CodeGround { background: white; border-radius: 4px; }"));
    constexpr int kMargin = 5;
    constexpr int kBorder = 5;
    white->setGeometry(kMargin, kMargin, ShareCodeCard::kCodeBox - 2 * kMargin, ShareCodeCard::kCodeBox - 2 * kMargin);
    auto *code = new QrCodeView(link, white);
    code->setObjectName(QStringLiteral("h5Code"));
    // Relative to the white square, so the code starts 5 + 5 = 10 pixels in from the edge of the
    // outer box.
    code->setGeometry(kBorder, kBorder, ShareCodeCard::kCodeSide, ShareCodeCard::kCodeSide);
    // An empty matrix means there is no code to draw, so a message takes exactly the code's
    // rectangle.
    if (code->matrix().isEmpty()) {
        QLabel *none = Theme::label(QStringLiteral("二维码无效"), {.px = 12, .color = QColor(0x99, 0x99, 0x99)}, white);
        none->setAlignment(Qt::AlignCenter);
        none->setGeometry(code->geometry());
    }
    return box;
}

} // namespace

ShareCodeCard::ShareCodeCard(Kind kind, const QString &code, const QString &title, const QString &password,
                             QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(kind == Kind::Mini ? QStringLiteral("miniCard") : QStringLiteral("h5Card"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 30, 16, 20);
    column->setSpacing(0);
    column->addWidget(Theme::label(kind == Kind::Mini ? QStringLiteral("小程序选片") : QStringLiteral("H5选片"),
                                   {.px = 16, .weight = QFont::DemiBold, .align = Qt::AlignCenter}, this));
    column->addSpacing(10);
    column->addWidget(Theme::label(QStringLiteral("使用微信扫码即可开始选片"),
                                   {.px = 12, .color = Theme::textMuted, .align = Qt::AlignCenter}, this));
    column->addSpacing(25);
    if (kind == Kind::Mini) {
        auto *mini = new MiniCode(code, this);
        connect(mini->picture(), &RemotePicture::ready, this, [this] {
            // Reached only on success: a failed load neither sets the flag nor emits the signal.
            m_hasCode = true;
            Q_EMIT codeShown();
        });
        column->addWidget(mini, 0, Qt::AlignHCenter);
    } else {
        // No codeShown() on this branch: the result is settled inside the constructor, before
        // anyone could connect to the signal.
        m_hasCode = !QrCode::encode(code).isEmpty();
        column->addWidget(h5Code(code, this), 0, Qt::AlignHCenter);
    }
    column->addSpacing(25);
    // A long project name wraps inside the card rather than being cut.
    QLabel *name =
        Theme::label(title, {.px = 16, .weight = QFont::Medium, .wrap = true, .align = Qt::AlignCenter}, this);
    name->setObjectName(QStringLiteral("cardTitle"));
    column->addWidget(name);
    // The spacing is added with the label, so a project without a password leaves no empty gap.
    if (!password.isEmpty()) {
        column->addSpacing(5);
        QLabel *pwd = Theme::label(QStringLiteral("选片密码：") + password,
                                   {.px = 14, .color = Theme::accent, .wrap = true, .align = Qt::AlignCenter}, this);
        pwd->setObjectName(QStringLiteral("cardPassword"));
        column->addWidget(pwd);
    }
}

void ShareCodeCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kGround);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

// The band shares the card's parent, which puts both in the same coordinates for follow(). The
// card must therefore already have its parent when the ribbon is made.
ShareRibbon::ShareRibbon(QWidget *card)
    : QWidget(card->parentWidget())
    , m_card(card)
{
    setObjectName(QStringLiteral("shareRibbon"));
    // The band lies on top of the card, so mouse events have to pass through it to what is below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    card->installEventFilter(this);
    follow();
}

bool ShareRibbon::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event is not consumed, so the card still handles its own moves and
    // resizes.
    if (watched == m_card && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        follow();
    return QWidget::eventFilter(watched, event);
}

void ShareRibbon::follow()
{
    // Only the corner the band crosses.
    constexpr int kCorner = 90;
    const QRect card = m_card->geometry();
    // QRect::right() is the last pixel inside, hence the + 1. A card at x = 100 that is 240 wide
    // has right() = 339, so the ribbon starts at 250 and ends flush with the card.
    setGeometry(card.right() + 1 - kCorner, card.top(), kCorner, kCorner);
    raise();
}

void ShareRibbon::paintEvent(QPaintEvent *)
{
    constexpr qreal kLength = 90;
    constexpr qreal kThickness = 28;
    constexpr qreal kTop = 8;     // below the card's top
    constexpr qreal kBeyond = 23; // past the card's right edge
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The card's outline in the ribbon's coordinates. For a 240 wide card it starts at 90 - 240 =
    // -150, so the right edges coincide and the band is trimmed at the card's corner.
    card.addRoundedRect(QRectF(width() - m_card->width(), 0, m_card->width(), m_card->height()), kRadius, kRadius);
    p.setClipPath(card);
    // With a width of 90 this is (90 + 23 - 45, 8 + 14) = (68, 22).
    const QPointF centre(width() + kBeyond - kLength / 2, kTop + kThickness / 2);
    // Moving the origin first makes the band turn about its own centre. The clip was set before
    // both steps, so it stays upright.
    p.translate(centre);
    p.rotate(45);
    const QRectF band(-kLength / 2, -kThickness / 2, kLength, kThickness);
    p.fillRect(band, Theme::accent);
    p.setPen(QColor(Qt::black));
    p.setFont(Theme::font(12, QFont::Medium));
    p.drawText(band, Qt::AlignCenter, QStringLiteral("推荐"));
}
