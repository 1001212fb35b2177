/*
 * Shows one menu level as a column of rows, one for each entry, separators included. A row stores
 * just its index and reads its entry, the current row and the icon column from the list whenever
 * it measures or paints itself. Mouse events go from the row through the list to the MenuFlyout,
 * which decides what opens, closes or runs. The highlight comes back through setCurrent(), used by
 * hovering and by the arrow keys, so both share a single current row.
 */
#include "page/widget/custom/menu_list.h"

#include "page/widget/custom/kit_glyphs.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPadLeft = 12;
constexpr int kPadRight = 16;
constexpr int kIconPx = 16;
constexpr int kIconGap = 12;
constexpr int kTagGap = 8;
constexpr int kTagPx = 12;
constexpr int kChevronPx = 12;

// One entry's row; separators are rows too, so indexes match the entries.
class MenuRow final : public QWidget
{
public:
    // The list must already hold its entries, because the constructor reads the one at `index`.
    MenuRow(MenuList *list, int index)
        : QWidget(list)
        , m_list(list)
        , m_index(index)
    {
        const MenuEntry &e = entry();
        setObjectName(e.separator ? QStringLiteral("menuSeparator") : QStringLiteral("menuEntry"));
        setAccessibleName(e.text);
        setFont(Theme::font(Theme::kBodyTextPx));
        setFixedHeight(e.separator ? MenuList::kSeparatorHeight : MenuList::kRowHeight);
        setAttribute(Qt::WA_Hover);
    }

    [[nodiscard]] const MenuEntry &entry() const { return m_list->entries().at(m_index); }

    [[nodiscard]] QSize sizeHint() const override
    {
        const MenuEntry &e = entry();
        if (e.separator)
            return {MenuList::kMinWidth, MenuList::kSeparatorHeight};
        // These sums mirror the layout in paintEvent(); change both together. A 60 px text in a
        // menu with icons needs 12 + 60 + 16 + 28 = 116, which kMinWidth raises to 140.
        int w = kPadLeft + fontMetrics().horizontalAdvance(e.text) + kPadRight;
        if (m_list->hasIcons())
            w += kIconPx + kIconGap;
        if (!e.tag.isEmpty())
            w += kTagGap + QFontMetrics(Theme::font(kTagPx)).horizontalAdvance(e.tag);
        if (!e.children.isEmpty())
            w += kChevronPx + kTagGap;
        return {std::max(w, MenuList::kMinWidth), MenuList::kRowHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const MenuEntry &e = entry();
        if (e.separator) {
            p.fillRect(QRect(0, height() / 2, width(), 1), Theme::divider);
            return;
        }
        // Hovering can make a disabled row current, so `enabled` is checked here to leave it
        // without a highlight.
        if (m_list->current() == m_index && e.enabled) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::hoverOverlay);
            p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
        }
        const QColor tint = e.enabled ? Theme::textPrimary : Theme::textDisabled;
        int x = kPadLeft;
        if (m_list->hasIcons()) {
            if (!e.icon.isNull())
                e.icon.paint(p, QRectF(x, (height() - kIconPx) / 2.0, kIconPx, kIconPx), tint, e.enabled);
            // The space is taken even when this entry has no icon, so that the texts of the menu
            // line up.
            x += kIconPx + kIconGap;
        }
        int right = width() - kPadRight;
        if (!e.children.isEmpty()) {
            KitGlyphs::chevron(KitGlyphs::Direction::Right)
                .paint(p, QRectF(right - kChevronPx, (height() - kChevronPx) / 2.0, kChevronPx, kChevronPx), tint);
            right -= kChevronPx + kTagGap;
        }
        p.setPen(tint);
        p.setFont(font());
        const int advance = fontMetrics().horizontalAdvance(e.text);
        // The text gets its own width or what is left. In a 200 px row with icons and no chevron,
        // x is 40 and right is 184: a 60 px text keeps 60, and a 300 px one is cut to 144.
        const int textW = std::min(advance, std::max(0, right - x));
        // Elide only when it does not fit: eliding at exactly its own advance can cut a text short.
        const QString shown = advance <= textW ? e.text : fontMetrics().elidedText(e.text, Qt::ElideRight, textW);
        p.drawText(QRect(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        if (!e.tag.isEmpty()) {
            p.setFont(Theme::font(kTagPx));
            p.setPen(e.enabled ? Theme::accent : Theme::textDisabled);
            const int tx = x + textW + kTagGap;
            p.drawText(QRect(tx, 0, std::max(0, right - tx), height()), Qt::AlignVCenter | Qt::AlignLeft, e.tag);
        }
    }
    void enterEvent(QEnterEvent *) override
    {
        // Passing over a separator leaves the current row and an open submenu as they are.
        if (!entry().separator)
            m_list->menu()->rowHovered(m_list, m_index);
    }
    // Accepting the press keeps it from the widgets behind and makes this row receive the release.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // The release must still be inside the row, so pressing and then dragging off it chooses
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !entry().separator)
            m_list->menu()->rowChosen(m_list, m_index); // may delete this row: nothing after it
    }

private:
    MenuList *m_list;
    int m_index;
};

} // namespace

MenuList::MenuList(MenuFlyout *menu, QWidget *parent)
    : QWidget(parent)
    , m_menu(menu)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void MenuList::setEntries(const QList<MenuEntry> &entries)
{
    for (QWidget *row : std::as_const(m_rows)) {
        // Hidden at once, as an old row's index no longer matches the entries and its deletion
        // comes later.
        row->hide();
        row->deleteLater(); // a row may be in its own click handler
    }
    m_rows.clear();
    // The entries and m_hasIcons must be set before the rows are made, since rows read both from
    // the list.
    m_entries = entries;
    m_current = -1;
    m_hasIcons = std::any_of(m_entries.begin(), m_entries.end(), [](const MenuEntry &e) { return !e.icon.isNull(); });
    for (int i = 0; i < m_entries.size(); ++i) {
        auto *row = new MenuRow(this, i);
        layout()->addWidget(row);
        m_rows << row;
    }
    updateGeometry();
}

// Finds the first entry with this text, skipping separators; -1 if there is none.
int MenuList::rowOf(const QString &text) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].separator && m_entries[i].text == text)
            return i;
    return -1;
}

void MenuList::setCurrent(int row)
{
    if (m_current == row)
        return;
    // value() gives null for -1 or an index out of range, so clearing the current row is fine and
    // just the rows affected repaint.
    if (QWidget *old = m_rows.value(m_current))
        old->update();
    m_current = row;
    if (QWidget *now = m_rows.value(row))
        now->update();
}

bool MenuList::isChoosable(int row) const
{
    // Separators need their own test, because MenuEntry::line() leaves `enabled` true.
    return row >= 0 && row < m_entries.size() && !m_entries[row].separator && m_entries[row].enabled;
}

void MenuList::moveCurrent(int step)
{
    const int n = int(m_entries.size());
    if (n == 0)
        return;
    int row = m_current;
    // At most one full round, so a menu with nothing to choose ends the loop and keeps its current
    // row.
    for (int tries = 0; tries < n; ++tries) {
        // Without a current row, Down starts at the first and Up at the last. Adding n keeps the
        // remainder from going negative: with 5 rows, stepping -1 from row 0 gives 4 % 5 = 4, and
        // +1 from row 4 gives 10 % 5 = 0.
        row = row < 0 ? (step > 0 ? 0 : n - 1) : (row + step + n) % n;
        if (isChoosable(row)) {
            setCurrent(row);
            return;
        }
    }
}
