/*
 * Lays out the watermark controls and turns the user's actions into signals, without storing the
 * settings. A choice leaves as typeChosen, opacityChosen or picked, and the display follows when
 * the owner calls show() with the resulting state. WatermarkSettingRows puts a switch above the
 * section, and its sendTo() links all these signals to a controller. The slider and the number box
 * edit the same opacity, so show() has to bring both into line without starting a new round of
 * edits.
 */
#include "page/widget/catalog/watermark_section.h"

#include "controller/controller.h"
#include "controller/watermark/watermark_upload.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/my_num_text_box.h"
#include "page/widget/custom/slider.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/watermark_preview.h"
#include "platform/app_settings.h"
#include "platform/file_dialogs.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QString kTooLarge = QStringLiteral("水印大小不能超过200K");
}

WatermarkSection::WatermarkSection(int gap, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("watermarkSection"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    m_preview = new WatermarkPreview(this);
    m_preview->setGap(gap);
    m_preview->setBackground(AppSettings::instance().cdnBaseUrl.toString() + QStringLiteral("/image/cell.jpg"));
    row->addWidget(m_preview, 0, Qt::AlignTop);

    auto *controls = new QVBoxLayout;
    controls->setSpacing(12);
    auto *layoutRow = new QHBoxLayout;
    layoutRow->setSpacing(16);
    layoutRow->addWidget(Theme::label(QStringLiteral("分布")));
    m_centred = new RadioButton(QStringLiteral("居中"));
    m_centred->setObjectName(QStringLiteral("centredRadio"));
    m_tiled = new RadioButton(QStringLiteral("平铺"));
    m_tiled->setObjectName(QStringLiteral("tiledRadio"));
    // Not exclusive: a preset without a type shows neither.
    m_centred->setAutoExclusive(false);
    // With exclusivity off, a click on one radio does not clear the other; show() sets both from
    // the state.
    m_tiled->setAutoExclusive(false);
    layoutRow->addWidget(m_centred);
    layoutRow->addWidget(m_tiled);
    layoutRow->addStretch(1);
    controls->addLayout(layoutRow);

    auto *opacityRow = new QHBoxLayout;
    opacityRow->setSpacing(12);
    opacityRow->addWidget(Theme::label(QStringLiteral("不透明度")));
    m_opacity = new Slider;
    m_opacity->setObjectName(QStringLiteral("opacitySlider"));
    m_opacity->setRange(0, 100);
    opacityRow->addWidget(m_opacity, 1);
    m_opacityBox = new MyNumTextBox(0, 100);
    m_opacityBox->setObjectName(QStringLiteral("opacityBox"));
    m_opacityBox->setFixedWidth(70);
    opacityRow->addWidget(m_opacityBox);
    controls->addLayout(opacityRow);

    auto *chooseRow = new QHBoxLayout;
    auto *choose = new PlainButton(QStringLiteral("自定义水印"));
    choose->setObjectName(QStringLiteral("chooseWatermark"));
    choose->setFixedHeight(30);
    chooseRow->addWidget(choose);
    chooseRow->addWidget(
        Theme::label(QStringLiteral("（支持PNG格式，大小不超过200K）"), {.px = 12, .color = Theme::textMuted}));
    chooseRow->addStretch(1);
    controls->addLayout(chooseRow);
    controls->addStretch(1);
    row->addLayout(controls, 1);

    // Pressing the selected radio keeps its type (and still counts as an edit).
    connect(m_centred, &QAbstractButton::clicked, this, [this] { Q_EMIT typeChosen(1); });
    connect(m_tiled, &QAbstractButton::clicked, this, [this] { Q_EMIT typeChosen(2); });
    // The slider and the box report through the same signal and do not update each other directly.
    // Moving the slider from 30 to 45 emits 45, and the box follows when show() is called with 45.
    connect(m_opacity, &QSlider::valueChanged, this, [this](int value) { Q_EMIT opacityChosen(value); });
    m_opacityBox->setOnChanged([this](int value) { Q_EMIT opacityChosen(value); });
    connect(choose, &QPushButton::clicked, this, [this] { this->choose(); });
}

// Redraws the preview and controls from the given state, which is the only source of what they
// display.
void WatermarkSection::show(const State &state)
{
    // The stored picture wins over the default one; the picked file goes to the preview beside
    // this address.
    const QString address = !state.stored.isEmpty() ? state.stored : state.fallback;
    m_preview->setMark(state.file, address);
    // Without a type the preview is drawn tiled, though neither radio is checked below.
    m_preview->setType(state.type.value_or(2));
    m_preview->setOpacity(state.opacity);
    // An empty optional equals no number, so type 1 gives on and off, type 2 off and on, and none
    // leaves both off.
    m_centred->setChecked(state.type == 1);
    m_tiled->setChecked(state.type == 2);
    if (m_opacity->value() != state.opacity) {
        // Blocked because setValue() would emit valueChanged and send a value set by code out as
        // opacityChosen. The test above also leaves a slider alone that is already at the value,
        // such as one being dragged.
        const QSignalBlocker quiet(m_opacity);
        m_opacity->setValue(state.opacity);
    }
    m_opacityBox->setValue(state.opacity);
}

// Asks for a picture, checks its size and emits picked; storing or uploading it is left to whoever
// listens.
QCoro::Task<> WatermarkSection::choose()
{
    // The file dialog may outlast this widget, so after the wait the code goes through this
    // pointer and not through members.
    QPointer<WatermarkSection> self(this);
    const QString file = (co_await FileDialogs::openFile(FileFilter::images(), this)).value_or(QString());
    // A cancelled dialog yields no file, which value_or has turned into an empty name; it ends
    // here without a message.
    if (!self || file.isEmpty())
        co_return;
    // The size on disk is checked before anything is emitted, so a picture that is too large never
    // reaches the controller.
    if (WatermarkUpload::tooLarge(QFileInfo(file).size())) {
        // The refusal needs a visible widget for its bar; otherwise the file is dropped silently.
        if (Controller::isShown(self)) {
            ViewUtil::InfoBarOptions bar;
            bar.title = kTooLarge;
            ViewUtil::showInfoBar(self, bar);
        }
        co_return;
    }
    Q_EMIT self->picked(file);
}

// The switch and the section are created without a parent; adding them to the layouts of this
// widget makes it their owner.
WatermarkSettingRows::WatermarkSettingRows(int gap, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_switch(new ToggleSwitch)
    , m_section(new WatermarkSection(gap))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(Theme::label(QStringLiteral("水印设置"), {.px = 15, .weight = QFont::DemiBold}));
    switchRow->addSpacing(12);
    m_switch->setObjectName(QStringLiteral("markSwitch"));
    switchRow->addWidget(m_switch);
    switchRow->addStretch(1);
    column->addLayout(switchRow);
    column->addWidget(m_section);
    // Passed on signal to signal, so listeners such as sendTo() need not know the switch.
    connect(m_switch, &ToggleSwitch::toggled, this, &WatermarkSettingRows::markChosen);
}

void WatermarkSettingRows::show(bool marked, const WatermarkSection::State &state)
{
    m_switch->setChecked(marked);
    m_section->setVisible(marked);
    // Updated even while hidden, so the section is already current when the switch turns it on.
    m_section->show(state);
}
