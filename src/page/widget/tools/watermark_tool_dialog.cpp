/*
 * Puts the watermark tool's window together and decides which of its parts are shown. The
 * constructor takes the controller first, since the pages and the settings panel are built around
 * it, and then lets refresh react to its change signals. refresh switches between the page for
 * adding photos and the one with strip and preview, and creates or deletes the preview to match.
 * Adding files and closing are coroutines that may wait for an answer, so the dialog can be gone
 * when they resume.
 */
#include "page/widget/tools/watermark_tool_dialog.h"

#include "controller/tools/watermark_tool_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/tools/watermark_add_area.h"
#include "page/widget/tools/watermark_photo_strip.h"
#include "page/widget/tools/watermark_photo_view.h"
#include "page/widget/tools/watermark_settings_panel.h"
#include "platform/file_dialogs.h"
#include "platform/native_file.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kCloseTitle = QStringLiteral("任务尚未完成，确定关闭吗？");

// "添加照片": a green plus above the text.
class AddPhotosButton final : public QAbstractButton
{
public:
    explicit AddPhotosButton(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("addPhotosButton"));
        setText(QStringLiteral("添加照片"));
        setFont(Theme::font(12));
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the button when the pointer enters or leaves, which the underMouse test
        // in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setFixedSize(WatermarkToolDialog::kStripWidth - 10, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::hoverOverlay);
            p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
        }
        // The plus has arms of 9 around y = 18 and so spans 9 to 27; the text starts at 32, inside
        // the fixed height of 56.
        const QPointF c(width() / 2.0, 18);
        p.setPen(QPen(Theme::accent, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(9, 0), c + QPointF(9, 0));
        p.drawLine(c - QPointF(0, 9), c + QPointF(0, 9));
        p.setPen(Theme::textSecondary);
        p.drawText(QRectF(0, 32, width(), 20), Qt::AlignCenter, text());
    }
};

ViewUtil::ConfirmOptions closeQuestion()
{
    return {.content = QStringLiteral("关闭后，任务将中断")};
}

QLabel *headerLabel(const QString &name, const QColor &color = Theme::textPrimary)
{
    QLabel *label = Theme::label(QString(), {.px = 13, .color = color});
    label->setObjectName(name);
    return label;
}

} // namespace

WatermarkToolDialog::WatermarkToolDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("watermarkToolDialog"));
    // Closing the dialog ends the tool (and stops a run after the photo in progress).
    m_controller = leaseController(this, std::make_unique<WatermarkToolController>(this));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(20, 16, 10, 16);
    leftColumn->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("批量加水印"));
    title->setObjectName(QStringLiteral("watermarkTitle"));
    title->setFont(Theme::font(16, QFont::Medium));
    leftColumn->addWidget(title);
    // refresh picks the pages by number, so the order counts: 0 for adding photos, 1 for the strip
    // and the preview.
    m_pages = new QStackedWidget;
    m_addArea = new WatermarkAddArea(m_controller);
    m_pages->addWidget(m_addArea);
    m_pages->addWidget(buildPhotos());
    leftColumn->addWidget(m_pages, 1);
    row->addWidget(left, 1);

    auto *divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::divider)));
    row->addWidget(divider);

    m_settings = new WatermarkSettingsPanel(m_controller);
    // The returned task is dropped here. A QCoro task starts at once and runs on without its
    // handle, so the closing still completes.
    connect(m_settings, &WatermarkSettingsPanel::closeRequested, this, [this] { requestClose(); });
    row->addWidget(m_settings);

    setMinimumSize(720, 560);
    connect(m_controller, &Controller::changed, this, &WatermarkToolDialog::refresh);
    refresh();
}

// Installs the filter on the enclosing frames at the first showing. The constructor is too early,
// because open creates the dialog without a parent and only then hands it to its frame. The walk
// stops at the navigator or the window, which get no filter.
void WatermarkToolDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_watchingEscape)
        return;
    m_watchingEscape = true;
    // Esc reaches the frames around the dialog, which close it at once; while
    // a run is on it asks first, as the close button does.
    for (QWidget *w = parentWidget(); w && !qobject_cast<Navigator *>(w) && !w->isWindow(); w = w->parentWidget())
        w->installEventFilter(this);
}

// Returning true keeps the key from the frame; outside a run it passes on. A held Esc repeats, but
// requestClose ignores further calls while its question is open.
bool WatermarkToolDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_controller &&
        m_controller->status() == WatermarkToolController::Running) {
        requestClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *WatermarkToolDialog::buildPhotos()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto *stripColumn = new QVBoxLayout;
    stripColumn->setSpacing(6);
    m_strip = new WatermarkPhotoStrip(m_controller);
    m_strip->setFixedWidth(kStripWidth);
    stripColumn->addWidget(m_strip, 1);
    m_addPhotos = new AddPhotosButton;
    connect(static_cast<QAbstractButton *>(m_addPhotos), &QAbstractButton::clicked, this, [this] { addPhotos(); });
    stripColumn->addWidget(m_addPhotos, 0, Qt::AlignHCenter);
    row->addLayout(stripColumn);

    auto *previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addStretch(1);
    m_name = headerLabel(QStringLiteral("photoName"));
    header->addWidget(m_name);
    header->addSpacing(20);
    m_position = headerLabel(QStringLiteral("photoPosition"), Theme::textMuted);
    header->addWidget(m_position);
    header->addStretch(1);
    previewColumn->addLayout(header);
    // Stays empty until refresh puts the preview into its layout, so this page can be built before
    // there is a photo.
    m_viewHolder = new QWidget;
    auto *holder = new QVBoxLayout(m_viewHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    previewColumn->addWidget(m_viewHolder, 1);
    m_delete = new IconButton(KitIcon::fromFont(IconNames::huishouzhan_dahao), 18);
    m_delete->setObjectName(QStringLiteral("deletePhotoButton"));
    m_delete->setFixedSize(34, 34);
    m_delete->setToolTip(QStringLiteral("移除这张照片"));
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->removeCurrent();
    });
    previewColumn->addWidget(m_delete, 0, Qt::AlignHCenter);
    row->addLayout(previewColumn, 1);
    return page;
}

void WatermarkToolDialog::refresh()
{
    const WatermarkToolController *c = m_controller;
    if (!c)
        return;
    const bool editable = c->isEditable();
    const std::optional<QString> current = c->currentPhoto();
    if (!current) {
        m_pages->setCurrentIndex(0);
        // The preview and its zoom go with the last photo.
        delete m_view;
        m_view = nullptr;
        return;
    }
    m_pages->setCurrentIndex(1);
    if (!m_view) {
        m_view = new WatermarkPhotoView(m_controller);
        m_viewHolder->layout()->addWidget(m_view);
    }
    m_view->setPhoto(*current);
    m_name->setText(c->photoName(c->currentIndex()));
    // The index counts from 0: the first of five photos reads 1/5.
    m_position->setText(QStringLiteral("%1/%2").arg(c->currentIndex() + 1).arg(c->photos().size()));
    m_addPhotos->setVisible(editable);
    m_delete->setEnabled(editable);
}

// The dialog can be closed while the file chooser is open, so after the wait it is reached only
// through the guarded pointer. An empty list adds nothing.
QCoro::Task<> WatermarkToolDialog::addPhotos()
{
    QPointer<WatermarkToolDialog> self(this);
    const QStringList files = co_await FileDialogs::openFiles(FileFilter::images(), this);
    if (self && self->m_controller && !files.isEmpty())
        co_await addChosen(self->m_controller, self.data(), files, GivenPhotos::Files);
}

// Without a run it closes at once; with one it asks first. m_closing drops further calls while the
// question is open, so a second click on the close button cannot put up another.
QCoro::Task<> WatermarkToolDialog::requestClose()
{
    if (m_closing || !m_controller)
        co_return;
    QPointer<WatermarkToolDialog> self(this);
    if (m_controller->status() == WatermarkToolController::Running) {
        m_closing = true;
        // Locals live in the coroutine's frame and last through the wait, even if confirm takes
        // them by reference.
        const QString title = kCloseTitle;
        const ViewUtil::ConfirmOptions question = closeQuestion();
        const bool confirmed = co_await ViewUtil::confirm(this, title, question);
        if (!self)
            co_return;
        // Reset before the answer is looked at, so that after a refusal the dialog can be asked to
        // close again.
        self->m_closing = false;
        if (!confirmed)
            co_return;
        // The status is not read again, so a yes also closes a dialog whose run ended while the
        // question was open. markClosed has to come before closeOf, while the controller is still
        // there.
        if (self->m_controller)
            self->m_controller->markClosed();
    }
    CommonDialog::closeOf(self);
}

RouteHandle WatermarkToolDialog::open()
{
    // The dialog has its own title and close button, so the frame's title is turned off.
    auto *dialog = new CommonDialog(
        {.width = kMaxWidth, .height = kMaxHeight, .title = QString(), .expand = true, .showTitle = false},
        new WatermarkToolDialog);
    return CommonDialog::open(dialog);
}

void openWatermarkToolDialog(QWidget *context)
{
    Q_UNUSED(context); // dialogs open on the window's navigator
    WatermarkToolDialog::open();
}
