/*
 * Builds the column of watermark controls and keeps it in step with the controller. The
 * constructor creates the widgets through the build methods, connects them and then calls refresh,
 * which needs them to exist. From there control runs in a circle: a widget passes the user's input
 * to the controller, the controller's change signal calls refresh, and refresh writes the values
 * back into the widgets. Text and layout inputs use signals that are not sent when code sets the
 * value, which keeps that circle from feeding itself. eventFilter adds the clicks and focus
 * changes that are handled outside those signals.
 */
#include "page/widget/tools/watermark_settings_panel.h"

#include "controller/tools/watermark_tool_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/my_number_box.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/slider.h"
#include "page/widget/tools/watermark_controls.h"
#include "widget/theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTextMaxLength = 20; // the placeholder says 10; 20 are taken
constexpr int kColorMaxLength = 6;
constexpr int kFieldHeight = 34;

QLabel *caption(const QString &text)
{
    return Theme::label(text, {.px = 13, .color = Theme::textSecondary});
}

QLineEdit *field(const QString &placeholder, int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setMaxLength(maxLength);
    edit->setFixedHeight(kFieldHeight);
    edit->setFont(Theme::font(13));
    return edit;
}

// Giving w to the layout's constructor installs it at once, so callers can add rows directly. The
// margins are cleared because the style's default ones would inset the nested boxes; the
// constructor sets its own afterwards.
QVBoxLayout *column(QWidget *w, int spacing = 8)
{
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// The list is built once, on the first call. The values have no # so that refresh can compare them
// with the controller's colour text as they are.
const QStringList &WatermarkSettingsPanel::swatchColors()
{
    static const QStringList colors{QStringLiteral("FFFFFF"), QStringLiteral("62A3FF"), QStringLiteral("5DCF66"),
                                    QStringLiteral("FB6157")};
    return colors;
}

// The controller must not be null here: the connections and buildTextSettings use it at once.
WatermarkSettingsPanel::WatermarkSettingsPanel(WatermarkToolController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("watermarkSettingsPanel"));
    setFixedWidth(kWidth);
    auto *layout = column(this, 0);
    layout->setContentsMargins(20, 10, 14, 20);

    m_close = new IconButton(KitIcon::fromFont(IconNames::guanbi_windowsbeifen), 14);
    m_close->setObjectName(QStringLiteral("watermarkClose"));
    m_close->setFixedSize(30, 30);
    connect(m_close, &QAbstractButton::clicked, this, &WatermarkSettingsPanel::closeRequested);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    layout->addSpacing(6);

    m_type = new MarkTypeSwitch;
    connect(m_type, &MarkTypeSwitch::picked, controller, &WatermarkToolController::changeWaterType);
    layout->addWidget(m_type);
    layout->addSpacing(18);

    // Both groups are built and added to the layout; refresh shows one and hides the other, and a
    // hidden widget takes no space in a layout.
    m_textSettings = buildTextSettings();
    m_imageSettings = buildImageSettings();
    layout->addWidget(m_textSettings);
    layout->addWidget(m_imageSettings);
    layout->addSpacing(14);

    layout->addWidget(caption(QStringLiteral("不透明度")));
    layout->addSpacing(4);
    m_opacity = new SliderSetting(0, 100, QString());
    m_opacity->setObjectName(QStringLiteral("opacitySetting"));
    // Setting the value and renewing the watermark are separate actions: the first takes the
    // number, the second asks the controller to update its watermark data. The other sliders are
    // split in the same way.
    m_opacity->setActions([this](int v) { m_controller->setOpacity(v); },
                          [this] { m_controller->updateWatermarkData(); });
    layout->addWidget(m_opacity);
    layout->addSpacing(14);

    layout->addWidget(caption(QStringLiteral("角度 °")));
    layout->addSpacing(4);
    m_rotate = new SliderSetting(0, 360, QStringLiteral("°"));
    m_rotate->setObjectName(QStringLiteral("rotateSetting"));
    m_rotate->setActions([this](int v) { m_controller->setRotate(v); },
                         [this] { m_controller->updateWatermarkData(); });
    layout->addWidget(m_rotate);
    layout->addSpacing(14);

    layout->addWidget(buildLayout());
    layout->addSpacing(14);
    layout->addWidget(buildDestination());
    layout->addStretch(1);
    layout->addWidget(buildBottom());

    // Connected last, since refresh uses widgets made by the build methods above; an earlier
    // signal would meet null pointers. The direct call then fills in the starting values.
    connect(controller, &Controller::changed, this, &WatermarkSettingsPanel::refresh);
    refresh();
}

QWidget *WatermarkSettingsPanel::buildTextSettings()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("textSettings"));
    auto *layout = column(box, 0);

    m_text = field(QStringLiteral("输入水印文字（10个字以内）"), kTextMaxLength);
    m_text->setObjectName(QStringLiteral("waterTextEdit"));
    // eventFilter waits for this box to lose focus: typing changes the text at once, the pattern
    // follows on leaving.
    m_text->installEventFilter(this);
    // textEdited is sent for the user's edits and not for setText, so the text that refresh writes
    // does not come back here as input.
    connect(m_text, &QLineEdit::textEdited, m_controller, &WatermarkToolController::changeWaterText);
    layout->addWidget(m_text);
    layout->addSpacing(14);

    layout->addWidget(caption(QStringLiteral("字体颜色")));
    layout->addSpacing(6);
    auto *colors = new QWidget;
    auto *row = new QHBoxLayout(colors);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const QString &c : swatchColors()) {
        auto *swatch = new ColorSwatch(c);
        swatch->setObjectName(QStringLiteral("swatch") + c);
        swatch->setFocusPolicy(Qt::NoFocus); // typing in the colour box goes on around a swatch
        connect(swatch, &QAbstractButton::clicked, this, [this, c] {
            if (!m_controller || !m_controller->isEditable())
                return;
            m_controller->changeWaterTextColor(c);
            // A swatch takes no focus, so leaving it sends no focus-out to ask for the pattern;
            // the click does it itself.
            m_controller->updateWatermarkData();
        });
        m_swatches << swatch;
        row->addWidget(swatch);
    }
    // The colour box: a swatch of the current colour, "#" and the digits.
    auto *colorBox = new QWidget;
    colorBox->setObjectName(QStringLiteral("colorBox"));
    colorBox->setFixedHeight(28);
    colorBox->setAttribute(Qt::WA_StyledBackground);
    // The #colorBox selector limits the rule to this widget; without it the label and the edit
    // inside would take the background and the rounding too.
    colorBox->setStyleSheet(QStringLiteral("#colorBox { background: %1; border-radius: %2px; }")
                                .arg(Theme::css(Theme::surface))
                                .arg(Theme::kRadius));
    auto *boxRow = new QHBoxLayout(colorBox);
    boxRow->setContentsMargins(5, 0, 2, 0);
    boxRow->setSpacing(4);
    m_currentSwatch = new ColorSwatch(m_controller->waterTextColor());
    m_currentSwatch->setObjectName(QStringLiteral("currentSwatch"));
    m_currentSwatch->setChosen(true);
    m_currentSwatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    boxRow->addWidget(m_currentSwatch);
    boxRow->addWidget(caption(QStringLiteral("#")));
    m_colorEdit = new QLineEdit;
    m_colorEdit->setObjectName(QStringLiteral("colorEdit"));
    m_colorEdit->setPlaceholderText(QStringLiteral("颜色值"));
    m_colorEdit->setMaxLength(kColorMaxLength);
    m_colorEdit->setFont(Theme::font(13));
    m_colorEdit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; padding: 0; }"));
    m_colorEdit->installEventFilter(this);
    connect(m_colorEdit, &QLineEdit::textEdited, m_controller, &WatermarkToolController::changeWaterTextColor);
    boxRow->addWidget(m_colorEdit, 1);
    row->addWidget(colorBox, 1);
    layout->addWidget(colors);
    layout->addSpacing(14);

    layout->addWidget(caption(QStringLiteral("字号")));
    layout->addSpacing(4);
    m_size = new SliderSetting(8, 60, QString());
    m_size->setObjectName(QStringLiteral("sizeSetting"));
    m_size->setActions([this](int v) { m_controller->changeWaterTextSize(v); },
                       [this] { m_controller->updateWatermarkData(); });
    layout->addWidget(m_size);
    return box;
}

QWidget *WatermarkSettingsPanel::buildImageSettings()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("imageSettings"));
    auto *layout = column(box, 0);
    m_markButton = new PlainButton(QStringLiteral("+ 添加水印图"));
    m_markButton->setObjectName(QStringLiteral("markButton"));
    m_markButton->setFixedHeight(kFieldHeight);
    m_markButton->setCursor(Qt::PointingHandCursor);
    connect(m_markButton, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->chooseWaterImage();
    });
    layout->addWidget(m_markButton);
    layout->addSpacing(14);
    layout->addWidget(caption(QStringLiteral("大小")));
    layout->addSpacing(4);
    // A percentage of the preview's base width: 10 shows the mark at a tenth of it, 300 at three
    // times.
    m_scale = new SliderSetting(10, 300, QStringLiteral("%"));
    m_scale->setObjectName(QStringLiteral("scaleSetting"));
    m_scale->setActions([this](int v) { m_controller->setScale(v); }, [this] { m_controller->updateWatermarkData(); });
    layout->addWidget(m_scale);
    return box;
}

// The ids of the radio buttons are the display type values, so the group's signal can go straight
// to changeDisplayType without a translation. Each label is a widget of its own beside a radio
// button without text, and eventFilter turns clicks on it into a choice.
QWidget *WatermarkSettingsPanel::buildLayout()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(caption(QStringLiteral("布局：")));
    auto *group = new QButtonGroup(box);
    const auto choice = [&](const QString &text, int display, QRadioButton *&radio, QLabel *&label) {
        radio = new RadioButton;
        radio->setObjectName(display == WatermarkToolController::Single ? QStringLiteral("singleRadio")
                                                                        : QStringLiteral("tiledRadio"));
        group->addButton(radio, display);
        label = new QLabel(text);
        label->setFont(Theme::font(13));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        row->addWidget(radio);
        row->addWidget(label);
        row->addSpacing(10);
    };
    choice(QStringLiteral("自定义"), WatermarkToolController::Single, m_single, m_singleLabel);
    choice(QStringLiteral("平铺"), WatermarkToolController::Tiled, m_tiled, m_tiledLabel);
    row->addStretch(1);
    // idClicked is sent for clicks only, so setChecked in refresh does not come back here.
    connect(group, &QButtonGroup::idClicked, m_controller, &WatermarkToolController::changeDisplayType);
    return box;
}

QWidget *WatermarkSettingsPanel::buildDestination()
{
    auto *box = new QWidget;
    auto *layout = column(box, 6);
    layout->addWidget(caption(QStringLiteral("导出位置：")));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // setMaxLength also cuts text set from code, so the limit must leave room for a long path.
    m_destination = field(QStringLiteral("未选择"), 4096);
    m_destination->setObjectName(QStringLiteral("destinationField"));
    m_destination->setReadOnly(true); // selectable and copyable
    m_destination->setCursor(Qt::PointingHandCursor);
    m_destination->installEventFilter(this);
    row->addWidget(m_destination, 1);
    m_folder = new IconButton(KitIcon::fromFont(IconNames::dakaiwenjianjia), 18);
    m_folder->setObjectName(QStringLiteral("destinationButton"));
    m_folder->setFixedSize(kFieldHeight, kFieldHeight);
    m_folder->setToolTip(QStringLiteral("选择导出位置"));
    connect(m_folder, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->selectDesPath();
    });
    row->addWidget(m_folder);
    layout->addLayout(row);
    return box;
}

// The pages must be added in this order, as refresh picks them by number: 0 export, 1 progress, 2
// result. The result page holds two widgets that refresh shows or hides separately, the summary
// and the button.
QWidget *WatermarkSettingsPanel::buildBottom()
{
    m_bottom = new QStackedWidget;
    m_bottom->setMinimumHeight(40);
    m_export = new FilledButton(QStringLiteral("导出"));
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setFixedSize(160, 36);
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->startExport();
    });
    auto *exportPage = new QWidget;
    auto *exportRow = new QHBoxLayout(exportPage);
    exportRow->setContentsMargins(0, 0, 0, 0);
    exportRow->addWidget(m_export, 0, Qt::AlignCenter);

    auto *progressPage = new QWidget;
    auto *progressRow = new QHBoxLayout(progressPage);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    progressRow->addStretch(1);
    progressRow->addWidget(new ProgressRing(progressPage, 18, 2.5));
    m_progress = new QLabel;
    m_progress->setObjectName(QStringLiteral("progressLabel"));
    m_progress->setFont(Theme::font(13));
    progressRow->addWidget(m_progress);
    progressRow->addStretch(1);

    m_result = new FilledButton(QStringLiteral("已完成，查看结果"));
    m_result->setObjectName(QStringLiteral("resultButton"));
    m_result->setFixedSize(160, 36);
    connect(m_result, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->openResult();
    });
    auto *resultPage = new QWidget;
    auto *resultColumn = new QVBoxLayout(resultPage);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(6);
    m_endSummary = Theme::label(QString(), {.color = Theme::attention, .align = Qt::AlignCenter}, resultPage);
    m_endSummary->setObjectName(QStringLiteral("endSummary"));
    resultColumn->addWidget(m_endSummary);
    resultColumn->addWidget(m_result, 0, Qt::AlignCenter);

    m_bottom->addWidget(exportPage);
    m_bottom->addWidget(progressPage);
    m_bottom->addWidget(resultPage);
    return m_bottom;
}

// Only watches: each path ends in the base class, which does not stop the event, so the fields and
// labels still handle it themselves.
bool WatermarkSettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_controller)
        return QWidget::eventFilter(watched, event);
    // Leaving the text or the colour box makes the tiled pattern again.
    if ((watched == m_text || watched == m_colorEdit) && event->type() == QEvent::FocusOut)
        m_controller->updateWatermarkData();
    // The filter runs before the widget handles the event, and a disabled widget drops clicks only
    // at that later point. The locked state therefore has to be tested here, for the field and for
    // the labels.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A drag that selected part of the path is meant for copying and must not open the
        // chooser; a plain click leaves nothing selected.
        if (watched == m_destination && m_destination->isEnabled() && !m_destination->hasSelectedText()) {
            m_controller->selectDesPath();
        } else if ((watched == m_singleLabel || watched == m_tiledLabel) && m_controller->isEditable()) {
            m_controller->changeDisplayType(watched == m_tiledLabel ? WatermarkToolController::Tiled
                                                                    : WatermarkToolController::Single);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Rewrites the whole panel from the controller instead of following single changes, so it does not
// matter which value changed. The const pointer limits it to reading.
void WatermarkSettingsPanel::refresh()
{
    const WatermarkToolController *c = m_controller;
    if (!c)
        return;
    const bool editable = c->isEditable();
    m_type->setCurrent(c->waterType());
    const bool text = c->waterType() == WatermarkToolController::TextMark;
    m_textSettings->setVisible(text);
    m_imageSettings->setVisible(!text);

    // Typing comes back here through the controller. setText puts the cursor at the end and drops
    // the undo history, so writing the same text again would disturb an edit in the middle of a
    // word.
    if (m_text->text() != c->waterText())
        m_text->setText(c->waterText());
    // Every change of the colour is written into the box (a swatch replaces what was typed).
    if (m_colorEdit->text() != c->waterTextColor())
        m_colorEdit->setText(c->waterTextColor());
    m_currentSwatch->setColorText(c->waterTextColor());
    for (ColorSwatch *s : std::as_const(m_swatches)) {
        // With the controller's colour at 62A3FF the second swatch is chosen; with a colour
        // outside the list none is.
        s->setChosen(s->colorText() == c->waterTextColor());
        s->setEnabled(editable);
    }
    m_size->setValue(c->waterTextSize());
    m_scale->setValue(c->scale());
    m_opacity->setValue(c->opacity());
    m_rotate->setValue(c->rotate());
    m_markButton->setText(c->waterImage() ? QStringLiteral("修改水印图") : QStringLiteral("+ 添加水印图"));

    const bool single = c->displayType() == WatermarkToolController::Single;
    // An exclusive group refuses to uncheck its checked button, so a switch from single to tiled
    // is done by the second line: checking the tiled button releases the other.
    m_single->setChecked(single);
    m_tiled->setChecked(!single);
    const QString on = QStringLiteral("color: %1;").arg(Theme::css(Theme::textPrimary));
    const QString off = QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted));
    m_singleLabel->setStyleSheet(single ? on : off);
    m_tiledLabel->setStyleSheet(single ? off : on);

    const QString destination = c->desPath().value_or(QString());
    if (m_destination->text() != destination)
        m_destination->setText(destination);
    m_destination->setToolTip(destination);

    // The type switch, the close button and the bottom stack are not in this list and stay usable
    // during a run; the swatches were set in the loop above. A new input has to be added here to
    // be locked with the rest.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_text, m_colorEdit, m_size, m_scale, m_opacity, m_rotate, m_markButton,
                                          m_single, m_tiled, m_singleLabel, m_tiledLabel, m_destination, m_folder})
        w->setEnabled(editable);

    switch (c->status()) {
    case WatermarkToolController::Idle:
        m_bottom->setCurrentIndex(0);
        break;
    case WatermarkToolController::Done: {
        m_bottom->setCurrentIndex(2);
        // Photos that got no file are said on the page; with the outputs
        // gone with their card there is nothing to look at.
        const QString summary = c->endSummary();
        m_endSummary->setText(summary);
        // An empty label would still take its row and push the button down, so it is hidden.
        m_endSummary->setVisible(!summary.isEmpty());
        m_result->setVisible(c->outputsReachable());
        break;
    }
    default:
        // Every status other than Idle and Done shows the progress page, so a new one would land
        // here too. With a count of 3 and 12 photos the label shows 3 / 12.
        m_bottom->setCurrentIndex(1);
        m_progress->setText(QStringLiteral("正在导出 （%1 / %2）").arg(c->count()).arg(c->photos().size()));
        break;
    }
}
