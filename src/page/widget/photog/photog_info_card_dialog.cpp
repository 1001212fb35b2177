/*
 * Builds a two-panel dialog: a live business card with its download button, and the settings for
 * what the card shows. Data comes from two controllers, the home controller for the profile and a
 * leased one for the settings, the chosen cover and the mini-program code. User input goes to the
 * leased controller, and a change in either controller runs refresh, which writes the state back
 * into the widgets. The file picker and the download are coroutines that may outlast the dialog.
 */
#include "page/widget/photog/photog_info_card_dialog.h"

#include "controller/home_controller.h"
#include "controller/photog/photog_info_card_controller.h"
#include "imaging/remote_picture.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/picture_saver.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/fit_scroll_area.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photog/business_card.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "utils/common_util.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *rowLabel(const QString &text)
{
    return Theme::label(text, {.color = Theme::textSecondary});
}

} // namespace

PhotogInfoCardDialog::PhotogInfoCardDialog(HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_pxRatio(ViewUtil::getPxRatio(parent))
{
    setObjectName(QStringLiteral("photogInfoCardDialog"));
    // Held in a QPointer, which becomes null if the controller is destroyed; the handlers below
    // test it for that reason.
    m_controller = leaseController(this, std::make_unique<PhotogInfoCardController>(this));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("cardPanel"));
    left->setFixedSize(kPanelWidth, kPanelHeight);
    left->setAttribute(Qt::WA_StyledBackground);
    left->setStyleSheet(QStringLiteral("#cardPanel { background: %1; border-top-left-radius: 8px; "
                                       "border-bottom-left-radius: 8px; }")
                            .arg(Theme::css(Theme::surface)));
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    leftColumn->addStretch(1);
    m_card = new BusinessCard(left);
    m_miniCode = new RemotePicture(this);
    // The code reaches the card only once it is decoded; refresh starts the decoding.
    connect(m_miniCode, &RemotePicture::ready, this, [this] { m_card->setMiniCode(m_miniCode->image()); });
    leftColumn->addWidget(m_card, 0, Qt::AlignHCenter);
    leftColumn->addSpacing(40);
    auto *download = new FilledButton(QStringLiteral("下载名片"), left);
    download->setObjectName(QStringLiteral("downloadButton"));
    download->setFixedSize(180, 40);
    // `this->` is needed: the local button of the same name hides the method.
    connect(download, &QPushButton::clicked, this, [this] { this->download(); });
    leftColumn->addWidget(download, 0, Qt::AlignHCenter);
    leftColumn->addStretch(1);
    row->addWidget(left);
    row->addWidget(buildSettings());

    if (m_home)
        connect(m_home, &Controller::changed, this, &PhotogInfoCardDialog::refresh);
    connect(m_controller, &Controller::changed, this, &PhotogInfoCardDialog::refresh);
    // Comes last because refresh uses the card and every widget that buildSettings creates; it
    // fills them with what the controllers already hold.
    refresh();
}

// Creates the right panel and sets the switch, word, cover and button-row members on the way, so
// it must run before the first refresh.
QWidget *PhotogInfoCardDialog::buildSettings()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("settingsPanel"));
    panel->setFixedSize(kPanelWidth, kPanelHeight);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 30);
    column->setSpacing(0);
    column->addWidget(new MyTitleBar(true, false, panel));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(40, 0, 40, 0);
    body->setSpacing(24);
    body->addWidget(Theme::label(QStringLiteral("自定义设置"), {.px = 20, .weight = QFont::DemiBold}));

    // Takes the member pointers by reference and fills them in, so the rows must be built before
    // the connects that use the switches.
    const auto switchRow = [panel, body](const QString &label, ToggleSwitch *&toggle, QLabel *&word, const char *name) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(rowLabel(label));
        word = Theme::label(QString(), {}, panel);
        // The word starts empty and is set by refresh; a minimum width holds its place beside the
        // switch.
        word->setMinimumWidth(32);
        row->addWidget(word);
        toggle = new ToggleSwitch(panel);
        toggle->setObjectName(QLatin1String(name));
        row->addWidget(toggle);
        row->addStretch(1);
        body->addLayout(row);
    };
    switchRow(QStringLiteral("联系电话："), m_contactSwitch, m_contactWord, "contactSwitch");
    switchRow(QStringLiteral("微信二维码："), m_qrSwitch, m_qrWord, "qrSwitch");
    // The switch only passes its state on; the word beside it changes when refresh reads the
    // controller's value.
    connect(m_contactSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_controller)
            m_controller->setShowContactNum(on);
    });
    connect(m_qrSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_controller)
            m_controller->setShowWxQrCode(on);
    });

    body->addWidget(rowLabel(QStringLiteral("背景图：")));
    m_cover = new PictureBox(panel);
    m_cover->setObjectName(QStringLiteral("coverPreview"));
    m_cover->setFixedSize(kCoverPreview, kCoverPreview);
    m_cover->setRadius(10);
    body->addWidget(m_cover);
    auto *change = new PlainButton(QStringLiteral("修改背景图"), panel);
    change->setObjectName(QStringLiteral("changeCoverButton"));
    change->setFixedSize(kCoverPreview, 34);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(change, &QPushButton::clicked, this, [this] { pickCover(); });
    body->addWidget(change);
    column->addLayout(body);
    column->addStretch(1);

    m_buttons = new QWidget(panel);
    m_buttons->setObjectName(QStringLiteral("settingButtons"));
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(40, 0, 40, 0);
    buttons->setSpacing(16);
    buttons->addStretch(1);
    auto *cancel = new PlainButton(QStringLiteral("取消"), m_buttons);
    cancel->setObjectName(QStringLiteral("cancelSettingButton"));
    cancel->setFixedSize(120, 38);
    // Neither this button nor the save button closes the dialog; each only calls the controller,
    // and refresh decides whether the row stays visible.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->initSetting();
    });
    auto *save = new FilledButton(QStringLiteral("保存设置"), m_buttons);
    save->setObjectName(QStringLiteral("saveSettingButton"));
    save->setFixedSize(120, 38);
    connect(save, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->save();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addWidget(m_buttons);
    return panel;
}

void PhotogInfoCardDialog::open(HomeController *home, bool barrierCloses)
{
    // Two panels of 480 side by side make the width 960.
    auto *dialog = new CommonDialog({.width = 2 * kPanelWidth, .height = 800, .showTitle = false},
                                    new FitScrollArea(new PhotogInfoCardDialog(home)));
    // The plain way goes through CommonDialog; only a barrier that closes on a click needs options
    // of its own.
    if (!barrierCloses) {
        CommonDialog::open(dialog);
        return;
    }
    Navigator *nav = Navigator::root();
    if (!nav) {
        // Nobody has taken the dialog over yet and it has no parent, so it would leak.
        delete dialog;
        return;
    }
    DialogOptions options;
    options.barrierDismissible = true;
    options.barrier = QColor(0, 0, 0, 204);
    options.centred = false;
    nav->showDialog(dialog, options);
}

QString PhotogInfoCardDialog::suggestedName(qint64 nowMs)
{
    // 14 digits down to the second and 3 for the milliseconds, so downloads within one second
    // still get different names. In a UTC time zone, 0 gives 19700101000000000.
    return QStringLiteral("青柚册名片_") +
           QDateTime::fromMSecsSinceEpoch(nowMs).toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QStringLiteral(".png");
}

// Runs on every change of either controller, so it must bear being repeated. The card needs only
// the home controller; the settings below need the leased one.
void PhotogInfoCardDialog::refresh()
{
    if (m_home && m_home->photog()) {
        const Photog &photog = *m_home->photog();
        m_card->setPhotog(photog, m_pxRatio);
        // A cover file picked here takes precedence: the profile's picture is set only while there
        // is none, or it would replace the preview of the new choice.
        if (!m_controller || !m_controller->coverFile()) {
            // A ratio of 1.5 asks for 600.
            const int request = int(kCoverRequest * m_pxRatio);
            m_cover->setUrl(photog.infoCover.isEmpty() ? QString() : CommonUtil::scaleImage(photog.infoCover, request),
                            request);
        }
    }
    if (!m_controller)
        return;
    if (m_controller->coverFile())
        m_cover->setFile(*m_controller->coverFile(), int(kCoverRequest * m_pxRatio));
    // Once the card has its code, later changes don't decode it again.
    if (m_controller->miniCode() && !m_card->hasMiniCode())
        m_miniCode->setDataAddress(*m_controller->miniCode());
    m_contactSwitch->setChecked(m_controller->showContactNum());
    m_contactWord->setText(m_controller->showContactNum() ? QStringLiteral("显示") : QStringLiteral("隐藏"));
    m_qrSwitch->setChecked(m_controller->showWxQrCode());
    m_qrWord->setText(m_controller->showWxQrCode() ? QStringLiteral("显示") : QStringLiteral("隐藏"));
    // The cancel and save buttons appear only while settingChanged holds.
    m_buttons->setVisible(m_controller->settingChanged());
}

QCoro::Task<> PhotogInfoCardDialog::pickCover()
{
    QPointer<PhotogInfoCardDialog> self(this);
    const std::optional<QString> file = co_await FileDialogs::openFile(FileFilter::images(), this);
    // The dialog may have been destroyed while the file picker was open, so `self` is tested
    // first; m_controller is a member and must not be read before that. No file chosen ends it as
    // well.
    if (!self || !file || !m_controller)
        co_return;
    m_controller->uploadCover(*file);
}

QCoro::Task<> PhotogInfoCardDialog::download()
{
    // The card goes along as a QPointer and nothing after the await touches the dialog, so this
    // coroutine doesn't depend on it staying open. The result isn't used here.
    QCoro::Task<bool> saving = PictureSaver::save(QPointer<QWidget>(m_card), suggestedName(Clock::instance().nowMs()),
                                                  kSaved, QStringLiteral("图片保存失败"));
    co_await std::move(saving);
}

PhotogInfoCardController *PhotogInfoCardDialog::controller() const
{
    return m_controller;
}
