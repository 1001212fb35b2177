/*
 * Shows one of two bodies in a common dialog frame, a newer release with its download button or
 * the installed version with a check button, and follows the home controller's notices. rebuild()
 * is the one path to a new body: it picks the branch, compares what would be shown with what is on
 * screen, and swaps the body only when they differ. Apart from that, the mouse handlers lay an
 * opacity effect over the dialog during a drag and fade it out after the release.
 */
#include "page/widget/home/version_dialog.h"

#include "controller/home_controller.h"
#include "page/widget/common/brand_mark.h"
#include "page/widget/custom/buttons.h"
#include "platform/kv_store.h"
#include "platform/url_opener.h"
#include "widget/theme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int kLogoHeight = 56;

CommonDialog::Options frame()
{
    CommonDialog::Options options;
    options.width = VersionDialog::kWidth;
    options.height = VersionDialog::kHeight;
    options.title = QStringLiteral("更新版本");
    return options;
}

// The shared head of both bodies: margins, spacing and the centred logo. The caller appends its
// own texts and button below it.
QVBoxLayout *column(QWidget *w)
{
    auto *c = new QVBoxLayout(w);
    c->setContentsMargins(24, 16, 24, 24);
    c->setSpacing(10);
    c->addWidget(new BrandMark(IconNames::logo, kLogoHeight, BrandMark::Part::LeadingSquare, w), 0, Qt::AlignHCenter);
    c->addSpacing(4);
    return c;
}
} // namespace

VersionDialog::VersionDialog(HomeController *home, QWidget *parent)
    : CommonDialog(frame(), new QWidget, parent)
    , m_home(home)
{
    setObjectName(QStringLiteral("versionDialog"));
    auto *holder = new QVBoxLayout(body());
    holder->setContentsMargins(0, 0, 0, 0);
    // Without a controller there is nothing to follow, and the call below shows the installed
    // version once.
    if (m_home)
        connect(m_home, &Controller::changed, this, &VersionDialog::rebuild);
    rebuild();
}

void VersionDialog::rebuild()
{
    // Guards each dereference of version(), here and in buildNewer(), which is reached only when
    // this is true.
    const bool newer = m_home && m_home->hasNewerVersion();
    // What the body shows; a notice that changes none of it keeps the body (and its hover state).
    QStringList shown{newer ? QStringLiteral("newer") : QStringLiteral("current")};
    if (newer)
        shown << m_home->version()->versionName << m_home->version()->desc << m_home->version()->downUrl;
    else
        shown << KvStore::instance().text(QStringLiteral("versionName"));
    // The leading tag keeps the branches apart even when the version names match. The first call
    // always builds, since m_content is still null.
    if (m_content && shown == m_shown)
        return;
    m_shown = shown;
    m_showsNewer = newer;

    QLayout *holder = body()->layout();
    if (m_content) {
        // deleteLater() leaves the old body alive until the event loop runs, so it is hidden and
        // taken out of the layout first; otherwise both bodies would show for a moment.
        m_content->hide();
        holder->removeWidget(m_content);
        m_content->deleteLater(); // may be the sender of the click that led here
    }
    QWidget *content = newer ? buildNewer(body()) : buildCurrent(body());
    holder->addWidget(content);
    m_content = content;
    if (isVisible())
        adjustSize(); // the frame keeps its place and takes the new body's height
}

QWidget *VersionDialog::buildNewer(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *c = column(w);
    const Version &release = *m_home->version();
    QLabel *title = Theme::label(QStringLiteral("青柚册 v") + release.versionName,
                                 {.px = 16, .weight = QFont::Medium, .wrap = true, .align = Qt::AlignCenter}, w);
    title->setObjectName(QStringLiteral("versionTitle"));
    c->addWidget(title);
    QLabel *desc = Theme::label(release.desc,
                                {.px = 13, .color = Theme::textSecondary, .wrap = true, .align = Qt::AlignCenter}, w);
    desc->setObjectName(QStringLiteral("versionDesc"));
    c->addWidget(desc);
    c->addSpacing(12);
    auto *update = new FilledButton(QStringLiteral("立即更新"), w);
    update->setObjectName(QStringLiteral("updateNowButton"));
    // `release` refers to the controller's data, which a reload may replace before the click, so
    // the closure carries its own copy of the address.
    const QString downUrl = release.downUrl;
    connect(update, &QPushButton::clicked, this, [this, downUrl] {
        closeOf(this);
        UrlOpener::openWeb(downUrl); // only http(s) addresses open
    });
    c->addWidget(update);
    return w;
}

QWidget *VersionDialog::buildCurrent(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *c = column(w);
    // The same key that rebuild() compares, so a changed value is noticed at the next notice.
    const QString installed = KvStore::instance().text(QStringLiteral("versionName"));
    QLabel *title = Theme::label(QStringLiteral("青柚册"),
                                 {.px = 16, .weight = QFont::Medium, .wrap = true, .align = Qt::AlignCenter}, w);
    title->setObjectName(QStringLiteral("versionTitle"));
    c->addWidget(title);
    QLabel *installedLine = Theme::label(QStringLiteral("当前版本v") + installed,
                                         {.color = Theme::textSecondary, .wrap = true, .align = Qt::AlignCenter}, w);
    installedLine->setObjectName(QStringLiteral("installedVersion"));
    c->addWidget(installedLine);
    QLabel *desc = Theme::label(QStringLiteral("更新版本，立即体验新功能"),
                                {.px = 13, .color = Theme::textMuted, .wrap = true, .align = Qt::AlignCenter}, w);
    desc->setObjectName(QStringLiteral("versionDesc"));
    c->addWidget(desc);
    c->addSpacing(12);
    auto *check = new FilledButton(QStringLiteral("检查更新"), w);
    check->setObjectName(QStringLiteral("checkUpdateButton"));
    connect(check, &QPushButton::clicked, this, [this] {
        // Copied to the stack before closing, so nothing after closeOf() reads a member of this
        // dialog.
        QPointer<HomeController> home = m_home;
        closeOf(this);
        if (home)
            home->checkVersion(false); // not awaited: it opens this dialog anew or says all is current
    });
    c->addWidget(check);
    return w;
}

void VersionDialog::mouseMoveEvent(QMouseEvent *event)
{
    CommonDialog::mouseMoveEvent(event);
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    // A new drag may begin during the fade. Stopping it early does not emit finished(), so the
    // effect stays installed and is reused here.
    if (m_undim)
        m_undim->stop();
    if (!m_dim) {
        m_dim = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_dim); // takes it
    }
    m_dim->setOpacity(kDraggedOpacity);
}

void VersionDialog::mouseReleaseEvent(QMouseEvent *event)
{
    CommonDialog::mouseReleaseEvent(event);
    // No effect means no drag has dimmed the dialog, as after a plain click.
    if (!m_dim)
        return;
    if (!m_undim) {
        m_undim = new QVariantAnimation(this);
        m_undim->setDuration(kUndimMs);
        connect(m_undim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            if (m_dim)
                m_dim->setOpacity(v.toReal());
        });
        // Deleting the effect clears the guarded m_dim, which makes the next drag create a fresh
        // one.
        connect(m_undim, &QVariantAnimation::finished, this, [this] {
            setGraphicsEffect(nullptr); // full opacity needs no effect (deletes it)
        });
    }
    // Fades from the present opacity: from 0.8, the dialog is at about 0.9 after 250 of the 500
    // ms.
    m_undim->setStartValue(m_dim->opacity());
    m_undim->setEndValue(1.0);
    m_undim->start();
}
