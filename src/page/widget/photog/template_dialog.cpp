/*
 * Shows a set of pictured options with one chosen and saves the choice as a number one above its
 * index. A derived class passes its Config to the constructor and then calls init() from its own
 * constructor, which reads currentValue() and builds the widgets. Clicks on a picture or on its
 * radio button both end in select(), which sets the mark of every option from one index. save()
 * sends that index plus 1 through HomeController and closes the dialog only when the change was
 * accepted.
 */
#include "page/widget/photog/template_dialog.h"

#include "controller/controller.h"
#include "controller/home_controller.h"
#include "imaging/remote_picture.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/hover_scale.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/navigation/view_util.h"
#include "platform/app_settings.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr qreal kCorner = 8;
constexpr int kRadioRow = 36;
} // namespace

// One layout: its preview picture cropped to fill, curved corners, a green
// border while chosen, and a radio button with the name under it.
class TemplateOption final : public QWidget
{
public:
    TemplateOption(const TemplateDialog::Option &option, QSize preview, qreal hoverScale, QWidget *parent)
        : QWidget(parent)
        , m_size(preview)
        , m_picture(this)
        , m_hover(this, hoverScale, 150)
        , m_radio(new RadioButton(option.name, this))
    {
        setObjectName(QStringLiteral("templateOption"));
        // The picture arrives after the widget is first shown, so its arrival has to trigger a
        // repaint.
        connect(&m_picture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
        setAttribute(Qt::WA_Hover);
        // The radio row lies below the picture: a preview of 155 x 312 makes a widget of 155 x
        // 348.
        setFixedSize(preview.width(), preview.height() + kRadioRow);
        setCursor(Qt::PointingHandCursor);
        // Each radio button has its own TemplateOption as parent, so Qt's grouping by parent could
        // not link them. select() keeps the choice single instead.
        m_radio->setAutoExclusive(false);
        const QSize hint = m_radio->sizeHint();
        // Centred in the row under the picture. With a preview of 155 x 312 and a hint of 60 x 20,
        // the button sits at x = 47, y = 320.
        m_radio->setGeometry((preview.width() - hint.width()) / 2, preview.height() + (kRadioRow - hint.height()) / 2,
                             hint.width(), hint.height());
        url = TemplateDialog::previewUrl(option.path);
    }

    // Asks for the width in device pixels, so that the preview stays sharp on scaled screens: 155
    // at a ratio of 1.5 gives 232, the fraction being cut off.
    void load(qreal ratio) { m_picture.setUrl(url, QSize(int(m_size.width() * ratio), 0)); }
    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        // setChecked() does not emit clicked, so setting the mark from select() does not lead back
        // into select().
        m_radio->setChecked(chosen);
        update();
    }
    [[nodiscard]] bool isChosen() const { return m_chosen; }
    [[nodiscard]] QRadioButton *radio() const { return m_radio; }
    [[nodiscard]] bool hasPicture() const { return m_picture.hasImage(); }

    // A plain callback, since a class without Q_OBJECT cannot declare signals of its own. It may
    // be empty; the mouse handler checks before calling.
    std::function<void()> onChoose;
    QString url;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so that the one-pixel border falls on whole pixels and is not cut
        // at the edge.
        const QRectF box(QPointF(0.5, 0.5), QSizeF(m_size) - QSizeF(1, 1));
        // Applied before anything is drawn, so that background, picture and border all follow the
        // hover effect together.
        m_hover.apply(p, box);
        QPainterPath clip;
        clip.addRoundedRect(box, kCorner, kCorner);
        // Fills the rounded box beneath the picture, which is what shows until the image has
        // loaded.
        p.fillPath(clip, Theme::surface);
        drawPictureCover(p, m_picture.image(), box, kCorner);
        if (m_chosen) {
            p.setPen(QPen(Theme::accent, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, kCorner, kCorner);
        }
    }
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        m_hover.setHovered(true);
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        m_hover.setHovered(false);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a release over the picture counts: dragging off before letting go cancels the
        // click, and the row below is left to the radio button.
        if (event->button() == Qt::LeftButton && QRect(QPoint(), m_size).contains(event->position().toPoint()) &&
            onChoose)
            onChoose();
    }

private:
    QSize m_size;
    RemotePicture m_picture;
    HoverScale m_hover;
    QRadioButton *m_radio;
    bool m_chosen = false;
};

TemplateDialog::TemplateDialog(Config config, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_config(std::move(config))
{}

QString TemplateDialog::previewUrl(const QString &path)
{
    // Without a configured host the result is empty and not a bare path.
    const QString host = AppSettings::instance().cdnBaseUrl.toString();
    return host.isEmpty() ? QString() : host + path;
}

void TemplateDialog::init()
{
    // Saved values count from 1 and indexes from 0: value 2 selects index 1, and value 0 gives -1,
    // which matches no option.
    m_selected = int(currentValue() - 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(40, 0, 40, 10);
    inner->setSpacing(8);
    inner->addWidget(Theme::label(m_config.heading, {.px = 20, .weight = QFont::DemiBold}));
    inner->addWidget(Theme::label(m_config.hint, {.px = 13, .color = Theme::textMuted}));
    inner->addSpacing(20);
    auto *optionsBox = new QWidget(content);
    auto *flow = new FlowLayout(optionsBox, m_config.gap, 20);
    const qreal ratio = ViewUtil::getPxRatio(this);
    for (int i = 0; i < m_config.options.size(); ++i) {
        auto *option = new TemplateOption(m_config.options.at(i), m_config.preview, m_config.hoverScale, optionsBox);
        option->onChoose = [this, i] { select(i); };
        // A click on the radio button already chosen switches it off, as it is not exclusive;
        // select() then checks it again.
        QObject::connect(option->radio(), &QAbstractButton::clicked, this, [this, i] { select(i); });
        option->load(ratio);
        flow->addWidget(option);
        m_options.append(option);
    }
    inner->addWidget(optionsBox);
    inner->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    auto *cancel = new PlainButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFixedSize(140, 40);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    auto *saveButton = new FilledButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setFixedSize(140, 40);
    // The returned task is dropped, and the coroutine runs on by itself even if the dialog is
    // destroyed, hence the guards in save().
    QObject::connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    buttons->addStretch(1);
    column->addSpacing(16);
    column->addLayout(buttons);
    // Must follow the loop above, because it marks the widgets collected in m_options.
    select(m_selected);
}

void TemplateDialog::select(int index)
{
    // The index is not limited to the list; one outside it clears every mark.
    m_selected = index;
    for (int i = 0; i < m_options.size(); ++i)
        m_options.at(i)->setChosen(i == index);
}

QCoro::Task<> TemplateDialog::save()
{
    // The dialog can be destroyed during the wait below, so afterwards this pointer is tested
    // before any member is used.
    QPointer<TemplateDialog> self(this);
    QPointer<HomeController> home = m_home;
    if (!home)
        co_return;
    // Back to the record's counting from 1: index 2 is sent as 3 under the configured key.
    QJsonObject change{{m_config.key, m_selected + 1}};
    const bool saved = co_await home->savePhotogHome(std::move(change));
    // A refused change leaves the dialog open with its choice intact. The null test comes before
    // the test for being shown, which needs a living dialog.
    if (!saved || !self || !Controller::isShown(self))
        co_return;
    ViewUtil::showInfoBar(this, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
    CommonDialog::closeOf(this);
}
