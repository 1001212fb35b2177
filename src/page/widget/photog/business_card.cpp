/*
 * Paints a profile as a fixed-size card and keeps the pictures it needs. setPhotog copies the
 * profile and requests the background and the WeChat code; each picture repaints the card when it
 * is ready, so paintEvent draws whatever has arrived by then. The mini-program code comes from
 * outside through setMiniCode. The shows… tests read the stored profile and decide both what is
 * drawn and, for the WeChat code, what isComplete waits for.
 */
#include "page/widget/photog/business_card.h"

#include "iconfont/icon_names.h"
#include "page/widget/common/picture_saver.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/picture_slot.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 10;
constexpr int kBottom = 20;
constexpr int kIntroWidth = 300;
constexpr int kIcon = 14;
constexpr int kCaptionHeight = 24;
} // namespace

BusinessCard::BusinessCard(QWidget *parent)
    : QWidget(parent)
    , m_background(this)
    , m_wxQr(this)
{
    setObjectName(QStringLiteral("businessCard"));
    setFixedSize(kSize);
    connect(&m_background, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
    connect(&m_wxQr, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
}

void BusinessCard::setPhotog(const Photog &photog, qreal pxRatio)
{
    m_photog = photog;
    // A ratio of 1.5 asks for 3000; the 0 beside it leaves the height open.
    const int background = int(kBackgroundRequest * pxRatio);
    m_background.setUrl(photog.infoCover.isEmpty() ? QString() : CommonUtil::scaleImage(photog.infoCover, background),
                        QSize(background, 0));
    // Sharp enough for the saved picture too.
    const int code = int(kCode * std::max(pxRatio, PictureSaver::kMinRatio));
    // Requested whenever the profile has one, even if hidden; showsWxQr alone decides whether it
    // is drawn.
    const QString qr = photog.wxQrCode.value_or(QString());
    m_wxQr.setUrl(qr.isEmpty() ? QString() : CommonUtil::scaleImage(qr, code), QSize(code, 0));
    update();
}

void BusinessCard::setMiniCode(const QImage &code)
{
    m_miniCode = code;
    update();
}

bool BusinessCard::showsContact() const
{
    // A missing number counts as an empty one; the number must exist and its flag be above 0.
    return !m_photog.contactNum.value_or(QString()).isEmpty() && m_photog.showContactNum > 0;
}

bool BusinessCard::showsCity() const
{
    return !m_photog.city.value_or(QString()).isEmpty();
}

bool BusinessCard::showsWxQr() const
{
    return !m_photog.wxQrCode.value_or(QString()).isEmpty() && m_photog.showWxQrCode > 0;
}

bool BusinessCard::isComplete() const
{
    // A picture that isn't called for passes at once: no cover address, or a WeChat code that
    // isn't shown. The mini-program code is not part of this test; hasMiniCode answers for it.
    return (m_photog.infoCover.isEmpty() || m_background.hasImage()) && (!showsWxQr() || m_wxQr.hasImage());
}

void BusinessCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card(rect());
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    // The clip rounds the corners of all that follows, so the cover and the veil can fill the
    // plain rectangle.
    p.setClipPath(shape);
    // Stands in for the background until its picture arrives.
    p.fillRect(card, Theme::surfaceRaised);
    drawPictureCover(p, m_background.image(), card);
    // 102 of 255 is a 40 % black; it must come after the cover and before the texts it sets off.
    p.fillRect(card, QColor(0, 0, 0, 102));

    // From the bottom up.
    qreal bottom = card.bottom() - kBottom;
    // `bottom` is the lower edge of the next block and starts at 540 - 20 = 520. Each block drawn
    // moves it up; one that is left out doesn't, so the blocks above close the gap.
    const qreal centre = card.center().x();

    // The codes with their captions.
    const bool qr = showsWxQr();
    const int frames = qr ? 2 : 1;
    // Two frames take 2 * 90 + 20 = 200, one takes 90; the row is centred from that width.
    const qreal rowWidth = frames * kCodeFrame + (frames - 1) * 20;
    const qreal codesTop = bottom - kCaptionHeight - kCodeFrame;
    qreal x = centre - rowWidth / 2;
    // Draws one frame at `x` and moves `x` on, so the calls run from left to right. The white
    // frame and caption appear even for a null image, which keeps the row in shape while a code is
    // loading.
    const auto codeFrame = [&](const QImage &image, const QString &captionText) {
        const QRectF frame(x, codesTop, kCodeFrame, kCodeFrame);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(frame, 4, 4);
        if (!image.isNull()) {
            const QRectF inner(frame.center().x() - kCode / 2.0, frame.center().y() - kCode / 2.0, kCode, kCode);
            p.drawImage(inner, image);
        }
        p.setPen(Theme::textPrimary);
        p.setFont(Theme::font(12));
        p.drawText(QRectF(frame.left() - 10, frame.bottom(), frame.width() + 20, kCaptionHeight), Qt::AlignCenter,
                   captionText);
        x += kCodeFrame + 20;
    };
    if (qr) // the QR picture shows once the mini-program code is in, as the pair is meant to be seen
        codeFrame(hasMiniCode() ? m_wxQr.image() : QImage(), QStringLiteral("扫码加微信"));
    codeFrame(m_miniCode, QStringLiteral("扫码看详情"));
    bottom = codesTop - 27;

    // The city and the number.
    const bool city = showsCity();
    const bool contact = showsContact();
    if (city || contact) {
        const QFont font = Theme::font(13);
        const QFontMetrics metrics(font);
        const QString cityText = m_photog.city.value_or(QString());
        const QString contactText = m_photog.contactNum.value_or(QString());
        // An absent item has no width, and the gap of 25 counts only between two. Texts of 26 and
        // 80 give 44 + 98 + 25 = 167, so the row starts 83.5 left of the centre.
        const qreal cityWidth = city ? kIcon + 4 + metrics.horizontalAdvance(cityText) : 0;
        const qreal contactWidth = contact ? kIcon + 4 + metrics.horizontalAdvance(contactText) : 0;
        const qreal width = cityWidth + contactWidth + (city && contact ? 25 : 0);
        const qreal rowHeight = 20;
        const qreal top = bottom - rowHeight;
        qreal at = centre - width / 2;
        p.setFont(font);
        const auto item = [&](IconNames icon, const QString &text, qreal itemWidth) {
            KitIcon::fromFont(icon).paint(p, QRectF(at, top + (rowHeight - kIcon) / 2, kIcon, kIcon),
                                          Theme::textPrimary);
            p.setPen(Theme::textPrimary);
            p.drawText(QRectF(at + kIcon + 4, top, itemWidth - kIcon - 4, rowHeight), Qt::AlignVCenter, text);
            at += itemWidth + 25;
        };
        if (city)
            item(IconNames::location, cityText, cityWidth);
        if (contact)
            item(IconNames::dianhua, contactText, contactWidth);
        bottom = top - 20;
    }

    // The introduction, wrapped and centred.
    const QString intro = m_photog.intro.value_or(QString());
    if (!intro.isEmpty()) {
        p.setFont(Theme::font(13));
        // The 2000 is only room to measure in. Font, width and flags must match the drawText
        // below, or the text would wrap differently from the height reserved for it.
        const QRectF bounds =
            p.fontMetrics().boundingRect(QRect(0, 0, kIntroWidth, 2000), Qt::AlignHCenter | Qt::TextWordWrap, intro);
        const QRectF box(centre - kIntroWidth / 2.0, bottom - bounds.height(), kIntroWidth, bounds.height());
        p.setPen(Theme::textSecondary);
        p.drawText(box, Qt::AlignHCenter | Qt::TextWordWrap, intro);
        bottom = box.top() - 10;
    }

    // The nickname.
    p.setFont(Theme::font(28, QFont::DemiBold));
    const QFontMetrics nameMetrics = p.fontMetrics();
    const QRectF name(card.left() + 16, bottom - nameMetrics.height(), card.width() - 32, nameMetrics.height());
    p.setPen(Theme::textPrimary);
    p.drawText(name, Qt::AlignCenter, nameMetrics.elidedText(m_photog.nickname, Qt::ElideRight, int(name.width())));
}
