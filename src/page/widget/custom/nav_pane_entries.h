#pragma once

#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/nav_pane_entry_base.h"

#include <QMargins>

#include <functional>

class QHBoxLayout;

// A pane entry with an icon and a title, and optionally a trailing text (a
// count), a trailing glyph or a trailing widget (a badge, a dot). The title
// is 14 px, in the accent while selected and white at 50 % otherwise; the icon
// painter gets the same colour as its tint. With an index it is a selectable
// entry; given an action instead (index -1) it is an action entry that runs
// the action on a press and is never selected. While the pane is compact only
// the icon shows and the title becomes the tooltip.
class PaneItem : public PaneEntry
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneItem)
public:
    PaneItem(int index, KitIcon icon, QString title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const { return m_title; }
    void setIcon(KitIcon icon);
    // Runs on a press, instead of selecting (for action entries).
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // A text at the right end (a count), 12 px semi-bold, accent while selected.
    void setTrailingText(const QString &text);
    [[nodiscard]] QString trailingText() const { return m_trailingText; }
    // A glyph at the right end, in the title's colour (a group's chevron).
    void setTrailingGlyph(KitIcon glyph);
    // A widget at the right end; the item takes it. Hidden while compact.
    void setTrailingWidget(QWidget *widget);
    [[nodiscard]] QWidget *trailingWidget() const { return m_trailing; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void activate() override;
    void labelsShownChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    KitIcon m_icon;
    QString m_title;
    QString m_trailingText;
    KitIcon m_trailingGlyph;
    QWidget *m_trailing = nullptr;
    QHBoxLayout *m_row;
    std::function<void()> m_action;
};

// A text-only selectable entry with a count at the right (shown when above
// 0). Text and count are white while selected, hovered or pressed, and white
// at 50 % otherwise.
class PaneTextItem final : public PaneEntry
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneTextItem)
public:
    PaneTextItem(int index, QString text, int count = 0, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    void setCount(int count);
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void labelsShownChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_count;
};

// An entry whose body is the caller's widget, in a box with `inset` as its
// inner spacing. With an index it is selectable and a press on the body
// (where the body does not take the press itself) selects it. With index -1
// it is an action entry: a hover area with no press action of its own, whose
// body handles its own clicks.
class PaneBodyItem final : public PaneEntry
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneBodyItem)
public:
    static constexpr QMargins kDefaultInset{8, 6, 8, 6};

    PaneBodyItem(int index, QWidget *body, QMargins inset = kDefaultInset, QWidget *parent = nullptr);

    // Replaces the body (the old one is deleted).
    void setBody(QWidget *body);
    [[nodiscard]] QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_body = nullptr;
};
