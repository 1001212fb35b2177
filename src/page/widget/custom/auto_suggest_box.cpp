/*
 * Runs a text field whose suggestion list is a separate child of the window, so it can reach
 * beyond the box. Typing, focus and the arrow keys refresh m_suggestions from the provider, and
 * openList then turns them into rows whose indexes match that list. The line edit's keys and focus
 * arrive through eventFilter, as do outside presses and window resizes while the list is open.
 * Signal handlers may delete the box, so steps that follow a signal test a QPointer first.
 */
#include "page/widget/custom/auto_suggest_box.h"

#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "widget/theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

namespace {

constexpr int kIconPx = 16;
constexpr int kIconLeft = 10;
constexpr int kIconGap = 6;
constexpr int kListGap = 4;
constexpr int kListPadding = 4;

QString listSheet()
{
    // Each arg() call replaces the lowest numbered marker left, so the calls must stay in the
    // order %1 to %9. %6 occurs twice and one call fills both.
    return QStringLiteral("QListWidget#suggestList { background-color: %1; border: %2px solid %3; border-radius: %4px;"
                          " padding: %5px; outline: none; color: %6; }"
                          "QListWidget#suggestList::item { height: %7px; padding: 0 8px; border-radius: %8px; }"
                          "QListWidget#suggestList::item:hover, QListWidget#suggestList::item:selected"
                          " { background-color: %9; color: %6; }")
        .arg(Theme::css(Theme::surfaceRaised))
        .arg(Theme::kBorderWidth)
        .arg(Theme::css(Theme::divider))
        .arg(Theme::kRadius + 2)
        .arg(kListPadding)
        .arg(Theme::css(Theme::textPrimary))
        .arg(AutoSuggestBox::kRowHeight)
        .arg(Theme::kRadius)
        .arg(Theme::css(Theme::hoverOverlay));
}

bool inside(const QWidget *w, const QWidget *container)
{
    // isAncestorOf does not count the widget itself, hence the separate comparison. A null on
    // either side gives false.
    return w && container && (w == container || container->isAncestorOf(w));
}

} // namespace

AutoSuggestBox::AutoSuggestBox(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_clear(new IconButton(KitGlyphs::cross(), 12, this))
    , m_leading(KitGlyphs::search())
{
    setFixedHeight(kHeight);
    // Asks for a repaint when the pointer enters or leaves, which the hover fill in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_edit->setFrame(false);
    m_edit->setFont(Theme::font(Theme::kBodyTextPx));
    // The box draws the field; the line edit inside is only the text.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    // Focus changes and keys go to the line edit, not to this widget, so they are watched from
    // here.
    m_edit->installEventFilter(this);

    m_clear->setObjectName(QStringLiteral("suggestClear"));
    m_clear->setFixedSize(24, 24);
    m_clear->setFocusPolicy(Qt::NoFocus); // the text keeps the focus
    m_clear->setToolTip(QStringLiteral("清除"));
    m_clear->hide();

    auto *row = new QHBoxLayout(this);
    row->setSpacing(4);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear);
    updateMargins();

    // textEdited is not emitted for setText() or clear(), so changes made by code stay silent, and
    // choose() and clearText() emit textChanged themselves.
    connect(m_edit, &QLineEdit::textEdited, this, &AutoSuggestBox::onEdited);
    connect(m_clear, &QAbstractButton::clicked, this, &AutoSuggestBox::clearText);
}

AutoSuggestBox::~AutoSuggestBox()
{
    qApp->removeEventFilter(this);
    if (m_list) {
        // The window owns the list, so it would outlive the box. It is deleted later because the
        // box may be destroyed by a handler running inside the list's own click signal.
        m_list->hide();
        m_list->deleteLater();
    }
}

AutoSuggestBox::Provider AutoSuggestBox::containsProvider(QStringList names)
{
    // The closure keeps its own copy of the names, so a changed set needs a new provider. With
    // "Cab" and "ABC", the text " ab " is trimmed to "ab" and matches both.
    return [names = std::move(names)](const QString &text) {
        const QString key = text.trimmed();
        QList<Suggestion> out;
        for (const QString &name : names)
            if (key.isEmpty() || name.contains(key, Qt::CaseInsensitive))
                out << Suggestion{name, name};
        return out;
    };
}

void AutoSuggestBox::setSuggestionProvider(Provider provider)
{
    m_provider = std::move(provider);
}

void AutoSuggestBox::refreshSuggestions()
{
    m_suggestions = m_provider ? m_provider(m_edit->text()) : QList<Suggestion>{};
    // A closed list stays closed here; callers that want it shown call openList() afterwards. An
    // open one is rebuilt, or closed when nothing is left to suggest.
    if (isListOpen())
        openList();
}

void AutoSuggestBox::setText(const QString &text)
{
    m_edit->setText(text);
    updateClearButton();
}

QString AutoSuggestBox::text() const
{
    return m_edit->text();
}

void AutoSuggestBox::setPlaceholderText(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void AutoSuggestBox::setLeadingIcon(KitIcon icon)
{
    m_leading = std::move(icon);
    updateMargins();
    update();
}

void AutoSuggestBox::updateMargins()
{
    // With an icon the text starts at 10 + 16 + 6 = 32, otherwise at 10.
    const int left = m_leading.isNull() ? kIconLeft : kIconLeft + kIconPx + kIconGap;
    layout()->setContentsMargins(left, 0, 4, 0);
}

bool AutoSuggestBox::isListOpen() const
{
    return m_list && m_list->isVisible();
}

QStringList AutoSuggestBox::listedLabels() const
{
    QStringList labels;
    if (isListOpen())
        for (int i = 0; i < m_list->count(); ++i)
            labels << m_list->item(i)->text();
    return labels;
}

QListWidget *AutoSuggestBox::listWidget() const
{
    return m_list;
}

QSize AutoSuggestBox::sizeHint() const
{
    return {240, kHeight};
}

void AutoSuggestBox::updateClearButton()
{
    m_clear->setVisible(!m_edit->text().isEmpty() && isEnabled());
}

void AutoSuggestBox::onEdited(const QString &text)
{
    updateClearButton();
    QPointer<AutoSuggestBox> self(this);
    Q_EMIT textChanged(text);
    if (!self)
        return;
    refreshSuggestions();
    // Opens a list that was still closed, but not for a field without the focus, since no FocusOut
    // would then come to close it.
    if (m_edit->hasFocus())
        openList();
}

void AutoSuggestBox::openList()
{
    if (m_suggestions.isEmpty()) {
        closeList();
        return;
    }
    QWidget *win = window();
    // The box may have moved to another window since the list was made, so the list is rebuilt
    // there. Deleting the old one also clears m_list.
    if (!m_list || m_list->parentWidget() != win) {
        delete m_list;
        m_list = new QListWidget(win);
        m_list->setObjectName(QStringLiteral("suggestList"));
        m_list->setStyleSheet(listSheet());
        m_list->setFont(Theme::font(Theme::kBodyTextPx));
        m_list->setFocusPolicy(Qt::NoFocus); // the text keeps the focus while the list is used
        m_list->setMouseTracking(true);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setUniformItemSizes(true);
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    }
    m_list->clear();
    for (const Suggestion &s : std::as_const(m_suggestions))
        m_list->addItem(s.label);
    // No row starts out picked, so Enter submits the typed text until Up or Down picks one. Each
    // rebuild drops an earlier pick.
    m_list->setCurrentRow(-1);
    placeList();
    // Installed on the change from hidden to visible and removed by closeList(), so the
    // application's events pass through this box just while its list is open.
    if (!m_list->isVisible()) {
        qApp->installEventFilter(this);
        win->installEventFilter(this);
    }
    m_list->show();
    m_list->raise();
}

void AutoSuggestBox::placeList()
{
    if (!m_list)
        return;
    QWidget *win = m_list->parentWidget();
    const int rows = std::min(int(m_suggestions.size()), kMaxRows);
    // At most kMaxRows rows show and the rest scroll: 3 suggestions take 96 pixels and 20 take
    // 256, plus the padding and border at both edges.
    const int h = rows * kRowHeight + 2 * (kListPadding + Theme::kBorderWidth);
    const QPoint topLeft = mapTo(win, QPoint(0, 0));
    // Example with h = 104: a box at y 500 in a window 600 high puts the list at 536, ending at
    // 640, so it moves up to 500 - 4 - 104 = 392. With room on neither side it stays below and the
    // window cuts it off.
    int y = topLeft.y() + height() + kListGap;
    // No room below: drop it above the box instead.
    if (y + h > win->height() && topLeft.y() - kListGap - h >= 0)
        y = topLeft.y() - kListGap - h;
    m_list->setGeometry(topLeft.x(), y, width(), h);
}

void AutoSuggestBox::closeList()
{
    if (!m_list || !m_list->isVisible())
        return;
    qApp->removeEventFilter(this);
    if (m_list->parentWidget())
        m_list->parentWidget()->removeEventFilter(this);
    m_list->hide();
}

void AutoSuggestBox::choose(int row)
{
    if (row < 0 || row >= m_suggestions.size())
        return;
    // A copy, because a handler below may refresh m_suggestions and invalidate a reference into
    // it.
    const Suggestion chosen = m_suggestions.at(row);
    closeList();
    QPointer<AutoSuggestBox> self(this);
    Q_EMIT suggestionChosen(chosen);
    if (!self)
        return;
    Q_EMIT submitted(chosen.label);
    if (!self)
        return;
    // Set after both signals: a handler that reads text() during them still finds the typed text,
    // and takes the choice from the argument.
    m_edit->setText(chosen.label);
    updateClearButton();
    Q_EMIT textChanged(chosen.label);
}

void AutoSuggestBox::clearText()
{
    closeList();
    m_edit->clear();
    updateClearButton();
    // Comes after clear() because gaining the focus reopens the list, which must match the empty
    // text. If the field already had the focus, the list stays closed.
    m_edit->setFocus(Qt::OtherFocusReason);
    QPointer<AutoSuggestBox> self(this);
    Q_EMIT textChanged(QString());
    if (!self)
        return;
    Q_EMIT cleared();
}

bool AutoSuggestBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            refreshSuggestions();
            openList();
            // The underline follows the line edit's focus, so this widget must be told to repaint.
            update();
            break;
        case QEvent::FocusOut:
            // A popup such as the field's context menu takes the focus briefly and does not close
            // the list.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                closeList();
            update();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (isListOpen() && m_list->currentRow() >= 0) {
                    choose(m_list->currentRow());
                } else {
                    closeList();
                    Q_EMIT submitted(m_edit->text());
                }
                // Consumes the key, so the line edit does not handle Enter and a surrounding
                // dialog does not take it for its default button.
                return true;
            case Qt::Key_Down:
            case Qt::Key_Up: {
                if (!isListOpen()) {
                    refreshSuggestions();
                    openList();
                    // The press that opens the list picks nothing; a second Down picks the first
                    // row.
                    return true;
                }
                const int n = m_list->count();
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                const int cur = m_list->currentRow();
                // Wraps at both ends. With n = 5, Down from 4 gives (4 + 1 + 5) % 5 = 0, and Up
                // from 0 gives (0 - 1 + 5) % 5 = 4; adding n avoids a negative remainder. n is not
                // 0, since openList() shows no empty list.
                m_list->setCurrentRow(cur < 0 ? (step > 0 ? 0 : n - 1) : (cur + step + n) % n);
                return true;
            }
            case Qt::Key_Escape:
                if (isListOpen()) {
                    closeList();
                    return true;
                }
                // With the list closed, Esc goes on to the line edit and may reach a surrounding
                // dialog.
                break;
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (isListOpen()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The application filter also sees objects that are not widgets, such as window
            // handles, for which the cast gives null. The press is not consumed and still reaches
            // its target.
            const auto *w = qobject_cast<QWidget *>(watched);
            if (w && !inside(w, m_list) && !inside(w, this))
                closeList();
        } else if (watched == m_list->parentWidget() && (event->type() == QEvent::Resize)) {
            placeList();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AutoSuggestBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isListOpen())
        placeList();
}

void AutoSuggestBox::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isListOpen())
        placeList();
}

void AutoSuggestBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Theme::surface;
    if (!focused && underMouse() && isEnabled())
        fill = fill.lighter(115);
    p.setPen(QPen(Theme::divider, Theme::kBorderWidth));
    p.setBrush(fill);
    p.drawRoundedRect(box, Theme::kRadius, Theme::kRadius);
    if (focused) {
        // The focused field's accent underline, clipped to the rounded corners.
        p.save();
        p.setClipRect(QRectF(0, height() - 2, width(), 2));
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
        p.restore();
    }
    if (!m_leading.isNull())
        m_leading.paint(p, QRectF(kIconLeft, (height() - kIconPx) / 2.0, kIconPx, kIconPx), Theme::textMuted,
                        isEnabled());
}
