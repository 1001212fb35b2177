/*
 * Edits a copy of the photographer's tabs beside a painted preview and hands it to HomeController
 * on saving. The state is the list m_tabs and the index m_current; the preview, name box, radio
 * buttons and arrows show those two. Methods such as add(), select() and toLeft() change them,
 * then call showTitle() and refresh(). Typing takes a shorter way: it writes the title into the
 * list and updates just the preview. save() checks the titles before it sends anything and closes
 * the dialog once the save has succeeded.
 */
#include "page/widget/photog/tabs_edit_dialog.h"

#include "controller/controller.h"
#include "controller/home_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photog/showcase_glyphs.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewWidth = 290;
constexpr int kPreviewHeight = 500;
constexpr int kCellHeight = 50;
constexpr int kBarBottom = 16;
constexpr qreal kCorner = 8;

// A label that takes clicks, for the names beside the radio buttons.
class ClickLabel final : public QLabel
{
public:
    ClickLabel(const QString &text, std::function<void()> onClick, QWidget *parent)
        : QLabel(parent)
        , m_onClick(std::move(onClick))
    {
        // Keeps QLabel from guessing the format and reading a text with tags as rich text.
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(Theme::font());
        setCursor(Qt::PointingHandCursor);
    }
    void setSelected(bool selected)
    {
        setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                          .arg(Theme::css(selected ? Theme::textPrimary : Theme::textMuted)));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Like a button, it ignores a release outside its bounds.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// The phone-sized preview: the tab bar at its lower end with "添加菜单" above it.
class TabsPreview final : public QWidget
{
public:
    explicit TabsPreview(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("tabsPreview"));
        setFixedSize(kPreviewWidth, kPreviewHeight);
        add = new TextButton(QStringLiteral("添加菜单"), TextButton::Tone::Accent, this);
        add->setObjectName(QStringLiteral("addTabLink"));
        add->setKitIcon(KitIcon::fromFont(IconNames::jiahao), 12);
        const QSize hint = add->sizeHint();
        // Placed by hand, as the preview has no layout: centred, with its lower edge 40 px above
        // the tab bar, at 434 - 40 = 394.
        add->setGeometry((kPreviewWidth - hint.width()) / 2, barTop() - 40 - hint.height(), hint.width(),
                         hint.height());
    }

    // Hides QWidget::show() within this class and does not change visibility: it stores the titles
    // and the current index for the next paint. The titles are copied, so a later change of the
    // list shows up after another call.
    void show(const QList<HomeTab> &tabs, int current)
    {
        m_titles.clear();
        for (const HomeTab &t : tabs)
            m_titles << t.title;
        m_current = current;
        update();
    }

    // 500 - 16 - 50 = 434.
    [[nodiscard]] static int barTop() { return kPreviewHeight - kBarBottom - kCellHeight; }
    [[nodiscard]] QRectF cellRect(int index) const
    {
        // At least 1, so that an empty list does not divide by zero. The bar is 290 - 24 = 266
        // wide; with two tabs a cell takes 133 and the second starts at 12 + 133 = 145.
        const int n = std::max(1, int(m_titles.size()));
        const qreal w = (kPreviewWidth - 24.0) / n;
        return {12 + index * w, qreal(barTop()), w, qreal(kCellHeight)};
    }

    // Plain members in place of signals, as the class has no Q_OBJECT. The dialog sets onSelect
    // after construction, hence the check before the call.
    std::function<void(int)> onSelect;
    TextButton *add = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::surface);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
        p.setFont(Theme::font(14));
        for (int i = 0; i < m_titles.size(); ++i) {
            // Half a pixel in on each side, so the 1 px border, which is centred on the path,
            // stays inside the cell.
            const QRectF cell = cellRect(i).adjusted(0.5, 0.5, -0.5, -0.5);
            const bool first = i == 0;
            const bool last = i == m_titles.size() - 1;
            QPainterPath path;
            path.moveTo(cell.topLeft());
            path.lineTo(cell.topRight());
            // The outline runs clockwise from the top left. The last cell rounds its lower right
            // corner and the first its lower left, so the row reads as one bar; a single tab is
            // both and gets both corners.
            if (last) {
                path.lineTo(cell.right(), cell.bottom() - kCorner);
                path.quadTo(cell.bottomRight(), QPointF(cell.right() - kCorner, cell.bottom()));
            } else {
                path.lineTo(cell.bottomRight());
            }
            if (first) {
                path.lineTo(cell.left() + kCorner, cell.bottom());
                path.quadTo(cell.bottomLeft(), QPointF(cell.left(), cell.bottom() - kCorner));
            } else {
                path.lineTo(cell.bottomLeft());
            }
            path.closeSubpath();
            const bool current = i == m_current;
            QColor fill = current ? Theme::accent : Theme::textPrimary;
            // Faint tints: 0x1A is about 10 % opacity for the current tab, 0x0D about 5 % for the
            // others.
            fill.setAlpha(current ? 0x1A : 0x0D);
            QColor border = current ? Theme::accent : Theme::divider;
            p.setBrush(fill);
            p.setPen(QPen(border, 1));
            p.drawPath(path);
            p.setPen(current ? Theme::accent : Theme::textPrimary);
            // One line, clipped at the cell without an ellipsis.
            p.save();
            // Leaves 4 px free on both sides. The clip is undone after the text, or it would cut
            // off the next cell's border.
            p.setClipRect(cell.adjusted(4, 0, -4, 0));
            p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, m_titles.at(i));
            p.restore();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        for (int i = 0; i < m_titles.size(); ++i) {
            // Uses the same cellRect() as the painting, so what is hit matches what is drawn. A
            // release elsewhere on the preview selects nothing.
            if (cellRect(i).contains(event->position()) && onSelect)
                onSelect(i);
        }
    }

private:
    QStringList m_titles;
    int m_current = 0;
};

TabsEditDialog::TabsEditDialog(HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_preview(new TabsPreview(this))
{
    setObjectName(QStringLiteral("tabsEditDialog"));
    // Works on a copy, so leaving with "取消" changes nothing in the controller. Without a
    // controller or a loaded home the list starts empty and the dialog shows its note instead of
    // the form.
    if (m_home && m_home->photogHome())
        m_tabs = m_home->photogHome()->tabs;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 40, 24);
    column->setSpacing(16);
    column->addWidget(Theme::label(QStringLiteral("自定义菜单"), {.px = 20, .weight = QFont::DemiBold}));

    auto *row = new QHBoxLayout;
    row->setSpacing(40);
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(m_preview);
    m_preview->onSelect = [this](int i) { select(i); };
    connect(m_preview->add, &QAbstractButton::clicked, this, [this] { add(); });

    // Under the preview, the strip of the current tab: left, delete, right.
    auto *strip = new QWidget(this);
    strip->setFixedSize(kPreviewWidth, 32);
    // The strip has no layout on purpose of the arrows: refresh() moves them along it to stand
    // under the current tab. The strip is as wide as the preview, so both share the same x
    // coordinates.
    m_arrows = new QWidget(strip);
    m_arrows->setObjectName(QStringLiteral("tabArrows"));
    auto *arrows = new QHBoxLayout(m_arrows);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // Creates a button and adds it to the row, so the order of the three calls below is their
    // order on screen.
    const auto arrowButton = [this, arrows](const char *name, KitIcon icon) {
        auto *b = new IconButton(std::move(icon), 14, m_arrows);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(28, 28);
        arrows->addWidget(b);
        return b;
    };
    connect(arrowButton("tabLeft", KitGlyphs::chevron(KitGlyphs::Direction::Left)), &QAbstractButton::clicked, this,
            [this] { toLeft(); });
    connect(arrowButton("tabDelete", ShowcaseGlyphs::trash()), &QAbstractButton::clicked, this,
            [this] { askRemove(); });
    connect(arrowButton("tabRight", KitGlyphs::chevron(KitGlyphs::Direction::Right)), &QAbstractButton::clicked, this,
            [this] { toRight(); });
    left->addWidget(strip);
    left->addStretch(1);
    row->addLayout(left);

    // The right panel: the current tab's name and target, or a note.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("tabInfoPanel"));
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(16);
    panelColumn->addWidget(Theme::label(QStringLiteral("菜单信息"), {.px = 16, .weight = QFont::DemiBold}));
    m_info = new QStackedWidget(panel);
    auto *form = new QWidget(m_info);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(10);
    formColumn->addWidget(Theme::label(QStringLiteral("菜单名称"), {.color = Theme::textSecondary}));
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("tabNameBox"));
    m_name->setPlaceholderText(QStringLiteral("请输入菜单名称"));
    m_name->setMaxLength(kMaxTitle);
    m_name->setFixedHeight(40);
    // textEdited reports the user's typing but not setText(), so showTitle() does not write back
    // into the list. The handler leaves the box alone, since setting its text again would move the
    // cursor to the end.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_current >= 0 && m_current < m_tabs.size()) {
            m_tabs[m_current].title = text;
            m_preview->show(m_tabs, m_current);
        }
    });
    formColumn->addWidget(m_name);
    formColumn->addWidget(Theme::label(QStringLiteral("仅支持中英文和数字，建议字数不超过4个汉字或8个字母"),
                                       {.px = 12, .color = Theme::textMuted, .wrap = true}));
    formColumn->addSpacing(14);
    formColumn->addWidget(Theme::label(QStringLiteral("跳转地址"), {.color = Theme::textSecondary}));
    auto *radios = new QHBoxLayout;
    radios->setSpacing(6);
    // The order matters: refresh() takes the button at index i to stand for action i + 1.
    for (qint64 action = 1; action <= 3; ++action) {
        auto *radio = new RadioButton(QString(), form);
        radio->setObjectName(QStringLiteral("tabAction%1").arg(action));
        // clicked does not fire for setChecked(), so refresh() can update the buttons without
        // coming back here.
        connect(radio, &QAbstractButton::clicked, this, [this, action] { setAction(action); });
        auto *label = new ClickLabel(
            actionLabel(action), [this, action] { setAction(action); }, form);
        radios->addWidget(radio);
        radios->addWidget(label);
        radios->addSpacing(20);
        m_radios << radio;
        m_radioLabels << label;
    }
    radios->addStretch(1);
    formColumn->addLayout(radios);
    formColumn->addSpacing(14);
    auto *remove = new TextButton(QStringLiteral("删除菜单"), TextButton::Tone::Plain, form);
    remove->setObjectName(QStringLiteral("removeTabLink"));
    remove->setUnderline(TextButton::Underline::OnHover);
    connect(remove, &QAbstractButton::clicked, this, [this] { askRemove(); });
    formColumn->addWidget(remove, 0, Qt::AlignLeft);
    formColumn->addStretch(1);
    // The form must be page 0 and the note page 1, as refresh() switches between them by index.
    m_info->addWidget(form);
    QLabel *none = Theme::label(QStringLiteral("未添加任何菜单"), {.color = Theme::textMuted}, m_info);
    none->setObjectName(QStringLiteral("noTabs"));
    none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_info->addWidget(none);
    panelColumn->addWidget(m_info, 1);

    // At the lower right, under the panel.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    auto *cancel = new PlainButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFixedSize(140, 40);
    connect(cancel, &QPushButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    auto *saveButton = new FilledButton(QStringLiteral("保存并发布"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setFixedSize(140, 40);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    panelColumn->addLayout(buttons);
    row->addWidget(panel, 1);
    column->addLayout(row, 1);

    // The title is set separately because refresh() does not touch the name box.
    showTitle();
    refresh();
}

void TabsEditDialog::open(HomeController *home)
{
    auto *dialog = new CommonDialog(
        {.width = 1046, .height = 670, .title = QString(), .headerColor = Theme::surfaceRaised, .expand = true},
        new TabsEditDialog(home));
    CommonDialog::open(dialog);
    // Done after opening, since isVisible() is false until the window is shown. With no tabs the
    // box sits on the hidden page of the stack and gets no focus.
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("tabNameBox")); edit && edit->isVisible())
        edit->setFocus();
}

QString TabsEditDialog::actionLabel(qint64 action)
{
    switch (action) {
    case 1:
        return QStringLiteral("橱窗主页");
    case 2:
        return QStringLiteral("我的套系");
    case 3:
        return QStringLiteral("我的作品");
    default:
        return {};
    }
}

QString TabsEditDialog::stripped(const QString &text)
{
    // U+FEFF, the zero-width no-break space, is no space to QChar::isSpace(), so a title made of
    // it would otherwise pass as filled in.
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    // Stops at `start`, so a text of nothing but blanks ends with both equal and gives an empty
    // result. Blanks between other characters stay.
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QJsonObject TabsEditDialog::savedForm(const QList<HomeTab> &tabs)
{
    // Carries the tabs and no other field of the home.
    return {{QStringLiteral("tabs"), PhotogHome::tabsText(tabs)}};
}

void TabsEditDialog::add()
{
    // Checked before the list is touched, so at the limit the user gets the message and the
    // current tab stays as it is.
    if (m_tabs.size() >= kMaxTabs) {
        ViewUtil::showInfoBar(this, {.title = kTooMany});
        return;
    }
    // A new tab goes to the end with action 1, "橱窗主页", and becomes the current one, ready to be
    // renamed.
    m_tabs.append(HomeTab{kNewTitle, 1});
    m_current = int(m_tabs.size()) - 1;
    showTitle();
    refresh();
}

void TabsEditDialog::select(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_current = index;
    showTitle();
    refresh();
}

void TabsEditDialog::toLeft()
{
    if (m_current <= 0 || m_current >= m_tabs.size())
        return;
    m_tabs.swapItemsAt(m_current, m_current - 1);
    // The index follows the moved tab, so repeated clicks carry the same one along: from place 2
    // to 1, then to 0, where the check above stops it.
    --m_current;
    showTitle();
    refresh();
}

void TabsEditDialog::toRight()
{
    // size() is signed, so an empty list gives -1 here and index 0 returns as well.
    if (m_current < 0 || m_current >= m_tabs.size() - 1)
        return;
    m_tabs.swapItemsAt(m_current, m_current + 1);
    ++m_current;
    showTitle();
    refresh();
}

void TabsEditDialog::removeCurrent()
{
    if (m_current < 0 || m_current >= m_tabs.size())
        return;
    m_tabs.removeAt(m_current);
    // Whichever tab was removed, the first becomes current. After the last one is gone, 0 is out
    // of range; showTitle() then empties the box and refresh() turns to the note.
    m_current = 0;
    showTitle();
    refresh();
}

QCoro::Task<> TabsEditDialog::askRemove()
{
    QPointer<TabsEditDialog> self(this);
    const bool confirmed = co_await ViewUtil::confirm(this, QStringLiteral("确定删除该菜单吗？"),
                                                      {.content = QStringLiteral("删除后，小程序将不再展示该菜单")});
    // The dialog may be gone by the time the question is answered, so `self` is tested first.
    // removeCurrent() reads the index at that moment and checks its range itself.
    if (self && confirmed)
        removeCurrent();
}

void TabsEditDialog::setAction(qint64 action)
{
    if (m_current < 0 || m_current >= m_tabs.size())
        return;
    m_tabs[m_current].action = action;
    // Needed for a click on a label, which does not check the radio button by itself. The title
    // has not changed, so showTitle() is left out.
    refresh();
}

QCoro::Task<> TabsEditDialog::save()
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        // Stops at the first tab whose title is blank and makes it current, so the user lands on
        // the one to fill in. stripped() serves the test alone; the list is passed on as typed.
        if (stripped(m_tabs.at(i).title).isEmpty()) {
            m_current = i;
            // Clearing in place of showTitle(), which would put the blanks back and keep the
            // placeholder hidden.
            m_name->clear();
            refresh();
            ViewUtil::showInfoBar(this, {.title = kTitleMissing});
            co_return;
        }
    }
    QPointer<TabsEditDialog> self(this);
    QPointer<HomeController> home = m_home;
    if (!home)
        co_return;
    const bool saved = co_await home->savePhotogHome(savedForm(m_tabs));
    // After a failed save the dialog stays open with the edits intact.
    if (!saved || !self || !Controller::isShown(self))
        co_return;
    ViewUtil::showInfoBar(this, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
    CommonDialog::closeOf(this);
}

void TabsEditDialog::showTitle()
{
    // An index outside the list gives an empty box, as happens with no tabs at all.
    m_name->setText(m_current >= 0 && m_current < m_tabs.size() ? m_tabs.at(m_current).title : QString());
}

void TabsEditDialog::refresh()
{
    const bool any = !m_tabs.isEmpty();
    // Comes before cellRect() below, which divides the bar by the number of titles the preview was
    // last given.
    m_preview->show(m_tabs, m_current);
    m_info->setCurrentIndex(any ? 0 : 1);
    m_arrows->setVisible(any);
    if (any) {
        // From here on m_current must lie within the list. For the second of two tabs the cell's
        // centre is 211.5; the arrows, three buttons of 28, are 84 wide and start at 169.
        const QRectF cell = m_preview->cellRect(m_current);
        const int stripWidth = m_arrows->sizeHint().width();
        m_arrows->setGeometry(int(cell.center().x() - stripWidth / 2.0), 0, stripWidth, 32);
        const qint64 action = m_tabs.at(m_current).action;
        for (int i = 0; i < m_radios.size(); ++i) {
            // Unchecking the checked button of an exclusive group has no effect, but checking
            // another releases it: from action 1 to 3, button 1 goes out when the loop reaches
            // button 3.
            m_radios.at(i)->setChecked(action == i + 1);
            static_cast<ClickLabel *>(m_radioLabels.at(i))->setSelected(action == i + 1);
        }
        if (m_radios.size() == 3 && (action < 1 || action > 3)) {
            // An action the dialog does not know: no button stands for it.
            for (QRadioButton *r : std::as_const(m_radios)) {
                // Exclusivity is lifted for a moment because an exclusive group refuses to uncheck
                // its checked button; the one from the previous tab would stay lit.
                r->setAutoExclusive(false);
                r->setChecked(false);
                r->setAutoExclusive(true);
            }
        }
    }
}
