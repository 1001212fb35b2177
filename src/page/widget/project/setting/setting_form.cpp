/*
 * Supplies the building blocks of the settings forms and the scrolling frame that the sections
 * share. The two list widgets are rebuilt from the data given to them and report clicks through
 * callbacks without changing their own contents. A section derived from SettingSection fills
 * column() in its constructor and then calls follow(), which ties refresh to the changes of both
 * controllers. locked() gives the sections one common answer on whether editing is allowed.
 */
#include "page/widget/project/setting/setting_form.h"

#include "controller/project/project_detail_controller.h"
#include "controller/project/project_setting_controller.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/toggle_switch.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace SettingForm {

namespace {
// Later, not now: the rows go while one of their own buttons may still be
// delivering its click.
// The small round mark at a tag chip's upper right that removes it.
class RemoveMark final : public QAbstractButton
{
public:
    explicit RemoveMark(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(14, 14);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the mark when the pointer enters or leaves, so the underMouse test in
        // paintEvent takes effect.
        setAttribute(Qt::WA_Hover);
        setToolTip(QStringLiteral("删除标签"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Disabled is tested first, so a locked mark does not brighten under the pointer. The last
        // number is the alpha of white: 0x4D at rest, 0x80 under the pointer.
        QColor disc(255, 255, 255, !isEnabled() ? 0x1F : underMouse() ? 0x80 : 0x4D);
        p.setBrush(disc);
        // Half a pixel is taken off each side to keep the smoothed edge inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        KitGlyphs::cross().paint(p, QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5),
                                 isEnabled() ? QColor(0x10, 0x10, 0x12) : Theme::textDisabled);
    }
};

// Empties the layout but keeps it for refilling. Widgets are hidden now, so old rows do not show
// beside the new ones, and are deleted once control is back in the event loop, because a click on
// one of them may have led here.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // takeAt passes ownership of the item to the caller; the widget is not deleted with it.
        delete item;
    }
}
} // namespace

QLineEdit *lineEdit(const QString &placeholder, int maxLength, const QString &pattern, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setMaxLength(maxLength);
    edit->setFixedHeight(kFieldHeight);
    // The edit is the validator's parent, so the two are freed together. With an empty pattern no
    // validator is set.
    if (!pattern.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
}

QWidget *priceRow(QLineEdit *edit, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(Theme::label(QStringLiteral("￥"), {}, row));
    // The row takes the box over, so the caller must not delete it separately or expect its former
    // parent.
    edit->setParent(row);
    layout->addWidget(edit, 1);
    return row;
}

QWidget *switchRow(const QString &text, ToggleSwitch *toggle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(Theme::label(text, {}, row));
    layout->addStretch(1);
    // The toggle becomes the row's child and lives as long as it does; callers keep their pointer
    // only to read and set it.
    toggle->setParent(row);
    layout->addWidget(toggle);
    return row;
}

void syncText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget does not fill itself by default. With this on, it paints the Window colour
    // set below, which is the visible line.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, Theme::divider);
    line->setPalette(pal);
    return line;
}

PackageList::PackageList(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(20);
}

// Rebuilds all rows unless packages and lock are the same as last time. Removal is only reported:
// the row stays until the owner passes a shorter list.
void PackageList::setPackages(const QList<ServicePackage> &packages, bool enabled)
{
    // m_built lets the first call through, as the initial members already equal an empty, enabled
    // list.
    if (m_built && packages == m_shown && enabled == m_enabled)
        return;
    m_built = true;
    m_shown = packages;
    m_enabled = enabled;
    clearLayout(m_column);
    for (int i = 0; i < packages.size(); ++i) {
        const ServicePackage &p = packages.at(i);
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("packageRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        layout->addWidget(Theme::label(QStringLiteral("套餐%1").arg(i + 1), {}, row));
        layout->addWidget(Theme::label(QStringLiteral("买%1赠%2").arg(p.buyNum).arg(p.giftNum), {}, row));
        // The money text every list shows: 8800 fen is "￥88", 1235 is "￥12.35".
        QLabel *price = Theme::label(QStringLiteral("￥") + CommonUtil::formatPrice(double(p.price) / 100.0), {}, row);
        price->setObjectName(QStringLiteral("packagePrice"));
        layout->addWidget(price);
        layout->addStretch(1);
        auto *remove = new IconButton(KitGlyphs::cross(), 12, row);
        remove->setObjectName(QStringLiteral("removePackage"));
        remove->setEnabled(enabled);
        // i is the zero-based position, one less than the number in the row's label. It stays
        // right because a changed list rebuilds all rows: after the first of three is removed, the
        // old second row returns with index 0.
        connect(remove, &QAbstractButton::clicked, this, [this, i] {
            if (onRemove)
                onRemove(i);
        });
        layout->addWidget(remove);
        m_column->addWidget(row);
    }
}

TagChips::TagChips(QWidget *parent)
    : QWidget(parent)
{
    // Chips flow on to new lines rather than widening the section.
    auto *layout = new FlowLayout(this, 15, 12);
    layout->setContentsMargins(0, 4, 0, 0);
}

// Rebuilds the chips and the add button unless tags and lock are unchanged.
void TagChips::setTags(const QStringList &tags, bool enabled)
{
    // m_built matters for a project with no tags: an empty, enabled first call equals the initial
    // members, and without the flag the add button would not be created.
    if (m_built && tags == m_shown && enabled == m_enabled)
        return;
    m_built = true;
    m_shown = tags;
    m_enabled = enabled;
    // The cast relies on the constructor having installed a FlowLayout; changing the layout there
    // means changing this too.
    auto *layout = static_cast<FlowLayout *>(this->layout());
    clearLayout(layout);
    for (const QString &tag : tags) {
        auto *chip = new QWidget(this);
        chip->setObjectName(QStringLiteral("tagChip"));
        chip->setStyleSheet(
            QStringLiteral("#tagChip { background: %1; border-radius: 4px; }").arg(Theme::css(Theme::surfaceRaised)));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 4, 4, 4);
        row->setSpacing(4);
        row->addWidget(Theme::label(tag, {.px = 13}, chip));
        auto *remove = new RemoveMark(chip);
        remove->setObjectName(QStringLiteral("removeTag"));
        remove->setEnabled(enabled);
        // The chip reports the tag's text, held by value, where PackageList reports an index.
        connect(remove, &QAbstractButton::clicked, this, [this, tag] {
            if (onRemove)
                onRemove(tag);
        });
        row->addWidget(remove, 0, Qt::AlignTop);
        layout->addWidget(chip);
    }
    // clearLayout has removed the previous add button along with the chips, so a new one goes
    // after the last chip each time.
    auto *add = new TextButton(QStringLiteral("+ 添加标签"), TextButton::Tone::Accent, this);
    add->setObjectName(QStringLiteral("addTag"));
    add->setEnabled(enabled);
    connect(add, &QAbstractButton::clicked, this, [this] {
        if (onAdd)
            onAdd();
    });
    layout->addWidget(add);
}

} // namespace SettingForm

// Nests a fixed-width column in content that grows with the scroll area; the stretch to its right
// takes the spare width, so the column stays at the left. The column is empty here, and refresh
// cannot run yet because the derived class is not built.
SettingSection::SettingSection(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_detail(detail)
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(30, 20, 30, 20);
    auto *inner = new QWidget(content);
    inner->setFixedWidth(SettingForm::kSectionWidth);
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    outer->addWidget(inner, 0, Qt::AlignTop);
    outer->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

// A missing settings controller locks the section, while a missing detail controller just skips
// the status test. Status 2 is still editable, 3 is not.
bool SettingSection::locked() const
{
    // Nothing is editable before the project's record is in, nor once the
    // client has submitted the picks.
    return !m_settings || !m_settings->isReady() || (m_detail && m_detail->project().status > 2);
}

// Call it once, at the end of the derived constructor. A second call would add another stretch and
// connect refresh twice.
void SettingSection::follow()
{
    // Takes the spare height below the last row, so it has to come after the section's own
    // widgets.
    m_column->addStretch(1);
    if (m_settings)
        connect(m_settings, &Controller::changed, this, &SettingSection::refresh);
    if (m_detail)
        connect(m_detail, &Controller::changed, this, &SettingSection::refresh);
    // Shows the present values without waiting for the first change.
    refresh();
}
