/*
 * Shows the photos picked for one target in a grid, with a column of settings beside it, and hands
 * them over for upload. The controller holds the files and the settings: the widgets write the
 * user's choices to it, and its changed signal runs rebuild(), which reads everything back into
 * them. The constructor gets the controller before it builds the grid, whose cells are given it.
 * Questions to the user are answered later, so their callbacks check again that the dialog or the
 * controller is still there. The controller's registration lasts until the dialog leaves the
 * screen or is destroyed, whichever comes first.
 */
#include "page/widget/upload/uploading_dialog.h"

#include "controller/controller_registry.h"
#include "controller/upload/photo_final_upload_controller.h"
#include "iconfont/icon_art.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/photo_size_box.h"
#include "page/widget/custom/slider.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/tools/tool_widgets.h"
#include "page/widget/upload/over_limit_dialog.h"
#include "page/widget/upload/stack_picture.h"
#include "page/widget/upload/uploading_file_cell.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 10;

// Makes the kind's controller and registers it under `tag`; the one already
// registered there stays (the first registration wins).
template <class T>
PhotoUploadController *registerUnder(const QString &tag, UploadTarget target, const QStringList &files, QWidget *view,
                                     std::function<void()> &unregister)
{
    auto &registry = ControllerRegistry::instance();
    T *made = registry.put(std::make_unique<T>(std::move(target), files, view), tag);
    // The context tells whose controller came back. If an earlier view's controller was already
    // registered, `unregister` stays empty, and closing this dialog leaves that registration
    // alone.
    if (made && made->context() == view) {
        QPointer<T> mine(made);
        unregister = [mine, tag] {
            auto &r = ControllerRegistry::instance();
            // By the time this runs the tag may belong to another controller, so it is removed
            // only if it still leads to the one made here.
            if (mine && r.find<T>(tag) == mine)
                r.remove<T>(tag);
        };
    }
    return made;
}

} // namespace

UploadingDialog::UploadingDialog(const UploadKind &kind, UploadTarget target, const QStringList &files, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_tag(idTag(target.id))
{
    setObjectName(QStringLiteral("uploadingDialog"));
    // From here on the dialog works through PhotoUploadController. What only drafts or finals can
    // do is reached by a qobject_cast, which gives null for the other kinds. A type without a case
    // of its own gets the draft controller.
    switch (kind.type) {
    case UploadItem::Final:
        m_controller = registerUnder<PhotoFinalUploadController>(m_tag, target, files, this, m_unregister);
        break;
    case UploadItem::Port:
        m_controller = registerUnder<PhotoPortUploadController>(m_tag, target, files, this, m_unregister);
        break;
    case UploadItem::Combo:
        m_controller = registerUnder<PhotoComboUploadController>(m_tag, target, files, this, m_unregister);
        break;
    default:
        m_controller = registerUnder<PhotoDraftUploadController>(m_tag, target, files, this, m_unregister);
        break;
    }

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The first function makes a cell and the second binds it to an index. A cell can therefore
    // show different files in turn, and its signals carry the index instead of the connection
    // fixing one.
    m_grid = new VirtualGrid(
        [this](QWidget *parent) {
            auto *cell = new UploadingFileCell(m_controller, parent);
            connect(cell, &UploadingFileCell::removeRequested, this, &UploadingDialog::requestRemove);
            connect(cell, &UploadingFileCell::toggleRequested, this, [this](int index) {
                auto *drafts = qobject_cast<PhotoDraftUploadController *>(m_controller.data());
                // Only drafts can be selected, so for other kinds the cast is null and the toggle
                // does nothing. The index is checked against the present list and turned into a
                // path, by which the controller keeps the selection.
                if (drafts && index >= 0 && index < drafts->files().size())
                    drafts->toggleSelected(drafts->files().at(index).path);
            });
            return cell;
        },
        [](QWidget *w, int, int index, int) { static_cast<UploadingFileCell *>(w)->setIndex(index); }, this);
    m_grid->setObjectName(QStringLiteral("uploadingGrid"));
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setMetricsFor([](int width) {
        VirtualGrid::Metrics m;
        m.columns = kColumns;
        // Shares out the width left by the side padding of 20 each and the gaps between columns.
        // With four columns, a width of 800 would give (800 - 40 - 30) / 4 = 182. Cells stay at
        // least 40 wide, even if the row then no longer fits.
        const int side = std::max(40, (width - 2 * 20 - (kColumns - 1) * kGap) / kColumns);
        m.cell = QSize(side, side);
        m.hSpacing = kGap;
        m.vSpacing = kGap;
        m.padding = QMargins(20, 20, 20, 20);
        return m;
    });
    row->addWidget(m_grid, 1);
    row->addWidget(buildSide(this));

    if (m_controller) {
        connect(m_controller, &Controller::changed, this, &UploadingDialog::rebuild);
        // Lengths concern the cells alone, so this binds them again without a whole rebuild().
        connect(m_controller, &PhotoUploadController::lengthsKnown, m_grid, &VirtualGrid::rebind);
        // The photos are with the queue now and the dialog has done its work. If it is already off
        // the screen there is no route of its own to pop.
        connect(m_controller, &PhotoUploadController::handedOver, this, [this] {
            if (Controller::isShown(this))
                Navigator::of(this)->popRouteOf(this);
        });
    }
    // Fills the widgets for the first time, without waiting for a change. It must come after
    // buildSide(), because rebuild() uses the labels and boxes made there.
    rebuild();
}

UploadingDialog::~UploadingDialog()
{
    release();
}

RouteHandle UploadingDialog::open(QWidget *context, const UploadKind &kind, UploadTarget target,
                                  const QStringList &files)
{
    Navigator *nav = Navigator::of(context);
    if (!nav)
        return {};
    auto *dialog = new UploadingDialog(kind, std::move(target), files);
    // The size is fixed once, at opening: the maximum, or 40 less than the navigator where that is
    // smaller. A navigator 900 wide allows at most 860.
    dialog->setFixedSize(std::min(kMaxWidth, nav->width() - 40), std::min(kMaxHeight, nav->height() - 40));
    DialogOptions options;
    // Escape would close the dialog past the question that requestClose() asks.
    options.escapeCloses = false;
    options.barrier = QColor(0, 0, 0, 0xCC);
    return nav->showDialog(dialog, options);
}

// Runs from both hideEvent() and the destructor; the second call finds m_unregister empty and does
// nothing.
void UploadingDialog::release()
{
    if (m_unregister) {
        const std::function<void()> unregister = std::move(m_unregister);
        // A moved-from std::function may still hold something, so it is cleared by hand. This
        // happens before the call, so that a release() set off by the unregistering does not run
        // it twice.
        m_unregister = nullptr;
        unregister();
    }
}

// A spontaneous hide comes from the window system, for example when the window is minimised. The
// dialog will be back, so the controller and the choices made in it are kept.
void UploadingDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Taken off the screen: the next dialog starts from the defaults and the stored values.
    if (!event->spontaneous() && !Controller::isShown(this))
        release();
}

QWidget *UploadingDialog::buildSide(QWidget *parent)
{
    auto *side = new QWidget(parent);
    side->setObjectName(QStringLiteral("uploadingSide"));
    side->setFixedWidth(kSideWidth);
    side->setAttribute(Qt::WA_StyledBackground);
    // The right corners have the same radius of 8 as the background in paintEvent(); square ones
    // would cover the dialog's rounding.
    side->setStyleSheet(QStringLiteral("QWidget#uploadingSide { background: %1; border-top-right-radius: 8px; "
                                       "border-bottom-right-radius: 8px; }")
                            .arg(Theme::css(Theme::paneBg)));
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(20, 12, 12, 20);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    // The other kinds have no batch editing and get no button, which is why rebuild() tests
    // m_batch before using it.
    if (m_kind.type == UploadItem::Draft) {
        m_batch = new TextButton(QStringLiteral("批量编辑"), TextButton::Tone::Plain, side);
        m_batch->setObjectName(QStringLiteral("batchEditButton"));
        connect(m_batch, &QAbstractButton::clicked, this, [this] {
            if (auto *drafts = qobject_cast<PhotoDraftUploadController *>(m_controller.data()))
                drafts->setBatchEdit(true);
        });
        top->addWidget(m_batch);
    }
    top->addStretch(1);
    auto *close = new IconButton(KitIcon::fromFont(IconNames::guanbi_windowsbeifen), 16, side);
    close->setObjectName(QStringLiteral("uploadingClose"));
    close->setFixedSize(32, 32);
    connect(close, &QAbstractButton::clicked, this, &UploadingDialog::requestClose);
    m_close = close;
    top->addWidget(close);
    column->addLayout(top);

    m_stack = new StackPicture(side);
    column->addWidget(m_stack, 0, Qt::AlignHCenter);
    column->addSpacing(6);

    // Adds a line with a title on the left and a value on the right. The value label is returned
    // and the title label handed out through the reference, since the second line's title changes
    // in batch editing.
    const auto contentItem = [side, column](const QString &title, QLabel *&titleLabel) {
        auto *line = new QHBoxLayout;
        titleLabel = Theme::label(title, {.color = Theme::textSecondary}, side);
        line->addWidget(titleLabel);
        line->addStretch(1);
        QLabel *value = Theme::label(QString(), {.weight = QFont::Medium}, side);
        line->addWidget(value);
        column->addLayout(line);
        return value;
    };
    QLabel *countTitle = nullptr;
    m_count = contentItem(QStringLiteral("照片数"), countTitle);
    m_count->setObjectName(QStringLiteral("photoCount"));
    m_second = contentItem(QStringLiteral("状态"), m_secondTitle);
    m_second->setObjectName(QStringLiteral("secondValue"));

    auto *divider = new QWidget(side);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::divider)));
    column->addSpacing(4);
    column->addWidget(divider);
    column->addSpacing(4);
    column->addWidget(buildSettings(side));
    column->addStretch(1);

    m_upload = new FilledButton(QStringLiteral("立即上传"), side);
    m_upload->setObjectName(QStringLiteral("uploadNowButton"));
    m_upload->setFixedHeight(40);
    connect(m_upload, &QPushButton::clicked, this, &UploadingDialog::requestUpload);
    column->addWidget(m_upload);

    // Takes the place of the upload button during batch editing; rebuild() shows one or the other.
    m_batchActions = new QWidget(side);
    auto *actions = new QHBoxLayout(m_batchActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    m_cancelBatch = new PlainButton(QStringLiteral("取消"), m_batchActions);
    m_cancelBatch->setFixedHeight(40);
    connect(m_cancelBatch, &QPushButton::clicked, this, [this] {
        if (auto *drafts = qobject_cast<PhotoDraftUploadController *>(m_controller.data()))
            drafts->setBatchEdit(false);
    });
    m_removeSelected = new FilledButton(QStringLiteral("移除"), m_batchActions);
    m_removeSelected->setFixedHeight(40);
    connect(m_removeSelected, &QPushButton::clicked, this, &UploadingDialog::requestRemoveSelected);
    actions->addWidget(m_cancelBatch, 1);
    actions->addWidget(m_removeSelected, 1);
    m_batchActions->hide();
    column->addWidget(m_batchActions);
    return side;
}

QWidget *UploadingDialog::buildSettings(QWidget *parent)
{
    auto *box = new QWidget(parent);
    m_sizeSection = nullptr;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The labels are made on `box`, but adding the line to a layout moves them to that layout's
    // widget. The size title thus ends up in m_sizeSection and is hidden along with it.
    const auto title = [box](const QString &s, const QString &tip, QVBoxLayout *into) {
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(Theme::label(s, {.weight = QFont::Medium}, box));
        line->addWidget(ToolWidgets::hintIcon({tip}, box));
        line->addStretch(1);
        into->addLayout(line);
    };

    title(QStringLiteral("照片质量"), m_kind.qualityTip, column);
    auto *quality = new ToolWidgets::ToolComboBox(box);
    quality->setObjectName(QStringLiteral("qualityBox"));
    quality->setFixedHeight(32);
    for (const auto &[label, value] : m_kind.qualityList)
        quality->addItem(label, value);
    // activated comes only from the user's own choice, so an index set by rebuild() does not
    // return here as a new quality.
    connect(quality, &QComboBox::activated, this, [this, quality](int index) {
        if (m_controller)
            m_controller->setQuality(quality->itemData(index).toInt());
    });
    m_quality = quality;
    column->addWidget(quality);
    m_limitNote =
        Theme::label(QStringLiteral("*单张照片超20M将无法上传原图"), {.px = 12, .color = Theme::textMuted}, box);
    m_limitNote->setObjectName(QStringLiteral("limitNote"));
    m_limitNote->hide();
    column->addWidget(m_limitNote);
    column->addSpacing(8);

    m_sizeSection = new QWidget(box);
    auto *size = new QVBoxLayout(m_sizeSection);
    size->setContentsMargins(0, 0, 0, 0);
    size->setSpacing(10);
    title(QStringLiteral("照片尺寸"), m_kind.sizeTip, size);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(10);
    auto *sliderColumn = new QVBoxLayout;
    sliderColumn->setSpacing(2);
    m_sizeLabel = Theme::label(QString(), {.px = 12, .color = Theme::textSecondary}, m_sizeSection);
    m_sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    sliderColumn->addWidget(m_sizeLabel);
    m_slider = new Slider(m_sizeSection);
    m_slider->setObjectName(QStringLiteral("sizeSlider"));
    // Continuous: a hundredth of a megapixel per step; the size is cut to whole megapixels.
    m_slider->setRange(m_kind.minSize * 100, m_kind.maxSize * 100);
    // Connected after setRange(), which can lift the slider's value to the minimum; connected
    // earlier, that would overwrite the controller's size. A value of 1234 is passed on as 12.34
    // megapixels.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        if (!m_controller)
            return;
        m_controller->setSize(v / 100.0);
        // During a drag the size changes with each step but is stored only once, on release. Steps
        // by key or wheel have no release, so they are stored at once.
        if (!m_slider->isSliderDown())
            m_controller->storeSize();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (m_controller)
            m_controller->storeSize();
    });
    sliderColumn->addWidget(m_slider);
    sizeRow->addLayout(sliderColumn, 1);
    m_sizeBox = new PhotoSizeBox(PhotoSizeBox::fromMegapixels(m_kind.minSize),
                                 PhotoSizeBox::fromMegapixels(m_kind.maxSize), m_sizeSection);
    m_sizeBox->setObjectName(QStringLiteral("sizeBox"));
    m_sizeBox->setFixedWidth(118);
    m_sizeBox->setOnChanged([this](int units) {
        if (m_controller)
            m_controller->setSizeFromBox(units);
    });
    sizeRow->addWidget(m_sizeBox, 0, Qt::AlignBottom);
    size->addLayout(sizeRow);
    size->addWidget(Theme::label(m_kind.sizeHint, {.px = 12, .color = Theme::textMuted}, m_sizeSection));
    column->addWidget(m_sizeSection);
    return box;
}

void UploadingDialog::rebuild()
{
    if (!m_controller)
        return;
    const PhotoUploadController &c = *m_controller;
    auto *drafts = qobject_cast<PhotoDraftUploadController *>(m_controller.data());
    const bool batch = drafts && drafts->isBatchEdit();

    // The revision catches a change that leaves the count the same, such as one file replaced by
    // another. When the list is unchanged, the cells are only bound again to show their new state.
    if (c.filesRevision() != m_shownRevision || m_grid->itemCount() != c.files().size()) {
        m_shownRevision = c.filesRevision();
        m_grid->setSections({int(c.files().size())});
    } else {
        m_grid->rebind();
    }
    // The picture shows the first file, or in batch editing the first selected one. value(0) gives
    // an empty path when nothing is selected, where first() must not be called.
    QString stacked = c.files().isEmpty() ? QString() : c.files().first().path;
    if (batch)
        stacked = drafts->selectedFiles().value(0);
    m_stack->setPath(stacked);

    m_count->setText(QString::number(c.files().size()));
    m_secondTitle->setText(batch ? QStringLiteral("已选择") : QStringLiteral("状态"));
    m_second->setText(batch ? QString::number(drafts->selectedFiles().size()) : QStringLiteral("等待上传"));
    if (m_batch)
        m_batch->setVisible(!batch);
    m_upload->setVisible(!batch);
    m_batchActions->setVisible(batch);

    {
        // Blocked so that showing the controller's quality does not look like a change of it. A
        // quality that is not in the kind's list gives -1, which leaves the box without a choice.
        const QSignalBlocker block(m_quality);
        const int at = m_quality->findData(c.quality());
        m_quality->setCurrentIndex(at);
    }
    // From 100 up the photo goes out as the original, so a size has no meaning: its section gives
    // way to the note on the limit.
    const bool original = c.quality() >= 100;
    m_limitNote->setVisible(original);
    m_sizeSection->setVisible(!original);
    // The handle is left alone while the user holds it. At 1234 the size is cut to 12, and setting
    // the slider from it would pull the handle back to 1200.
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(c.size() * 100);
    }
    // One megapixel is 100万 pixels, so a size of 12 reads 1200万像素.
    m_sizeLabel->setText(QString::number(c.size() * 100) + QStringLiteral("万像素"));
    m_sizeBox->setValue(PhotoSizeBox::fromMegapixels(c.size()));
}

// With no photos left there is nothing to lose, and the dialog closes without asking.
void UploadingDialog::requestClose()
{
    if (!m_controller || m_controller->files().isEmpty()) {
        Navigator::of(this)->popRouteOf(this);
        return;
    }
    QPointer<UploadingDialog> self(this);
    ViewUtil::showConfirmDialog(this,
                                [self] {
                                    // The dialog may have closed by itself while the question was
                                    // open, for instance after handedOver.
                                    if (self && Controller::isShown(self))
                                        Navigator::of(self)->popRouteOf(self);
                                },
                                QStringLiteral("确定关闭吗？"),
                                {.content = QStringLiteral("关闭后当前照片将不再上传")});
}

void UploadingDialog::requestUpload()
{
    if (!m_controller)
        return;
    auto *finals = qobject_cast<PhotoFinalUploadController *>(m_controller.data());
    // Only finals sent as originals have a limit to check. All other uploads start at once.
    if (!finals || !finals->isOriginal()) {
        m_controller->upload();
        return;
    }
    // The list decides, not the count: the count reads the sizes one by one
    // and may not have ended when the button is pressed. Files over the
    // limit are listed in the over-limit dialog first.
    QPointer<UploadingDialog> self(this);
    QCoro::connect(finals->getOverList(), this, [self](const QList<UploadFile> &over) {
        // The list arrives later, so all that was true at the click is checked again: the dialog
        // exists, is on the screen and has its controller.
        if (!self || !Controller::isShown(self) || !self->m_controller)
            return;
        if (over.isEmpty()) {
            self->m_controller->upload();
            return;
        }
        // Cast again from the present controller; the pointer from the click is not carried across
        // the wait.
        auto *finals = qobject_cast<PhotoFinalUploadController *>(self->m_controller.data());
        OverLimitDialog::open(self, finals, over);
    });
}

// The question is asked about a path, not an index, since indexes shift when files are removed.
// The callback holds the controller alone and does not need the dialog.
void UploadingDialog::requestRemove(int index)
{
    if (!m_controller || index < 0 || index >= m_controller->files().size())
        return;
    const QString path = m_controller->files().at(index).path;
    QPointer<PhotoUploadController> controller = m_controller;
    ViewUtil::showConfirmDialog(this,
                                [controller, path] {
                                    if (!controller)
                                        return;
                                    // The grid may have changed while the question was open: remove that file.
                                    for (int i = 0; i < controller->files().size(); ++i) {
                                        if (controller->files().at(i).path == path) {
                                            controller->deleteAt(i);
                                            // Deleting changes the list being walked, so the loop
                                            // ends here. Of two entries with the same path, only
                                            // the first goes.
                                            return;
                                        }
                                    }
                                },
                                QStringLiteral("确定移除这张照片吗？"),
                                {.content = QStringLiteral("移除后，该照片不会上传")});
}

void UploadingDialog::requestRemoveSelected()
{
    auto *drafts = qobject_cast<PhotoDraftUploadController *>(m_controller.data());
    if (!drafts)
        return;
    // An empty selection gets a notice in place of a question that would remove nothing.
    if (drafts->selectedFiles().isEmpty()) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("未选择要移除的照片")});
        return;
    }
    // Only the controller is captured, not the selected files, so the selection is the one it
    // holds when the user confirms.
    QPointer<PhotoDraftUploadController> controller = drafts;
    ViewUtil::showConfirmDialog(
        this,
        [controller] {
            if (controller)
                controller->deleteSelected();
        },
        QStringLiteral("确定移除已选择的照片吗？"));
}

// Paints the rounded background itself; the area outside the corners stays unpainted and shows
// what lies behind the dialog.
void UploadingDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::windowBg);
    p.drawRoundedRect(rect(), 8, 8);
}
