#include "page/widget/login/login_left.h"

#include "iconfont/icon_font.h"
#include "iconfont/icon_rasters.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/network_image.h"
#include "platform/app_settings.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// Black at 30 % over the picture, so the white lettering reads on any photo.
constexpr QColor kShade{0, 0, 0, 77};
constexpr int kFeatureGlyph = 14;
constexpr int kFeatureGap = 32;
constexpr int kFeaturesBottom = 48;

// The small mark before each feature: a check on an accent disc.
class FeatureMark final : public QWidget
{
public:
    explicit FeatureMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kFeatureGlyph, kFeatureGlyph);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawEllipse(QRectF(rect()));
        KitGlyphs::check().paint(p, QRectF(rect()).adjusted(3, 3, -3, -3), Theme::onAccent);
    }
};

QWidget *featuresRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("loginFeatures"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kFeatureGap);
    for (const QString &text : {QStringLiteral("档期管理"), QStringLiteral("在线选片"), QStringLiteral("一键分片"),
                                QStringLiteral("橱窗小程序")}) {
        auto *item = new QHBoxLayout;
        item->setSpacing(6);
        item->addWidget(new FeatureMark(row));
        item->addWidget(Theme::label(text, {.color = Theme::textSecondary}, row));
        layout->addLayout(item);
    }
    return row; // sized with the half it sits in, once its texts can be measured
}

// The slogan is on the first frame: it is drawn at build time at its size.
static_assert(iconfont::kRasterWanted[0].name == IconNames::a_sheyingshidexinpengyouyizhanshixuanpianshenqi &&
              iconfont::kRasterWanted[0].logicalSize == LoginLeft::kSloganSize);

} // namespace

LoginLeft::LoginLeft(QWidget *parent)
    : QWidget(parent)
    , m_picture(new NetworkImage(this))
    , m_slogan(new IconFont(IconNames::a_sheyingshidexinpengyouyizhanshixuanpianshenqi, kSloganSize, {}, this))
    , m_features(featuresRow(this))
{
    setObjectName(QStringLiteral("loginLeft"));
    setMinimumWidth(kMinWidth);
    m_picture->setFit(NetworkImage::Fit::Cover);
    m_picture->setPlaceholder(Qt::black);
    m_picture->setShade(kShade);
    const QUrl cdn = AppSettings::instance().cdnBaseUrl;
    // Without a CDN the half stays black rather than reading a local path.
    if (cdn.isValid() && !cdn.isEmpty())
        m_picture->setSource(cdn.toString() + kPicturePath);
    for (QWidget *w : {static_cast<QWidget *>(m_slogan), m_features})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LoginLeft::resizeEvent(QResizeEvent *)
{
    m_picture->setGeometry(rect());
    m_slogan->move((width() - m_slogan->width()) / 2, (height() - m_slogan->height()) / 2);
    const QSize features = m_features->sizeHint();
    m_features->setGeometry((width() - features.width()) / 2, height() - kFeaturesBottom - features.height(),
                            features.width(), features.height());
}
