/*
 * Paints one cell of the upload grid and turns pointer input into signals that carry the cell's
 * index; it changes neither the file list nor the selection itself. setIndex() ties the cell to a
 * file and starts the decoding, whose end comes back as a signal: ready repaints, failed raises a
 * child widget with the name over the painted square. Batch mode, selection, size and the
 * over-limit mark are asked of the controller at each paint, so a change there shows only after a
 * repaint. The controller is held weakly, and the cell falls back to empty values once it is gone.
 */
#include "page/widget/upload/uploading_file_cell.h"

#include "controller/upload/photo_final_upload_controller.h"
#include "controller/upload/photo_upload_controller.h"
#include "page/widget/custom/buttons.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Alpha 0x99 is 153 of 255, so the layer under the pointer darkens the picture by 60 percent.
const QColor kLayer{0, 0, 0, 0x99};
const QColor kOverLimit{0xFF, 0x8A, 0x00};
constexpr int kUnreadableMargin = 8;

} // namespace

UploadingFileCell::UploadingFileCell(PhotoUploadController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("uploadingFileCell"));
    setMouseTracking(true);
    m_remove = new PlainButton(controller ? controller->kind().removeText : QStringLiteral("移除"), this);
    m_remove->setObjectName(QStringLiteral("cellRemoveButton"));
    m_remove->setFixedSize(64, 26);
    m_remove->hide();
    // m_index is read at the click, not at the connection, so a cell that was given another index
    // reports the current one.
    connect(m_remove, &QPushButton::clicked, this, [this] { Q_EMIT removeRequested(m_index); });
    connect(&m_picture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));

    m_unreadable = new QWidget(this);
    m_unreadable->setObjectName(QStringLiteral("cellUnreadable"));
    auto *column = new QVBoxLayout(m_unreadable);
    column->setContentsMargins(kUnreadableMargin, 0, kUnreadableMargin, 0);
    column->setSpacing(4);
    column->addStretch(1);
    m_unreadableName = Theme::label(QString(), {.px = 12, .align = Qt::AlignCenter}, m_unreadable);
    column->addWidget(m_unreadableName);
    column->addWidget(Theme::label(QStringLiteral("无法识别的图片"),
                                   {.px = 12, .color = Theme::textSecondary, .align = Qt::AlignCenter}, m_unreadable));
    column->addStretch(1);
    m_unreadable->setAttribute(Qt::WA_TransparentForMouseEvents); // the remove button and a batch's tap go through
    m_unreadable->hide();
    // m_unreadable was created after the button and would lie above it; raising keeps the button
    // visible on an unreadable file.
    m_remove->raise();
    connect(&m_picture, &RemotePicture::failed, this, &UploadingFileCell::showUnreadable);
}

void UploadingFileCell::showUnreadable()
{
    const QString name = m_controller ? m_controller->files().value(m_index).name : QString();
    // A cell 180 wide leaves 164 for the name; one narrower than 16 would give a negative room,
    // hence the clamp to 0 below.
    const int room = width() - 2 * kUnreadableMargin;
    m_unreadableName->setText(m_unreadableName->fontMetrics().elidedText(name, Qt::ElideMiddle, std::max(room, 0)));
    m_unreadableName->setToolTip(name);
    m_unreadable->setGeometry(rect());
    m_unreadable->show();
    update();
}

// The cast gives null for a controller of another kind and for one already destroyed, so both
// count as not editing.
bool UploadingFileCell::batchEditing() const
{
    const auto *drafts = qobject_cast<const PhotoDraftUploadController *>(m_controller.data());
    return drafts && drafts->isBatchEdit();
}

bool UploadingFileCell::marksOverLimit() const
{
    const auto *finals = qobject_cast<const PhotoFinalUploadController *>(m_controller.data());
    return finals && finals->marksOverLimit(m_path);
}

void UploadingFileCell::setIndex(int index)
{
    m_index = index;
    const QString path = m_controller ? m_controller->files().value(index).path : QString();
    // The path decides, not the index: when the first of A, B, C is removed, cell 0 now stands for
    // B and must load, while a call with an unchanged path keeps the decoded picture or the
    // failure mark.
    if (path != m_path) {
        m_path = path;
        // The old mark and picture go before load(), which returns early on an empty path;
        // otherwise the previous file would stay on view.
        m_unreadable->hide();
        m_picture.clear();
        load();
    }
    // Batch editing may have been switched while the pointer rested here, with no enter event to
    // update the button.
    m_remove->setVisible(m_hovered && !batchEditing());
    update();
}

void UploadingFileCell::load()
{
    if (m_path.isEmpty() || !m_controller)
        return;
    // Decoded off the UI loop at the grid's width, kept in the shared cache.
    m_picture.setFile(m_path, QSize(m_controller->kind().thumbWidth, 0));
}

void UploadingFileCell::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    m_remove->setVisible(!batchEditing());
    update();
}

void UploadingFileCell::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    m_remove->hide();
    update();
}

void UploadingFileCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged out of the cell and released there toggles nothing.
    if (event->button() == Qt::LeftButton && batchEditing() && rect().contains(event->position().toPoint()))
        Q_EMIT toggleRequested(m_index);
    QWidget::mouseReleaseEvent(event);
}

void UploadingFileCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButton();
    if (isUnreadable())
        showUnreadable(); // the name cut anew for the width
}

void UploadingFileCell::placeButton()
{
    // Centred, 12 above the bottom edge: in a 180 by 180 cell the 64 by 26 button lands at x 58, y
    // 142.
    m_remove->move((width() - m_remove->width()) / 2, height() - m_remove->height() - 12);
}

void UploadingFileCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    p.setClipPath(clip);
    p.fillRect(box, Theme::surface);
    if (const QImage &picture = m_picture.image(); !picture.isNull()) {
        // Cropped to fill the square.
        const QSizeF s = picture.size();
        // The larger ratio fills both directions. A 300 by 200 picture in a 180 square gets
        // max(0.6, 0.9) = 0.9, is drawn 270 by 180 from x -45, and the clip cuts 45 off each side.
        const qreal scale = std::max(box.width() / s.width(), box.height() / s.height());
        const QSizeF shown = s * scale;
        const QRectF target((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2, shown.width(),
                            shown.height());
        p.drawImage(target, picture);
    }
    const bool batch = batchEditing();
    if (m_hovered) {
        p.fillRect(box, kLayer);
        // An unreadable file already shows its name in the child widget, so it is not painted a
        // second time here.
        if (!batch && m_controller && !isUnreadable()) {
            p.setPen(Theme::textPrimary);
            p.setFont(Theme::font(12));
            const QRectF nameBox = box.adjusted(10, 10, -10, -box.height() / 2);
            const QString name = m_controller->files().value(m_index).name;
            // At most two lines, cut with an ellipsis.
            const QFontMetrics fm(p.font());
            QString first = name;
            QString second;
            const int w = int(nameBox.width());
            if (fm.horizontalAdvance(name) > w) {
                // The first line takes at least one character, however narrow the cell, then grows
                // while the next one still fits. If 13 of 20 characters fit, cut ends at 13 and
                // the other 7 go to the second line.
                int cut = 1;
                while (cut < name.size() && fm.horizontalAdvance(name.left(cut + 1)) <= w)
                    ++cut;
                first = name.left(cut);
                second = fm.elidedText(name.mid(cut), Qt::ElideRight, w);
            }
            p.drawText(QRectF(nameBox.left(), nameBox.top(), w, fm.height()), Qt::AlignLeft | Qt::AlignTop, first);
            if (!second.isEmpty())
                p.drawText(QRectF(nameBox.left(), nameBox.top() + fm.height(), w, fm.height()),
                           Qt::AlignLeft | Qt::AlignTop, second);
            const std::optional<qint64> length = m_controller->lengthOf(m_path);
            // With no length, or a negative one, the size is left out; otherwise it sits on the
            // third line even when the name needs only one.
            if (length && *length >= 0) {
                p.setPen(Theme::textSecondary);
                p.drawText(QRectF(nameBox.left(), nameBox.top() + 2 * fm.height() + 4, w, fm.height()),
                           Qt::AlignLeft | Qt::AlignTop, CommonUtil::getFileSize(*length));
            }
        }
    }
    // What follows is painted over the hover layer, so the badge and the mark are not dimmed under
    // the pointer.
    p.setClipping(false);
    if (marksOverLimit()) {
        const QString text = QStringLiteral("超过20M");
        p.setFont(Theme::font(11, QFont::Medium));
        // 6 of padding on each side; the badge grows leftwards from 6 inside the right edge.
        const int w = p.fontMetrics().horizontalAdvance(text) + 12;
        const QRectF badge(box.width() - w - 6, 6, w, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(kOverLimit);
        p.drawRoundedRect(badge, 9, 9);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }
    if (batch) {
        const auto *drafts = qobject_cast<const PhotoDraftUploadController *>(m_controller.data());
        // Selection is kept by path, so it does not depend on the cell's index.
        const bool selected = drafts && drafts->isSelected(m_path);
        const QRectF mark(box.width() - 28, 8, 20, 20);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::accent);
            p.drawEllipse(mark);
            p.setPen(QPen(Theme::onAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath check;
            // In a cell 180 wide the mark spans x 152 to 172 and y 8 to 28, and the tick runs
            // (157, 18), (161, 22), (167, 14).
            check.moveTo(mark.left() + 5, mark.center().y());
            check.lineTo(mark.left() + 9, mark.bottom() - 6);
            check.lineTo(mark.right() - 5, mark.top() + 6);
            p.setBrush(Qt::NoBrush);
            p.drawPath(check);
        } else {
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(QColor(0, 0, 0, 0x40));
            // The inset of 1 keeps the outer half of the 1.5 pen, 0.75, inside the mark's square.
            p.drawEllipse(mark.adjusted(1, 1, -1, -1));
        }
    }
}
