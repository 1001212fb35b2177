/*
 * Takes in photos for the watermark tool from a folder dialog, a file dialog or a drop. A click on
 * the box opens the menu whose entries start the two dialogs, and all three ways end in
 * addChosen(), which gathers the photos in the background and hands them to the controller or
 * shows a notice. The steps are coroutines, so the widget or the controller may be destroyed while
 * one waits; guarded pointers are checked after each wait.
 */
#include "page/widget/tools/watermark_add_area.h"

#include "controller/tools/watermark_tool_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "platform/dropped_files.h"
#include "platform/file_dialogs.h"
#include "widget/theme.h"

#include <QCoroFuture>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kPlusPx = 56;

// Built outside the coroutines: g++ 12 cannot put QStringLiteral's array into a coroutine frame.
ViewUtil::InfoBarOptions noPhotosNotice(const QString &refusal)
{
    // An empty `refusal` means that no particular reason was given, so the general text is shown.
    return {.title = refusal.isEmpty() ? QStringLiteral("未找到任何相应的图片文件") : refusal,
            .severity = ViewUtil::Severity::Warning};
}

} // namespace

AddPhotoBox::AddPhotoBox(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("addPhotoBox"));
    setAccessibleName(QStringLiteral("点击导入需加水印的照片（JPG，PNG）")); // the words under the box
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void AddPhotoBox::mousePressEvent(QMouseEvent *event)
{
    // Kept before the base class handles the press, because `clicked` comes only on release and
    // the menu then opens at this point.
    m_press = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void AddPhotoBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(underMouse() ? Theme::surfaceRaised.lighter(120) : Theme::surfaceRaised);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    const QPointF c = QRectF(rect()).center();
    p.setPen(QPen(Theme::accent, 4, Qt::SolidLine, Qt::RoundCap));
    // Each arm reaches 28 px from the centre, so in the 220 px box the plus runs from 82 to 138,
    // and the round caps add 2 px at each end.
    p.drawLine(c - QPointF(kPlusPx / 2.0, 0), c + QPointF(kPlusPx / 2.0, 0));
    p.drawLine(c - QPointF(0, kPlusPx / 2.0), c + QPointF(0, kPlusPx / 2.0));
}

WatermarkAddArea::WatermarkAddArea(WatermarkToolController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_box(new AddPhotoBox)
    , m_menu(new MenuFlyout(this))
{
    setObjectName(QStringLiteral("watermarkAddArea"));
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(m_box, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    QLabel *hint =
        Theme::label(QStringLiteral("点击导入需加水印的照片（JPG，PNG）"), {.px = 13, .color = Theme::textMuted});
    hint->setObjectName(QStringLiteral("addHint"));
    column->addWidget(hint, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_menu->setBarrierColor(Flyout::kMenuBarrier);
    m_menu->addItem(
        QStringLiteral("选择文件夹"), [this] { chooseFolder(); }, KitIcon::fromFont(IconNames::wenjianj));
    m_menu->addItem(
        QStringLiteral("选择文件"), [this] { chooseFiles(); }, KitIcon::fromFont(IconNames::zhaopian));
    // The stored press is in the box's own coordinates, so the box is passed along with it.
    connect(m_box, &QAbstractButton::clicked, this, [this] { m_menu->showAtPoint(m_box, m_box->lastPress()); });
}

WatermarkAddArea::~WatermarkAddArea() = default;

// The pointers and the paths are taken by value, so they live in the coroutine's frame and stay
// valid after the caller has returned.
QCoro::Task<> addChosen(QPointer<WatermarkToolController> controller, QPointer<QWidget> view, QStringList paths,
                        GivenPhotos given)
{
    // Chosen files have their own gathering; a folder and a drop share the other one.
    QFuture<ChosenPhotos> gathering = given == GivenPhotos::Files ? WatermarkToolController::gatherFiles(paths)
                                                                  : WatermarkToolController::gatherPhotos(paths);
    const ChosenPhotos chosen = co_await gathering;
    // Only the controller is needed from here on: if the view has gone meanwhile, the photos found
    // are still added.
    if (!controller)
        co_return;
    // With no photos and an empty refusal, a folder or chosen files bring up the general notice
    // while a drop stays silent; a refusal is shown for all three.
    if (!chosen.photos.isEmpty()) {
        controller->addListed(chosen.photos);
    } else if (view && Controller::isShown(view) && (given != GivenPhotos::Drop || !chosen.refusal.isEmpty())) {
        ViewUtil::showInfoBar(view, noPhotosNotice(chosen.refusal));
    }
}

QCoro::Task<> WatermarkAddArea::chooseFolder()
{
    // Both are copied before the wait, since `this` may be gone when the dialog closes and its
    // members could not be read then.
    QPointer<WatermarkAddArea> self(this);
    QPointer<WatermarkToolController> controller = m_controller;
    const std::optional<QString> folder = co_await FileDialogs::pickFolder(this);
    if (!self || !folder)
        co_return;
    QStringList paths;
    paths << *folder;
    co_await addChosen(controller, self.data(), paths, GivenPhotos::Folder);
}

QCoro::Task<> WatermarkAddArea::chooseFiles()
{
    QPointer<WatermarkAddArea> self(this);
    QPointer<WatermarkToolController> controller = m_controller;
    const QStringList files = co_await FileDialogs::openFiles(FileFilter::images(), this);
    // An empty list ends here, so it brings up no notice.
    if (self && controller && !files.isEmpty())
        co_await addChosen(controller, self.data(), files, GivenPhotos::Files);
}

void WatermarkAddArea::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends the moves and the drop only to a widget that accepted the enter event, so this is
    // where the data is checked for local paths.
    if (m_controller && m_controller->isEditable() && DroppedFiles::hasLocalPaths(event->mimeData()))
        event->acceptProposedAction();
}

void WatermarkAddArea::dragMoveEvent(QDragMoveEvent *event)
{
    // Asked again on each move, because the tool may start or stop being editable during the drag.
    if (m_controller && m_controller->isEditable())
        event->acceptProposedAction();
}

void WatermarkAddArea::dropEvent(QDropEvent *event)
{
    if (!m_controller || !m_controller->isEditable())
        return; // a drop while the tool works is ignored
    event->acceptProposedAction();
    // The paths are read out now, as the event's data need not outlive this handler. The returned
    // task is not awaited; QCoro starts it at once and it runs on by itself.
    addDropped(DroppedFiles::localPaths(event->mimeData()));
}

QCoro::Task<> WatermarkAddArea::addDropped(QStringList paths)
{
    // A drop that gives no photo says nothing.
    co_await addChosen(m_controller, this, std::move(paths), GivenPhotos::Drop);
}
