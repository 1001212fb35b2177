/*
 * Builds the left column of a package's page: a cover that also acts as a button, and a photo grid
 * that takes the rest of the height. The controller's changed signal runs a refresh that hands the
 * record's cover string to the cover area, which sizes itself, loads the picture and repaints. A
 * click goes the other way: it opens a file dialog and passes the chosen file on to the upload,
 * leaving the displayed cover as it is.
 */
#include "page/widget/combo/combo_phone_view.h"

#include "controller/catalog/item_photo_controller.h"
#include "controller/combo/combo_detail_controller.h"
#include "controller/controller_registry.h"
#include "iconfont/icon_art.h"
#include "imaging/remote_picture.h"
#include "page/widget/catalog/item_photo_grid.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/upload/uploading_opener.h"
#include "platform/file_dialogs.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The cover: the first cover photo, or only the placeholder while the
// package has the default cover; the placeholder covers the photo on hover.
class CoverArea final : public QWidget
{
public:
    std::function<void()> onClick;

    explicit CoverArea(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("coverArea"));
        setAccessibleName(QStringLiteral("点击修改封面"));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(ComboPhoneView::kCoverWidth);
        setFixedHeight(180);
        connect(&m_picture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
    }
    // The cover string is a comma-separated list, so "a.jpg,b.jpg" loads a.jpg. An empty string,
    // or one containing default_combo_cover anywhere, leaves m_url empty, and paintEvent takes
    // that as the sign to draw the placeholder alone.
    void setCover(const QString &cover)
    {
        const bool isDefault = cover.isEmpty() || cover.contains(QLatin1String("default_combo_cover"));
        const QString first = isDefault ? QString() : cover.section(QLatin1Char(','), 0, 0);
        // Refresh runs on every change of the controller, so a cover that is already loaded is
        // left alone. The same address without an image goes on and is set again.
        if (first == m_url && m_picture.hasImage())
            return;
        m_url = first;
        // The height is cut to an int and raised to at least 1, so 0.6 becomes 0 and then 1, and
        // the area never collapses to nothing.
        setFixedHeight(first.isEmpty() ? 180 : std::max(1, int(CommonUtil::getPhotoHeight(first, width()))));
        // The picture is requested in device pixels: at a ratio of 1.5 the 290 wide cover asks for
        // 435.
        const int px = int(ComboPhoneView::kCoverWidth * ViewUtil::getPxRatio(this));
        m_picture.setUrl(first.isEmpty() ? QString() : CommonUtil::scaleImage(first, px), QSize(px, 0));
        update();
    }
    [[nodiscard]] bool showsPlaceholderOnly() const { return m_url.isEmpty(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        p.setClipPath(clip);
        if (m_picture.hasImage())
            p.drawImage(rect(), m_picture.image());
        if (m_url.isEmpty() || underMouse()) {
            // Without a cover the fill is opaque; on hover its alpha is 0xE6, 230 of 255, so the
            // photo drawn before it still shows faintly.
            p.fillPath(clip, QColor(0x3A, 0x3A, 0x3E, m_url.isEmpty() ? 255 : 0xE6));
            const QPixmap plus =
                iconfont::pixmap(IconNames::jiahao, 26, QStringLiteral("#FFFFFF"), devicePixelRatioF());
            // At a height of 180 the icon spans 64 to 90 and the text 96 to 118, which centres the
            // pair around the middle.
            const int top = height() / 2 - 26;
            p.drawPixmap((width() - 26) / 2, top, plus);
            p.setPen(Theme::textSecondary);
            p.setFont(Theme::font(13));
            p.drawText(QRect(0, top + 32, width(), 22), Qt::AlignHCenter, QStringLiteral("点击修改封面"));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the area cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    QString m_url;
    RemotePicture m_picture{this};
};

QLabel *heading(const QString &text)
{
    return Theme::label(text, {.px = 15, .weight = QFont::DemiBold});
}

} // namespace

ComboPhoneView::ComboPhoneView(qint64 comboId, ComboDetailController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("comboPhoneView"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 0);
    column->setSpacing(12);
    column->addWidget(heading(QStringLiteral("封面")));
    auto *cover = new CoverArea(this);
    cover->onClick = [this] { chooseCover(); };
    m_cover = cover;
    column->addWidget(cover);
    column->addSpacing(8);
    auto *detailRow = new QHBoxLayout;
    detailRow->addWidget(heading(QStringLiteral("详情图")));
    detailRow->addStretch(1);
    detailRow->addWidget(
        Theme::label(QStringLiteral("最多可上传100张，可拖动排序"), {.px = 12, .color = Theme::textMuted}));
    column->addLayout(detailRow);

    // The photos' controller is made here, once per package page.
    auto *photos =
        ControllerRegistry::instance().put(std::make_unique<PhotoComboController>(comboId, this), idTag(comboId));
    m_grid = new ItemPhotoGrid(photos, this);
    column->addWidget(m_grid, 1);

    const auto refresh = [this, cover] {
        if (m_controller)
            cover->setCover(m_controller->combo().cover);
    };
    if (m_controller)
        connect(m_controller, &Controller::changed, this, refresh);
    // The signal reports later changes only, so the cover is filled once from what the controller
    // holds now.
    refresh();
}

QCoro::Task<> ComboPhoneView::chooseCover()
{
    QPointer<ComboPhoneView> self(this);
    const std::optional<QString> file = co_await FileDialogs::openFile(FileFilter::images(), this);
    // The view may be destroyed while the dialog is open, so self has to be tested first:
    // m_controller is a member and can't be read once the view is gone. A cancelled dialog ends
    // here too.
    if (!self || !file || file->isEmpty() || !Controller::isShown(self) || !m_controller)
        co_return;
    // "上传套系封面" and the queue's cover upload; "comboUpdated" then reloads the page.
    UploadingOpener::openComboCover(self, m_controller->id(), *file);
}
