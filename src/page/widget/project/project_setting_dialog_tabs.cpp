// The four tabs of the preset dialog: twins of a project's settings sections
// that write the preset instead, with no lock and no unsaved flag.
#include "controller/project/global_project_setting_controller.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/my_num_text_box.h"
#include "page/widget/custom/slider.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/package_dialog.h"
#include "page/widget/project/project_icons.h"
#include "page/widget/project/project_setting_dialog.h"
#include "page/widget/project/setting/music_list.h"
#include "page/widget/project/setting/remark_setting.h"
#include "page/widget/project/setting/rights_setting.h"
#include "page/widget/project/setting/setting_form.h"
#include "page/widget/project/tag_input.h"
#include "page/widget/project/watermark_preview.h"
#include "platform/app_settings.h"
#include "platform/file_dialogs.h"
#include "widget/theme.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace SettingForm;

// Makes the tab scrollable and returns the layout of the inner widget. The builders must add their
// rows to that layout, not to the tab, whose own layout holds just the scroll area.
QVBoxLayout *ProjectSettingDialog::tabColumn(QWidget *tab)
{
    auto *outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(tab);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget follow the viewport's width, so rows stretch with the tab and
    // scrolling is needed only when they don't fit.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(12);
    scroll->setWidget(inner);
    // Has to come after setWidget(), which switches autoFillBackground on for the widget it takes.
    inner->setAutoFillBackground(false); // the dialog's surface shows through
    outer->addWidget(scroll);
    return column;
}

// Follows the pattern shared by the four builders: lay out the controls, connect them so that they
// write to the controller, then append a refresher that copies the controller's state back into
// them. The controls keep no state of their own that save() would read.
QWidget *ProjectSettingDialog::buildBasicSetting()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("presetBasic"));
    QVBoxLayout *col = tabColumn(tab);
    col->addWidget(Theme::label(QStringLiteral("可选张数")));
    auto *basic = lineEdit(QStringLiteral("可选多少张照片"), 8, QStringLiteral("\\d*"));
    basic->setObjectName(QStringLiteral("basicNumEdit"));
    col->addWidget(basic);
    auto *addSwitch = new ToggleSwitch;
    addSwitch->setObjectName(QStringLiteral("addSwitch"));
    col->addWidget(switchRow(QStringLiteral("加片设置"), addSwitch));
    // The price and the packages share one container, so the refresher can hide them together when
    // the switch is off.
    auto *rows = new QWidget;
    auto *rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->addWidget(Theme::label(QStringLiteral("超过基础可选张数后，每张加收：")));
    auto *price = lineEdit(QStringLiteral("单张价格，不填则表示仅按套餐计费"), 5, QStringLiteral("[0-9.]*"));
    price->setObjectName(QStringLiteral("priceEdit"));
    rowsColumn->addWidget(priceRow(price));
    rowsColumn->addWidget(Theme::label(QStringLiteral("优惠套餐：")));
    auto *packages = new PackageList;
    rowsColumn->addWidget(packages);
    auto *add = new TextButton(QStringLiteral("新增优惠套餐"), TextButton::Tone::Accent);
    add->setObjectName(QStringLiteral("addPackageButton"));
    add->setKitIcon(KitIcon::fromFont(IconNames::jiahao), 14);
    rowsColumn->addWidget(add, 0, Qt::AlignLeft);
    col->addWidget(rows);
    col->addStretch(1);

    // The handlers copy this guarded pointer instead of capturing `this`; once the controller is
    // gone they do nothing.
    QPointer<GlobalProjectSettingController> c = m_controller;
    // textEdited reports typing but not setText(), so text set by code does not come back here as
    // an edit.
    connect(basic, &QLineEdit::textEdited, tab, [c](const QString &t) {
        if (c)
            c->setBasicNum(t);
    });
    connect(addSwitch, &ToggleSwitch::toggled, tab, [c](bool on) {
        if (c)
            c->setAddSettingOpen(on);
    });
    connect(price, &QLineEdit::textEdited, tab, [c](const QString &t) {
        if (c)
            c->setPrice(t);
    });
    packages->onRemove = [c](int index) {
        if (c)
            c->removePackage(index);
    };
    connect(add, &QAbstractButton::clicked, tab, [c] {
        // The controller is passed as an argument, not captured: arguments are copied into the
        // coroutine's frame, while captures stay in the lambda object, a temporary that is gone by
        // the time the package dialog answers.
        [](QPointer<GlobalProjectSettingController> controller) -> QCoro::Task<> {
            const std::optional<ServicePackage> p = co_await PackageDialog::open();
            // Covers both a dialog closed without a package and a controller destroyed while it
            // was open.
            if (!controller || !p)
                co_return;
            controller->addPackage(*p);
        }(c);
    });
    // The widgets are captured as plain pointers because they are children of the dialog that owns
    // this list. Only the controller, which can go earlier, needs the guard.
    m_refreshers << [c, basic, addSwitch, rows, price, packages, add] {
        if (!c)
            return;
        syncText(basic, c->form().basicNumController);
        addSwitch->setChecked(c->form().addSettingOpen);
        rows->setVisible(c->form().addSettingOpen);
        syncText(price, c->form().priceController);
        packages->setPackages(c->form().packages, true);
        // The button disappears once the list holds kMaxPackages entries and returns at the next
        // refresh after one is removed.
        add->setVisible(c->form().packages.size() < GlobalProjectSettingController::kMaxPackages);
    };
    return tab;
}

QWidget *ProjectSettingDialog::buildRightSetting()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("presetRights"));
    QVBoxLayout *col = tabColumn(tab);
    auto *markSwitch = new ToggleSwitch;
    markSwitch->setObjectName(QStringLiteral("markSwitch"));
    col->addWidget(switchRow(QStringLiteral("水印设置"), markSwitch));
    auto *rows = new QWidget;
    auto *row = new QHBoxLayout(rows);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto *preview = new WatermarkPreview(rows);
    preview->setGap(2);
    preview->setBackground(AppSettings::instance().cdnBaseUrl.toString() + QStringLiteral("/image/cell.jpg"));
    row->addWidget(preview, 0, Qt::AlignTop);
    auto *controls = new QVBoxLayout;
    auto *layoutRow = new QHBoxLayout;
    layoutRow->addWidget(Theme::label(QStringLiteral("分布")));
    auto *centred = new RadioButton(QStringLiteral("居中"));
    auto *tiled = new RadioButton(QStringLiteral("平铺（仅使用小程序选片时支持）"));
    auto *group = new QButtonGroup(tab);
    // The ids are the watermark type values themselves: idClicked passes them to
    // setWatermarkType(), and the refresher compares the stored type with 1 and 2. They must
    // change together.
    group->addButton(centred, 1);
    group->addButton(tiled, 2);
    // Clearing the other button after a click is therefore left to the refresher, which sets both
    // from the type: with type 2, the first is unchecked and the second checked.
    group->setExclusive(false); // neither is chosen while the preset has no type
    layoutRow->addWidget(centred);
    layoutRow->addWidget(tiled);
    layoutRow->addStretch(1);
    controls->addLayout(layoutRow);
    auto *opacityRow = new QHBoxLayout;
    opacityRow->addWidget(Theme::label(QStringLiteral("不透明度")));
    auto *slider = new Slider;
    // Same bounds as the number box below, since both show and edit the one opacity value.
    slider->setRange(0, 100);
    opacityRow->addWidget(slider, 1);
    auto *box = new MyNumTextBox(0, 100);
    box->setFixedWidth(70);
    opacityRow->addWidget(box);
    controls->addLayout(opacityRow);
    auto *chooseRow = new QHBoxLayout;
    auto *choose = new PlainButton(QStringLiteral("自定义水印"));
    choose->setObjectName(QStringLiteral("chooseWatermark"));
    chooseRow->addWidget(choose);
    chooseRow->addWidget(Theme::label(QStringLiteral("（支持PNG格式，大小不超过200K）"), kNote));
    chooseRow->addStretch(1);
    controls->addLayout(chooseRow);
    row->addLayout(controls, 1);
    col->addWidget(rows);
    auto *captureSwitch = new ToggleSwitch;
    captureSwitch->setObjectName(QStringLiteral("captureSwitch"));
    col->addWidget(switchRow(QStringLiteral("截图/录屏保护"), captureSwitch));
    QLabel *captureNote = Theme::label(RightsSetting::captureNote(), kNote);
    captureNote->setObjectName(QStringLiteral("captureNote"));
    col->addWidget(captureNote);
    col->addStretch(1);

    QPointer<GlobalProjectSettingController> c = m_controller;
    connect(markSwitch, &ToggleSwitch::toggled, tab, [c](bool on) {
        if (c)
            c->changeMarkCheck(on);
    });
    // idClicked comes from user clicks only, so the refresher's setChecked() calls do not trigger
    // it.
    connect(group, &QButtonGroup::idClicked, tab, [c](int type) {
        if (c)
            c->setWatermarkType(type);
    });
    // One handler serves the slider and the box. Neither updates the other directly; both are set
    // from the stored opacity by the refresher.
    const auto setOpacity = [c](int value) {
        if (c)
            c->setWatermarkOpacity(value);
    };
    connect(slider, &QSlider::valueChanged, tab, setOpacity);
    box->setOnChanged(setOpacity);
    QPointer<QWidget> view(tab);
    connect(choose, &QPushButton::clicked, tab, [c, view] {
        // As with the packages, everything the coroutine needs after its wait is passed as an
        // argument. The tab comes along because it is the parent of the file picker and later the
        // place for the message, and it may be closed while the picker is open.
        [](QPointer<GlobalProjectSettingController> controller, QPointer<QWidget> v) -> QCoro::Task<> {
            QWidget *parent = v;
            // A picker that returns no file becomes an empty string here, which the next test
            // treats as nothing to do.
            const QString file = (co_await FileDialogs::openFile(FileFilter::images(), parent)).value_or(QString());
            if (!controller || !v || file.isEmpty())
                co_return;
            // The size is tested before the upload starts, so a file that is too large leaves the
            // current watermark untouched.
            if (RightsSetting::watermarkTooLarge(QFileInfo(file).size())) {
                ViewUtil::showInfoBar(v, {.title = QStringLiteral("水印大小不能超过200K")});
                co_return;
            }
            controller->uploadWatermark(file);
        }(c, view);
    });
    connect(captureSwitch, &ToggleSwitch::toggled, tab, [c](bool on) {
        if (c)
            c->setCaptureCheck(on);
    });
    m_refreshers << [c, markSwitch, rows, preview, centred, tiled, slider, box, captureSwitch, captureNote] {
        // The check on setting() is needed besides the one on the controller: the refreshers
        // already run while the preset is loading, and the next line dereferences it.
        if (!c || !c->setting())
            return;
        const ProjectSetting &s = *c->setting();
        const int opacity = int(s.watermarkOpacity.value_or(GlobalProjectSettingController::kDefaultWatermarkOpacity));
        // A preset without a type reads as 0, which matches neither button id, so both radio
        // buttons end up unchecked.
        const int type = int(s.watermarkType.value_or(0));
        markSwitch->setChecked(c->form().markCheck);
        rows->setVisible(c->form().markCheck);
        const QString stored = s.watermark.value_or(QString());
        // An empty stored watermark counts the same as an absent one: in both cases the preview is
        // given the controller's default. The file from the form is handed over separately.
        preview->setMark(c->form().watermarkFile, stored.isEmpty() ? c->defaultWatermark() : stored);
        preview->setType(type);
        preview->setOpacity(opacity);
        centred->setChecked(type == 1);
        tiled->setChecked(type == 2);
        // While the user drags, the slider already has the stored value and is left alone.
        // Otherwise, say with the slider at 0 and 30 stored, it is moved with its signals blocked,
        // because valueChanged would send the number back to the controller as if the user had set
        // it.
        if (slider->value() != opacity) {
            const QSignalBlocker quiet(slider);
            slider->setValue(opacity);
        }
        box->setValue(opacity);
        // The status is a number, and anything above 0 counts as on. The note below the switch
        // follows the same test, so it shows only while the protection is on.
        captureSwitch->setChecked(s.statusCapture > 0);
        captureNote->setVisible(s.statusCapture > 0);
    };
    return tab;
}

QWidget *ProjectSettingDialog::buildRemarkSetting()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("presetRemark"));
    QVBoxLayout *col = tabColumn(tab);
    auto *remarkSwitch = new ToggleSwitch;
    remarkSwitch->setObjectName(QStringLiteral("remarkSwitch"));
    col->addWidget(switchRow(QStringLiteral("选片备注"), remarkSwitch));
    QLabel *remarkNote = Theme::label(RemarkSetting::remarkNote(), kNote);
    remarkNote->setObjectName(QStringLiteral("remarkNote"));
    col->addWidget(remarkNote);
    col->addWidget(Theme::label(QStringLiteral("标签设置")));
    auto *chips = new TagChips;
    col->addWidget(chips);
    col->addStretch(1);
    QPointer<GlobalProjectSettingController> c = m_controller;
    connect(remarkSwitch, &ToggleSwitch::toggled, tab, [c](bool on) {
        if (c)
            c->setRemarkCheck(on);
    });
    chips->onRemove = [c](const QString &tag) {
        if (c)
            c->removeTag(tag);
    };
    chips->onAdd = [c] {
        // The tag arrives in a callback, so the controller is tested when that runs and not when
        // the input is opened; it may have gone in between.
        TagInput::open([c](const QString &tag) {
            if (c)
                c->addTag(tag);
        });
    };
    m_refreshers << [c, remarkSwitch, remarkNote, chips] {
        // Both the switch and the note read setting() directly, so this refresher also has to sit
        // out the time before the preset arrives.
        if (!c || !c->setting())
            return;
        remarkSwitch->setChecked(c->setting()->statusRemark > 0);
        remarkNote->setVisible(c->setting()->statusRemark > 0);
        chips->setTags(c->tagList(), true);
    };
    return tab;
}

// Unlike the rights and remark tabs, this one reads nothing from setting(): the switch and the
// chosen song come from the controller's form, and the songs from its musicList().
QWidget *ProjectSettingDialog::buildMusicSetting()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("presetMusic"));
    QVBoxLayout *col = tabColumn(tab);
    auto *musicSwitch = new ToggleSwitch;
    musicSwitch->setObjectName(QStringLiteral("musicSwitch"));
    col->addWidget(switchRow(QStringLiteral("选片时播放背景音乐："), musicSwitch));
    auto *list = new MusicList;
    list->setFixedWidth(450);
    col->addWidget(list);
    col->addStretch(1);
    QPointer<GlobalProjectSettingController> c = m_controller;
    connect(musicSwitch, &ToggleSwitch::toggled, tab, [c](bool on) {
        if (c)
            c->changeMusicCheck(on);
    });
    // Choosing and previewing are separate callbacks with separate controller calls, so listening
    // to a song does not go through chooseMusic().
    list->onChoose = [c](const BackMusic &m) {
        if (!c)
            return;
        c->chooseMusic(m);
    };
    list->onPreview = [c](const BackMusic &m) {
        if (c)
            c->musicOnTap(m);
    };
    // Testing the controller alone is enough here, as no line below dereferences the setting.
    m_refreshers << [c, musicSwitch, list] {
        if (!c)
            return;
        musicSwitch->setChecked(c->form().musicCheck);
        list->setVisible(c->form().musicCheck);
        // The songs are set even while the list is hidden, so it is up to date as soon as the
        // switch shows it.
        list->setSongs(c->musicList(), c->form().selectedMusic, true);
    };
    return tab;
}
