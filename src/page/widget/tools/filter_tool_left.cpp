/*
 * Forms the left half of the split dialog, which collects the file names and shows which files in
 * the source folder match them. Three stacks decide what is visible: import area or panels, folder
 * button or chosen folder, match list or a "none found" note. The build functions create every
 * page once with empty texts, and refresh() then fills the texts and picks the pages from the
 * controller's state. Clicks and drops go to the controller, so the result of an action shows up
 * at the next refresh() and not in the handler. Page numbers follow the order of the addWidget
 * calls, so the two must change together.
 */
#include "page/widget/tools/filter_tool_left.h"

#include "controller/tools/filter_tool_controller.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/tools/tool_widgets.h"
#include "platform/app_settings.h"
#include "platform/url_opener.h"
#include "widget/theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QStringListModel>
#include <QVBoxLayout>

using namespace ToolWidgets;

namespace {

// The split's sample list, on the picture host: 分片示例文件.zip.
const QString kSamplePath = QStringLiteral("/%E5%88%86%E7%89%87%E7%A4%BA%E4%BE%8B%E6%96%87%E4%BB%B6.zip");
// Widest the folder name may be in the panel's header, in pixels; refresh() elides longer names to
// it.
constexpr int kFolderLinkWidth = 116;

// A panel's surface.
class Panel final : public QWidget
{
public:
    explicit Panel(QWidget *parent)
        : QWidget(parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A nearly transparent white, 10 of 255, that slightly lightens whatever lies behind the
        // panel.
        p.setBrush(QColor(255, 255, 255, 10));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// Makes an accent-coloured text link at size 13; callers that need another size set it afterwards.
TextButton *link(const QString &text, QWidget *parent)
{
    auto *b = new TextButton(text, TextButton::Tone::Accent, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setPixelSize(13);
    return b;
}

} // namespace

// Page 0 of the stack is the import area and page 1 holds the two panels side by side, which
// showsImportArea() and refresh() count on. The texts that depend on the controller stay empty
// until the owner calls refresh().
FilterToolLeft::FilterToolLeft(FilterToolController *controller, std::function<void(QPoint)> openAddMenu,
                               QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("filterToolLeft"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 24, 30, 30);
    column->setSpacing(0);
    column->addWidget(buildTitle());
    column->addSpacing(24);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildImportArea(std::move(openAddMenu)));
    auto *panels = new QWidget(m_pages);
    auto *row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(50);
    row->addWidget(buildNamesPanel(), 1);
    row->addWidget(buildFolderPanel(), 1);
    m_pages->addWidget(panels);
    column->addWidget(m_pages, 1);
    // Drops are taken by the whole pane; the handlers limit them to the time the import area is
    // showing.
    setAcceptDrops(true);
}

QWidget *FilterToolLeft::buildTitle()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(Theme::label(QStringLiteral("快速分片"), {.px = 18, .weight = QFont::Medium}, box));
    // Lines, not markup: every tooltip is plain text.
    QWidget *help =
        hintIcon({QStringLiteral("分片说明"), QStringLiteral("1、获取待分片的文件名"),
                  QStringLiteral("2、手动定位底片所在文件夹"), QStringLiteral("3、程序根据文件名匹配对应文件并分片")},
                 box, 16);
    help->setObjectName(QStringLiteral("splitHelp"));
    row->addWidget(help, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(Theme::label(QStringLiteral("*通过文件名从底片库中快速找到对应的文件"),
                                   {.px = 12, .color = Theme::textMuted}, box));
    return box;
}

// Lays out the two ways to get names, a TXT file or existing JPGs, with a word between them. The
// stretches at both ends keep the group centred.
QWidget *FilterToolLeft::buildImportArea(std::function<void(QPoint)> openAddMenu)
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("importArea"));
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 40, 0, 0);
    row->setSpacing(30);
    row->addStretch(1);

    // Stacks a box over its hint; the stretch below keeps both at the top, so the two columns line
    // up even when their hints differ in height.
    const auto source = [](QWidget *box, QWidget *hint) {
        auto *column = new QVBoxLayout;
        column->setSpacing(16);
        column->addWidget(box, 0, Qt::AlignHCenter);
        column->addWidget(hint, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return column;
    };

    // Opens the file chooser directly, so the click position is ignored; the JPG box needs it to
    // place its menu.
    QWidget *txtBox = dashedPlusBox(
        QStringLiteral("从TXT文本获取文件名"), [this](QPoint) { m_controller->chooseTxt(); }, area);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    auto *txtHint = new QWidget(area);
    txtHint->setFixedWidth(240);
    auto *txtHintColumn = new QVBoxLayout(txtHint);
    txtHintColumn->setContentsMargins(0, 0, 0, 0);
    QLabel *txtText = Theme::label(QStringLiteral("* TXT中若包含多个文件名，需以逗号或回车分隔。"),
                                   {.px = 12, .color = Theme::textMuted}, txtHint);
    txtText->setWordWrap(true);
    txtHintColumn->addWidget(txtText);
    TextButton *sample = link(QStringLiteral("示例.txt"), txtHint);
    sample->setObjectName(QStringLiteral("sampleLink"));
    sample->setPixelSize(12);
    connect(sample, &QAbstractButton::clicked, this, [] {
        // Base address and path are joined in encoded form and parsed as such. Going through a
        // decoded string could turn the path's %E5 into %25E5. The setting is read at each click,
        // so a changed base address takes effect.
        const QString cdn = AppSettings::instance().cdnBaseUrl.toString(QUrl::FullyEncoded);
        UrlOpener::openWeb(QUrl::fromEncoded((cdn + kSamplePath).toUtf8(), QUrl::StrictMode));
    });
    txtHintColumn->addWidget(sample, 0, Qt::AlignLeft);
    row->addLayout(source(txtBox, txtHint));

    auto *orLabel = Theme::label(QStringLiteral("或"), {.color = Theme::textMuted}, area);
    auto *orColumn = new QVBoxLayout;
    // Lowers the word from the top of the row to stand beside the boxes instead of above them.
    orColumn->addSpacing(100);
    orColumn->addWidget(orLabel);
    orColumn->addStretch(1);
    row->addLayout(orColumn);

    // The callback is handed on here for good, since nothing later in the function uses it.
    QWidget *jpgBox = dashedPlusBox(QStringLiteral("从已有JPG获取文件名"), std::move(openAddMenu), area);
    jpgBox->setObjectName(QStringLiteral("jpgBox"));
    QLabel *jpgHint = Theme::label(QStringLiteral("* 若你想通过已有JPG文件直接筛选出目标JPG或RAW，可使用此方式。"),
                                   {.px = 12, .color = Theme::textMuted}, area);
    jpgHint->setWordWrap(true);
    jpgHint->setFixedWidth(240);
    row->addLayout(source(jpgBox, jpgHint));
    row->addStretch(1);
    return area;
}

// Header, list and footer link start out empty. refresh() writes their texts and shows the footer
// only when there are unmatched names to open.
QWidget *FilterToolLeft::buildNamesPanel()
{
    auto *panel = new Panel(this);
    panel->setObjectName(QStringLiteral("namesPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(10);
    m_namesHeader = Theme::label(QString(), {.weight = QFont::Medium}, panel);
    column->addWidget(m_namesHeader);
    m_names = new QStringListModel(this);
    column->addWidget(nameListView(m_names, panel), 1);
    auto *footer = link(QString(), panel);
    footer->setObjectName(QStringLiteral("unmatchedFooter"));
    connect(footer, &QAbstractButton::clicked, this, &FilterToolLeft::unmatchedRequested);
    m_unmatchedFooter = footer;
    column->addWidget(footer, 0, Qt::AlignLeft);
    return panel;
}

// Nests two stacks. The outer one has the choose button as page 0 and the chosen folder as page 1;
// inside the latter, page 0 is the match list and page 1 the note with a link to choose again.
// refresh() selects both by these numbers.
QWidget *FilterToolLeft::buildFolderPanel()
{
    auto *panel = new Panel(this);
    panel->setObjectName(QStringLiteral("folderPanel"));
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(20, 16, 20, 12);
    m_folderPages = new QStackedWidget(panel);
    outer->addWidget(m_folderPages);

    // Fixed wording with one highlighted word; nothing typed by anyone reaches it.
    auto *caption = new QLabel(
        QStringLiteral("点击选择<span style=\"color:%1\"> 底片 </span>所在文件夹").arg(Theme::accent.name()));
    // Set explicitly so that the span is read as markup and colours the one word.
    caption->setTextFormat(Qt::RichText);
    caption->setFont(Theme::font(14));
    caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::textSecondary)));
    auto *choose =
        new IconCaptionButton({.icon = IconNames::dakaiwenjianjia, .iconPx = 48, .gap = 14}, caption, m_folderPages);
    choose->setObjectName(QStringLiteral("chooseSourceButton"));
    connect(choose, &QAbstractButton::clicked, this, [this] {
        // The folder can be changed only while the controller is idle, so a click during a run has
        // no effect. The link for choosing again follows the same rule.
        if (m_controller->status() == FilterToolController::Idle)
            m_controller->selectSrcPath();
    });
    m_folderPages->addWidget(choose);

    auto *chosen = new QWidget(m_folderPages);
    auto *column = new QVBoxLayout(chosen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(2);
    header->addWidget(Theme::label(QStringLiteral("从"), {.weight = QFont::Medium}, chosen));
    auto *source = link(QString(), chosen);
    source->setObjectName(QStringLiteral("sourceLink"));
    source->setPixelSize(14);
    // The controller is the receiver, so Qt removes this connection when the controller is
    // destroyed.
    connect(source, &QAbstractButton::clicked, m_controller, &FilterToolController::sourceLinkClicked);
    m_sourceLink = source;
    header->addWidget(source);
    m_folderHeaderTail = Theme::label(QString(), {.weight = QFont::Medium}, chosen);
    header->addWidget(m_folderHeaderTail);
    header->addStretch(1);
    column->addLayout(header);

    m_matchPages = new QStackedWidget(chosen);
    m_matches = new QStringListModel(this);
    m_matchPages->addWidget(nameListView(m_matches, m_matchPages));
    auto *none = new QWidget(m_matchPages);
    auto *noneColumn = new QVBoxLayout(none);
    noneColumn->addStretch(1);
    m_noMatchText = Theme::label(QString(), {.color = Theme::textMuted}, none);
    noneColumn->addWidget(m_noMatchText, 0, Qt::AlignHCenter);
    auto *again = link(QStringLiteral("重新选择文件夹"), none);
    again->setObjectName(QStringLiteral("chooseAgainLink"));
    connect(again, &QAbstractButton::clicked, this, [this] {
        if (m_controller->status() == FilterToolController::Idle)
            m_controller->selectSrcPath();
    });
    noneColumn->addSpacing(8);
    noneColumn->addWidget(again, 0, Qt::AlignHCenter);
    // With one part of stretch above and two below, the note sits a third of the way down the free
    // space.
    noneColumn->addStretch(2);
    m_matchPages->addWidget(none);
    column->addWidget(m_matchPages, 1);
    m_folderPages->addWidget(chosen);
    return panel;
}

bool FilterToolLeft::showsImportArea() const
{
    return m_pages->currentIndex() == 0;
}

// Brings all texts and pages in line with the controller, which must still exist: the pointer is
// used without a check, so the caller tests it first. Repeated calls without a change are
// harmless.
void FilterToolLeft::refresh()
{
    const FilterToolController &c = *m_controller;
    // The import area shows only when there are neither drafts nor names. A project's drafts lead
    // straight to the panels, even if their name list is empty.
    m_pages->setCurrentIndex(!c.hasDrafts() && c.nameList().isEmpty() ? 0 : 1);
    // Setting the list resets the model, which costs the view its current item and, for long
    // lists, time. The revision number limits that to real changes, since a run causes many
    // refreshes.
    if (m_namesRevision != c.namesRevision()) {
        m_namesRevision = c.namesRevision();
        m_names->setStringList(c.nameList());
    }
    m_namesHeader->setText(QStringLiteral("待分片文件名(%1)").arg(c.nameList().size()));
    // Without a source folder nothing has been matched yet, so a count of unmatched names would
    // mean little and the link stays hidden.
    const bool footer = !c.nameList().isEmpty() && c.srcPath() && c.unmatchedCount() > 0;
    m_unmatchedFooter->setVisible(footer);
    m_unmatchedFooter->setText(QStringLiteral("部分未匹配（%1）  ›").arg(c.unmatchedCount()));

    m_folderPages->setCurrentIndex(c.srcPath() ? 1 : 0);
    const QString type = FileNames::typeLabel(c.desType());
    const QString folder = QStringLiteral("/") + c.srcName().value_or(QString());
    // The header has room for a short name only; the full path goes into the tooltip. With no
    // folder the text is a lone slash, on a page that is not shown.
    m_sourceLink->setText(m_sourceLink->fontMetrics().elidedText(folder, Qt::ElideRight, kFolderLinkWidth));
    m_sourceLink->setToolTip(c.srcPath().value_or(QString()));
    // Same guard as for the names, with a revision of its own, because matches can change while
    // the names stay the same.
    if (m_matchRevision != c.matchRevision()) {
        m_matchRevision = c.matchRevision();
        m_matches->setStringList(c.matchList());
    }
    const bool none = c.matchList().isEmpty();
    m_folderHeaderTail->setText(none ? QStringLiteral("未找到同名%1文件").arg(type)
                                     : QStringLiteral("中找到同名%1文件(%2)").arg(type).arg(c.matchList().size()));
    m_noMatchText->setText(QStringLiteral("未找到任何同名%1文件").arg(type));
    // An empty list during matching may still fill up, so the note waits until matching has ended
    // without a result.
    m_matchPages->setCurrentIndex(none && !c.isMatching() ? 1 : 0);
}

void FilterToolLeft::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts files only while the import area is visible and the status comes before Running; the
    // comparison depends on the order of the enum's values.
    if (showsImportArea() && event->mimeData()->hasUrls() && m_controller->status() < FilterToolController::Running)
        event->acceptProposedAction();
}

void FilterToolLeft::dropEvent(QDropEvent *event)
{
    // Names may have arrived since the drag entered and replaced the import area, so the page is
    // checked again.
    if (!showsImportArea())
        return;
    event->acceptProposedAction();
    // The mime data belongs to the drag, so the paths are extracted now and the controller
    // receives a plain list.
    m_controller->drop(droppedPaths(event->mimeData()));
}
