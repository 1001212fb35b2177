/*
 * Lists the files that are too large to upload as originals and lets the user export the list or
 * go on without them. The file list is fixed when the dialog is built, so the heading, the rows
 * and the export agree even if the controller changes meanwhile. The controller is held weakly and
 * checked before each use, since it can go away while the dialog is up. Closing and continuing
 * both leave through the navigator's route, and continuing then starts the controller's upload.
 */
#include "page/widget/upload/over_limit_dialog.h"

#include "controller/upload/photo_final_upload_controller.h"
#include "iconfont/icon_names.h"
#include "imaging/remote_picture.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/elided_label.h"
#include "page/widget/custom/icon_button.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kOrange{0xFF, 0x8A, 0x00};
constexpr int kThumb = 38;

// A 38 x 38 picture, cropped to fill, decoded at a width of 200.
class OverLimitThumb final : public QWidget
{
public:
    OverLimitThumb(const QString &path, QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kThumb, kThumb);
        // The picture arrives later through the signal, and each arrival repaints the thumb.
        connect(&m_picture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
        m_picture.setFile(path, QSize(200, 0));
    }

protected:
    // Draws the image centred and scaled to cover the whole square, with the overhang cut by the
    // rounded clip. Until there is an image, only the surface colour shows.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 3, 3);
        p.setClipPath(clip);
        p.fillRect(rect(), Theme::surface);
        const QImage &image = m_picture.image();
        if (image.isNull())
            return;
        const QSizeF s = image.size();
        // The larger ratio wins, so no side is left uncovered. A 200 x 150 image gives 38/200 =
        // 0.19 and 38/150 = 0.253; at 0.253 it is drawn about 50.7 x 38, starting at x = -6.3, and
        // some 6.3 pixels are clipped on the left and on the right.
        const qreal scale = std::max(width() / s.width(), height() / s.height());
        const QSizeF shown = s * scale;
        p.drawImage(
            QRectF((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height()),
            image);
    }

private:
    RemotePicture m_picture{this};
};

} // namespace

OverLimitDialog::OverLimitDialog(PhotoFinalUploadController *controller, QList<UploadFile> files, QWidget *context,
                                 QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_files(std::move(files))
    , m_context(context)
{
    setObjectName(QStringLiteral("overLimitDialog"));
    setFixedSize(kMaxSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 12, 20);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *close = new IconButton(KitIcon::fromFont(IconNames::guanbi_windowsbeifen), 14, this);
    close->setObjectName(QStringLiteral("overLimitClose"));
    close->setFixedSize(28, 28);
    connect(close, &QAbstractButton::clicked, this, [this] { Navigator::of(this)->popRouteOf(this); });
    m_close = close;
    top->addWidget(close);
    column->addLayout(top);

    // The rows below, counted: the controller's count may still be running.
    const int count = int(m_files.size());
    m_heading = Theme::label(QString::number(count) + QStringLiteral("张照片无法上传"),
                             {.px = 16, .weight = QFont::Medium, .align = Qt::AlignCenter}, this);
    m_heading->setObjectName(QStringLiteral("overLimitHeading"));
    column->addWidget(m_heading);
    column->addWidget(Theme::label(QStringLiteral("单张照片超20M无法上传原图"),
                                   {.px = 12, .color = Theme::textMuted, .align = Qt::AlignCenter}, this));
    column->addSpacing(8);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("overLimitList"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(10);
    for (const UploadFile &file : std::as_const(m_files)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new OverLimitThumb(file.path, list));
        auto *name = new ElidedLabel(file.name, {.px = 13, .color = Theme::textSecondary}, list);
        row->addWidget(name, 1);
        // -1 stands for an unknown length, either because the controller is gone or because it has
        // none for this path; the row then shows "(-)" in place of a size.
        const qint64 length = m_controller ? m_controller->lengthOf(file.path).value_or(-1) : -1;
        QLabel *size =
            Theme::label(QStringLiteral("(") + (length >= 0 ? CommonUtil::getFileSize(length) : QStringLiteral("-")) +
                             QStringLiteral(")"),
                         {.px = 13, .color = kOrange}, list);
        row->addWidget(size);
        rows->addLayout(row);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading over the
    // pane.
    rows->addStretch(1);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns the background fill of its widget on. With the fill
    // off here and on the viewport, the panel drawn in paintEvent shows through the list.
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    column->addSpacing(8);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_export = new PlainButton(QStringLiteral("导出TXT"), this);
    m_export->setFixedHeight(36);
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->exportOverList(m_files, this);
    });
    m_continue = new FilledButton(QStringLiteral("移除它们，继续上传"), this);
    m_continue->setFixedHeight(36);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        // Copied out of the member first, because popping the route may destroy this dialog, and
        // nothing of it may be touched after that. The copy is weak too, so it also notices a
        // controller that goes away during the pop.
        QPointer<PhotoFinalUploadController> controller = m_controller;
        Navigator::of(this)->popRouteOf(this);
        if (controller)
            controller->upload();
    });
    actions->addWidget(m_export, 2);
    // The stretches split the row 2 to 3: of 348 - 20 - 12 - 10 = 306 pixels, about 122 go to the
    // export and 184 to the longer text here.
    actions->addWidget(m_continue, 3);
    column->addLayout(actions);
}

// Gives back an empty handle, and builds no dialog, when the context has no navigator or there is
// no controller.
RouteHandle OverLimitDialog::open(QWidget *context, PhotoFinalUploadController *controller, QList<UploadFile> files)
{
    Navigator *nav = Navigator::of(context);
    if (!nav || !controller)
        return {};
    return nav->showDialog(new OverLimitDialog(controller, std::move(files), context));
}

QString OverLimitDialog::heading() const
{
    return m_heading->text();
}

void OverLimitDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::divider, 1));
    p.setBrush(Theme::paneBg);
    // The inset of half a pixel centres the 1 pixel pen on the outermost pixels, so the border is
    // sharp and not cut off by the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
