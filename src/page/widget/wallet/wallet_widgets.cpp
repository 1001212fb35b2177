/*
 * Builds the shared pieces of the wallet dialogs: a tag label, a pressable row, the icon for a pay
 * way and a pair of foot buttons. The row is a QAbstractButton that paints its own background and
 * lays child widgets over it. Those children let the mouse through, so hover, press and click all
 * belong to the row. setContent() fills the texts, and a change of the enabled state dims or
 * restores the whole row.
 */
#include "page/widget/wallet/wallet_widgets.h"

#include "iconfont/icon_font.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/elided_label.h"
#include "page/widget/custom/kit_glyphs.h"
#include "utils/wallet_text.h"
#include "widget/theme.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>

namespace WalletUi {

namespace {

// The chevron at a row's end.
class Chevron final : public QWidget
{
public:
    explicit Chevron(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(12, 12);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        KitGlyphs::chevron(KitGlyphs::Direction::Right).paint(p, QRectF(rect()), Theme::textMuted);
    }
};

} // namespace

QLabel *tag(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("nameTag"));
    // Shown literally, so a name with markup characters is not taken for rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(Theme::font(11));
    l->setStyleSheet(
        QStringLiteral("QLabel#nameTag { color: %1; background: %2; border-radius: 3px; padding: 1px 6px; }")
            .arg(Theme::css(Theme::accent), Theme::css(QColor(0x00, 0xE6, 0x4B, 0x26))));
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

AccountItem::AccountItem(IconNames icon, QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The row takes focus neither by click nor by Tab.
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(44);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 12, 0);
    row->setSpacing(8);
    m_icon = new IconFont(icon, 16, QString(), this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_icon);
    m_text = new ElidedLabel(QString(), {}, this);
    // Ignored drops the text's own width from the layout, so a long text cannot widen the row.
    // With stretch 1 the label gets whatever the icon, tag and chevron leave.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_text, 1);
    m_tag = tag(QString(), this);
    m_tag->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tag->hide();
    row->addWidget(m_tag, 0, Qt::AlignVCenter);
    row->addWidget(new Chevron(this));
}

void AccountItem::setContent(const QString &text, const QString &tagText)
{
    m_text->setFullText(text);
    // The words are a label inside: the button itself is named by them.
    setAccessibleName(text);
    m_tag->setText(tagText);
    m_tag->setVisible(!tagText.isEmpty());
}

QString AccountItem::itemText() const
{
    // The whole text as set, even when the label shows it shortened.
    return m_text->fullText();
}

QString AccountItem::tagText() const
{
    // isVisible() also depends on the parents, so this is empty until the row itself is on screen,
    // even if a tag was set.
    return m_tag->isVisible() ? m_tag->text() : QString();
}

void AccountItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surface);
    // Inset by half a pixel on each side: a 240 by 44 row gives a 239 by 43 box starting at 0.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, 6, 6);
    // The overlay goes over the base fill. Pressed wins over hovered, and a disabled row gets
    // neither.
    if (isEnabled() && (m_hovered || isDown())) {
        p.setBrush(isDown() ? Theme::pressedOverlay : Theme::hoverOverlay);
        p.drawRoundedRect(box, 6, 6);
    }
}

void AccountItem::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Dimmed as a whole, children included, while the way is not open.
        if (isEnabled()) {
            // QWidget deletes the effect it held when another or null is set, so switching back
            // and forth leaves no old effects behind.
            setGraphicsEffect(nullptr);
        } else {
            auto *effect = new QGraphicsOpacityEffect(this);
            effect->setOpacity(0.4);
            setGraphicsEffect(effect);
        }
    }
}

void AccountItem::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // The hover state is known only to paintEvent(), so a repaint must be asked for by hand.
    update();
    QAbstractButton::enterEvent(event);
}

void AccountItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

IconNames payWayIcon(int payWay)
{
    // Every value other than kPayWayAli gets the weixin icon.
    return payWay == WalletText::kPayWayAli ? IconNames::zhifubao : IconNames::weixin;
}

QPushButton *addCancelOk(QWidget *dialog, QBoxLayout *column)
{
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *cancel = new PlainButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *ok = new FilledButton(QStringLiteral("确定"), dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok, 1);
    column->addLayout(buttons);
    // Closes without a result, which lets the opener tell cancelling from confirming. With the
    // dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { CommonDialog::closeOf(dialog); });
    return ok;
}

} // namespace WalletUi
