/*
 * Shows the photos a client has picked, on top of a frame class that supplies the grid and the
 * main area, and adds a notice, tag chips and two floating buttons. The buttons are built before
 * finishBuildWith() because refreshHeader() uses them without a null test; it needs the widgets
 * from buildHeader() as well. refreshHeader() takes the photos and tags from this pane's
 * controller and the submission state from the project's detail controller. Both tools pass
 * through handOverAllowed() before they do anything.
 */
#include "page/pane/project/selected_pane.h"

#include "controller/project/photo/selected_controller.h"
#include "controller/project/project_detail_controller.h"
#include "iconfont/icon_art.h"
#include "iconfont/icon_font.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/tools/filter_tool_dialog.h"
#include "platform/file_dialogs.h"
#include "widget/theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// %1 is the chip's background, filled in by refreshHeader(): tinted for the current tag,
// transparent for the others.
const QString kChipStyle = QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: "
                                          "4px; padding: 4px 10px; font-size: 13px; }"
                                          "QPushButton:hover { background: rgba(255,255,255,0.06); }");
} // namespace

SelectedPane::SelectedPane(qint64 projectId, ProjectDetailController *detail, QWidget *parent)
    : PhotoPaneFrame(projectId, detail, PhotoCardStyle::Draft, parent)
{
    // The options are read, changed and set back, so the fields not named here keep the values the
    // frame gave them.
    auto options = grid()->options();
    options.leadingTile = false;
    // The 100 px at the bottom let the last row scroll clear of the floating tools, which take 60
    // px of height plus a 24 px margin, 84 in all.
    options.insets = {25, 25, 25, 100};
    options.vSpacing = 20;
    grid()->setOptions(options);

    // A child of the main area but in no layout, so it floats over the content and placeTools()
    // has to position it.
    m_tools = new QWidget(mainArea());
    m_tools->setObjectName(QStringLiteral("pickTools"));
    m_tools->setFixedSize(300, 60);
    auto *row = new QHBoxLayout(m_tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_export = new QPushButton(QStringLiteral("导出TXT"), m_tools);
    m_export->setToolTip(QStringLiteral("导出已选片的文件名"));
    m_export->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                       " font-size: 14px; } QPushButton:hover { background: %2; }")
            .arg(Theme::css(Theme::surfaceRaised), Theme::css(QColor(0x38, 0x38, 0x3D))));
    m_split = new QPushButton(QStringLiteral(" 快速分片"), m_tools);
    // Rendered for the device pixel ratio at the time the pane is built.
    m_split->setIcon(
        QIcon(iconfont::pixmap(IconNames::lightningbshandian, 18, QStringLiteral("#101012"), devicePixelRatioF())));
    m_split->setIconSize({18, 18});
    m_split->setToolTip(QStringLiteral("批量提取本地的同名JPEG/RAW文件"));
    m_split->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                          " font-size: 14px; font-weight: 600; }")
                               .arg(Theme::css(Theme::accent), Theme::css(Theme::onAccent)));
    for (QPushButton *b : {m_export, m_split}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(44);
    }
    // Of the 300 px, 10 go to the gap and the rest is shared one to two, about 97 px and 193 px.
    row->addWidget(m_export, 1);
    row->addWidget(m_split, 2);
    connect(m_export, &QPushButton::clicked, this, &SelectedPane::exportTxt);
    connect(m_split, &QPushButton::clicked, this, &SelectedPane::showFilterDialog);
    finishBuildWith<SelectedController>();
    // Qt stacks later siblings on top, so anything finishBuildWith() adds to the main area would
    // cover the tools without this.
    m_tools->raise();
}

// Null when the frame has no controller or one of another type, so callers test the result.
SelectedController *SelectedPane::controller() const
{
    return qobject_cast<SelectedController *>(paneController());
}

QWidget *SelectedPane::buildHeader()
{
    auto *header = new QWidget(this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(25, 12, 25, 0);
    column->setSpacing(12);
    m_notice = Theme::label(QString(), {.px = 13, .color = Theme::textSecondary}, header);
    m_notice->setObjectName(QStringLiteral("pickNotice"));
    m_notice->setStyleSheet(QStringLiteral("background: rgba(0,230,75,0.10); border-radius: 4px; padding: 8px 12px;"));
    column->addWidget(m_notice);
    m_tagRow = new QWidget(header);
    // The layout installs itself on m_tagRow, and refreshHeader() reaches it again through
    // m_tagRow->layout().
    new FlowLayout(m_tagRow, 20, 8);
    column->addWidget(m_tagRow);
    return header;
}

void SelectedPane::refreshHeader()
{
    const SelectedController *c = controller();
    if (!c)
        return;
    const ProjectDetailController *d = detail();
    // A missing detail controller counts as not submitted, so the notice stays up and the tools
    // stay dimmed.
    const bool submitted = d && d->project().status >= 3;
    m_notice->setVisible(!submitted);
    m_notice->setText(QStringLiteral("ⓘ  客户当前已选") + QString::number(c->photoList().size()) +
                      QStringLiteral("张照片，等待客户确认提交"));
    // Only the look changes. The buttons remain enabled, so a click on a dimmed one still reaches
    // handOverAllowed(), which can say what stands in the way.
    for (QPushButton *b : {m_export, m_split}) {
        // The effect is made on the first pass and reused after that; the button owns it.
        auto *dim = qobject_cast<QGraphicsOpacityEffect *>(b->graphicsEffect());
        if (!dim) {
            dim = new QGraphicsOpacityEffect(b);
            b->setGraphicsEffect(dim);
        }
        dim->setOpacity(submitted ? 1.0 : 0.4);
    }
    m_tools->setVisible(!c->isLoading());
    placeTools();

    m_tagRow->setVisible(!c->tagList().isEmpty());
    // The key sums up everything the chips display, so they are rebuilt only when it changes. With
    // tag a chosen, 12 photos, and tags a and b counting 5 and 7, it is "=a12|a:5|b:7"; with no
    // tag chosen it starts with "*".
    QString key = c->currentTag() ? QStringLiteral("=") + *c->currentTag() : QStringLiteral("*");
    key += QString::number(c->photoList().size());
    for (const auto &t : c->tagList())
        key += QLatin1Char('|') + t.name + QLatin1Char(':') + QString::number(t.count);
    if (key == m_chipsKey)
        return;
    m_chipsKey = key;
    qDeleteAll(m_chips);
    m_chips.clear();
    // The chips' click handlers capture this guarded pointer, because the controller may be gone
    // by the time one is clicked.
    QPointer<SelectedController> ctl = controller();
    const auto addChip = [this, ctl](const QString &text, std::optional<QString> tag, bool current) {
        auto *chip = new QPushButton(text, m_tagRow);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            kChipStyle.arg(current ? QStringLiteral("rgba(255,255,255,0.1)") : QStringLiteral("transparent")));
        connect(chip, &QPushButton::clicked, this, [ctl, tag] {
            if (ctl)
                ctl->changeTag(tag);
        });
        m_tagRow->layout()->addWidget(chip);
        m_chips << chip;
    };
    // The chip for all photos passes no tag, which is also how the controller represents having
    // none chosen.
    addChip(QStringLiteral("全部 ") + QString::number(c->photoList().size()), std::nullopt, !c->currentTag());
    // Comparing an empty optional with a name is false, so with no tag chosen none of these chips
    // is marked.
    for (const auto &t : c->tagList())
        addChip(t.name + QLatin1Char(' ') + QString::number(t.count), t.name, c->currentTag() == t.name);
}

QWidget *SelectedPane::buildEmpty()
{
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyView"));
    auto *column = new QVBoxLayout(empty);
    column->addStretch(1);
    column->addWidget(new IconFont(IconNames::yixuanpian_da, 80, QStringLiteral("rgba(255,255,255,0.2)"), empty), 0,
                      Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(Theme::label(QStringLiteral("客户还没有完成选片~"),
                                   {.px = 18, .weight = QFont::DemiBold, .align = Qt::AlignCenter}, empty));
    column->addSpacing(12);
    column->addWidget(Theme::label(QStringLiteral("通过「青柚册」选片小程序提交的选片会放到这里"),
                                   {.px = 14, .color = Theme::textMuted, .align = Qt::AlignCenter}, empty));
    column->addStretch(1);
    return empty;
}

PhotoCard SelectedPane::cardOf(const PhotoDraft &photo) const
{
    return pickedCardOf(photo);
}

QList<MenuEntry> SelectedPane::menuEntries(int index)
{
    return previewAndCoverEntries(index);
}

// An empty blocker means go ahead; any other text is shown as the warning. A true result also
// means controller() was not null, which exportTxt() and showFilterDialog() rely on right
// afterwards.
bool SelectedPane::handOverAllowed()
{
    const SelectedController *c = controller();
    if (!c)
        return false;
    const QString blocker = c->handOverBlocker();
    if (blocker.isEmpty())
        return true;
    ViewUtil::showInfoBar(this, {.title = blocker, .severity = ViewUtil::Severity::Warning});
    return false;
}

QCoro::Task<> SelectedPane::exportTxt()
{
    if (!handOverAllowed())
        co_return;
    QPointer<SelectedPane> self(this);
    const std::optional<QString> path =
        co_await FileDialogs::saveFile(controller()->exportFileName(), FileFilter{}, this);
    // While the file dialog was open the pane or its controller may have gone, and a cancelled
    // dialog gives no path. The controller is therefore fetched again instead of being kept from
    // before the wait.
    if (!self || !path || path->isEmpty() || !self->controller())
        co_return;
    co_await self->controller()->exportTxt(*path);
}

void SelectedPane::showFilterDialog()
{
    if (!handOverAllowed())
        return;
    FilterToolController::Inputs inputs;
    // Hands over the shown list, not the full photoList() that the notice and the first chip
    // count.
    inputs.drafts = controller()->shownList();
    inputs.projectId = projectId();
    FilterToolDialog::open(inputs, false);
}

// Keeps the tools 24 px from the right and bottom edges: in an area of 1000 by 700 they go to x =
// 1000 - 300 - 24 = 676 and y = 700 - 60 - 24 = 616. Does nothing until the constructor has made
// them.
void SelectedPane::placeTools()
{
    if (!m_tools)
        return;
    QWidget *area = mainArea();
    m_tools->move(area->width() - m_tools->width() - 24, area->height() - m_tools->height() - 24);
    m_tools->raise();
}

void SelectedPane::resizeEvent(QResizeEvent *event)
{
    PhotoPaneFrame::resizeEvent(event);
    // No layout moves the tools, so each resize must.
    placeTools();
}
