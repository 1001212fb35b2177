/*
 * Lays out a scrollable page of clickable cards and opens a tool from each. The constructor calls
 * _buildItem() once per tool through a small lambda; that makes the card, binds its click to the
 * action given and records it in m_cards. A click then runs the action directly: it opens a dialog
 * or a selection page, or pushes a page on the root navigator. The order of the add() calls is the
 * order of the cards on screen and in cards().
 */
#include "page/pane/tools/tools_pane.h"

#include "iconfont/icon_font.h"
#include "page/delete_tool_page.h"
#include "page/pick/local_select_opener.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/tools/compress_tool_dialog.h"
#include "page/widget/tools/filter_tool_dialog.h"
#include "page/widget/tools/watermark_tool_dialog.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A tool's card: icon, title and subtitle on a faint white surface that
// brightens under the pointer.
class ToolCard final : public QAbstractButton
{
public:
    ToolCard(IconNames icon, const QString &title, const QString &subtitle, QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(ToolsPane::kCardWidth, ToolsPane::kCardHeight);
        setCursor(Qt::PointingHandCursor);
        // Has Qt repaint the card when the pointer enters or leaves; paintEvent() picks its
        // brightness from underMouse() and would otherwise keep the old one.
        setAttribute(Qt::WA_Hover);
        setText(title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(30, 30, 30, 30);
        row->setSpacing(0);
        auto *glyph = new IconFont(icon, 30, QStringLiteral("#FFFFFF"), this);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(glyph, 0, Qt::AlignVCenter);
        row->addSpacing(23);
        auto *column = new QVBoxLayout;
        column->setSpacing(8);
        // This stretch and the one after the texts share the spare height, so title and subtitle
        // stay centred beside the icon.
        column->addStretch(1);
        // The card takes the clicks on its texts.
        for (QLabel *text :
             {Theme::label(title, {.px = 18, .weight = QFont::Medium}, this),
              Theme::label(subtitle, {.px = 12, .color = Theme::textMuted, .weight = QFont::Light}, this)}) {
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(text);
        }
        column->addStretch(1);
        row->addLayout(column, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, underMouse() ? 31 : 26)); // 12 % / 10 %
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

ToolsPane::ToolsPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolsPane"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 40, 30, 40);
    column->setSpacing(0);
    auto *heading = new QLabel(QStringLiteral("快捷工具"), content);
    heading->setObjectName(QStringLiteral("toolsHeading"));
    heading->setFont(Theme::font(18, QFont::Medium));
    column->addWidget(heading);
    column->addSpacing(40);
    // No parent, since the content already has the column as its layout; addLayout() takes the
    // flow over.
    auto *flow = new FlowLayout(nullptr, 30, 30);
    column->addLayout(flow);
    column->addStretch(1);
    scroll->setWidget(content);

    const auto add = [&](IconNames icon, const QString &title, const QString &subtitle, std::function<void()> action) {
        QAbstractButton *card = _buildItem(icon, title, subtitle, std::move(action));
        // _buildItem() makes the card a child of the pane. It moves under the content before
        // entering the flow, which places children of the content.
        card->setParent(content);
        flow->addWidget(card);
    };
    add(IconNames::xianshiqi, QStringLiteral("本地选片"), QStringLiteral("从本地文件夹中直接选片"),
        [this] { openSelectPage(this); });
    add(IconNames::fenpian_tool, QStringLiteral("快速分片"), QStringLiteral("一键分离需要的底片"),
        [] { FilterToolDialog::open({}, true); });
    add(IconNames::yasuo_tool, QStringLiteral("批量压缩"), QStringLiteral("批量压缩图片尺寸和大小"),
        [] { CompressToolDialog::open(); });
    add(IconNames::shuiyin_1, QStringLiteral("批量加水印"), QStringLiteral("批量给图片加水印"),
        [this] { openWatermarkToolDialog(this); });
    add(IconNames::function_tool, QStringLiteral("同步删片"), QStringLiteral("同步删除JPG和Raw文件"), [] {
        // The page is created once a navigator is found, so without one the click does nothing and
        // no page is left without an owner.
        if (Navigator *nav = Navigator::root())
            nav->push(new DeleteToolPage);
    });
}

ToolsPane::~ToolsPane() = default;

QAbstractButton *ToolsPane::_buildItem(IconNames icon, const QString &title, const QString &subtitle,
                                       std::function<void()> action)
{
    auto *card = new ToolCard(icon, title, subtitle, this);
    card->setObjectName(QStringLiteral("toolCard"));
    // clicked carries a bool that the action does not take; Qt drops it. With the pane as context
    // the connection ends with the pane, so an action that captured it cannot run later.
    connect(card, &QAbstractButton::clicked, this, std::move(action));
    m_cards << card;
    return card;
}
