/*
 * Shows the profile as editable boxes and keeps them in step with two sources: the saved profile,
 * read through the home controller, and the pending edits, held by the photog controller. The text
 * boxes are filled once from the saved profile, and after that each edit flows one way, from box
 * to controller. Pictures make a round trip: a picked file goes to the controller, and its changed
 * signal makes refreshPictures choose again what to show. Saving runs the checks, waits for the
 * controller and closes the dialog only on success. The form can be destroyed during such a wait,
 * so the coroutines test a guarded pointer before they touch it again.
 */
#include "page/widget/photog/photog_info_form.h"

#include "controller/home_controller.h"
#include "controller/photog/photog_info_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/drop_down.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photog/tabs_edit_dialog.h"
#include "platform/file_dialogs.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Sizes in pixels. The QR picture is 4 smaller than its frame, which leaves the white border that
// CoverButton paints.
constexpr int kAvatar = 80;
constexpr int kQrFrame = 100;
constexpr int kQrPicture = 96;
constexpr int kIntroLines = 3;

// A picture that takes clicks: under the pointer, or pressed, a half-clear
// black cover (CoverOverlay) says what a click does. A square one sits in a
// white frame.
class CoverButton final : public QAbstractButton
{
public:
    CoverButton(PictureBox *picture, bool round, QWidget *parent)
        : QAbstractButton(parent)
        , m_picture(picture)
        , m_round(round)
    {
        // Makes Qt send the HoverEnter and HoverLeave events that CoverOverlay waits for in its
        // event filter.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        // The picture is created without a parent; from here on the button owns it and deletes it.
        picture->setParent(this);
        // Without this the picture, which lies on top of the button, would take the clicks and the
        // hover itself.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // For the 100 pixel QR frame this is (100 - 96) / 2 = 2 on each side. The inset comes from
        // the width alone and is used for the height too, so the button has to be square.
        const int inset = m_round ? 0 : (width() - kQrPicture) / 2;
        m_picture->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
    }
    void paintEvent(QPaintEvent *) override
    {
        // The round picture fills the whole button, so a white square behind it would show at the
        // corners.
        if (m_round)
            return;
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
    }

private:
    PictureBox *m_picture;
    bool m_round;
};

// Drawn above the picture: the cover of a CoverButton.
class CoverOverlay final : public QWidget
{
public:
    // The overlay is a child of the button, so it shares the button's coordinates and lifetime,
    // and the plain pointer to the button stays valid.
    CoverOverlay(QAbstractButton *button, QString text, bool round)
        : QWidget(button)
        , m_button(button)
        , m_text(std::move(text))
        , m_round(round)
    {
        // The mouse passes through to the button, which means the overlay gets no hover or press
        // events of its own. It learns of them by filtering the button's events instead.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        // The overlay is in no layout, so it copies the button's size here. Raising it keeps it
        // above the picture, which is its sibling.
        case QEvent::Resize:
            setGeometry(m_button->rect());
            raise();
            break;
        // The filter sees the event before the button does, so isDown may still hold the old state
        // here. That is fine because update only queues a paint, and paintEvent reads the state
        // later.
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            update();
            break;
        default:
            break;
        }
        // Returning true would swallow the event, and the button would no longer react to clicks
        // or lay out its picture.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_button->underMouse() && !m_button->isDown())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        if (m_round)
            shape.addEllipse(QRectF(rect()));
        else
            shape.addRect(QRectF(rect()));
        p.fillPath(shape, QColor(0, 0, 0, 128));
        p.setPen(Theme::textPrimary);
        p.setFont(Theme::font(12));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QAbstractButton *m_button;
    QString m_text;
    bool m_round;
};

// Stacks the three layers in order: the button, the picture it adopts, then the overlay, created
// last and so on top. The overlay needs no variable because the button owns it as its parent.
QAbstractButton *coverButton(PictureBox *picture, const QString &text, bool round, QWidget *parent)
{
    auto *button = new CoverButton(picture, round, parent);
    // The words show only under the pointer; the name is there always.
    button->setAccessibleName(text);
    new CoverOverlay(button, text, round);
    return button;
}

// The empty QR area: a thin grey frame with an add icon over "点击添加".
class AddBox final : public QAbstractButton
{
public:
    explicit AddBox(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Also makes Qt repaint the box when the pointer enters or leaves, so the frame colour
        // chosen by underMouse follows the pointer.
        setAttribute(Qt::WA_Hover);
        setFixedSize(kQrFrame, kQrFrame);
        setAccessibleName(QStringLiteral("点击添加"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(underMouse() ? Theme::textSecondary : Theme::divider, 1));
        p.setBrush(Qt::NoBrush);
        // A 1 pixel pen is centred on its path, so moving the path in by half a pixel puts the
        // line on whole pixels and keeps it inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        // In the 100 pixel box the icon spans 40 to 60 across and 28 to 48 down; the text row
        // below it runs from 56 to 76.
        KitIcon::fromFont(IconNames::jiahao).paint(p, QRectF(width() / 2.0 - 10, 28, 20, 20), Theme::textMuted);
        p.setPen(Theme::textMuted);
        p.setFont(Theme::font(12));
        p.drawText(QRectF(0, 56, width(), 20), Qt::AlignCenter, QStringLiteral("点击添加"));
    }
};

QLabel *caption(const QString &text)
{
    return Theme::label(text, {.color = Theme::textSecondary});
}

// The label is hidden explicitly from the start, because validate and the error getters take its
// hidden flag to mean that there is no error.
QLabel *errorLabel(const char *name)
{
    QLabel *l = Theme::label(QString(), {.px = 12, .color = Theme::attention});
    l->setObjectName(QLatin1String(name));
    l->hide();
    return l;
}

} // namespace

// Either controller may be null: the boxes then start empty or the edits go nowhere, and each use
// below tests for it. The order matters in the body: the boxes are filled first and their signals
// connected near the end, so loading the profile is not reported as an edit.
PhotogInfoForm::PhotogInfoForm(PhotogInfoController *controller, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_home(home)
    , m_pxRatio(ViewUtil::getPxRatio(parent))
    , m_avatar(new PictureBox)
    , m_nickname(new QLineEdit(this))
    , m_nicknameError(errorLabel("nicknameError"))
    , m_identity(new DropDown(this))
    , m_city(new QLineEdit(this))
    , m_intro(new QPlainTextEdit(this))
    , m_introError(errorLabel("introError"))
    , m_contact(new QLineEdit(this))
    , m_qr(new QStackedWidget(this))
    , m_qrPicture(new PictureBox)
{
    setObjectName(QStringLiteral("photogInfoForm"));
    const std::optional<Photog> photog = home ? home->photog() : std::nullopt;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 16, 32, 28);
    column->setSpacing(8);

    // The avatar and, beside it, the nickname.
    auto *top = new QHBoxLayout;
    top->setSpacing(20);
    m_avatar->setRadius(-1);
    m_avatar->setObjectName(QStringLiteral("avatarPicture"));
    QAbstractButton *avatarButton = coverButton(m_avatar, QStringLiteral("修改头像"), true, this);
    avatarButton->setObjectName(QStringLiteral("avatarButton"));
    avatarButton->setFixedSize(kAvatar, kAvatar);
    connect(avatarButton, &QAbstractButton::clicked, this, [this] { pickAvatar(); });
    top->addWidget(avatarButton);
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(6);
    nameColumn->addStretch(1);
    m_nickname->setObjectName(QStringLiteral("nicknameBox"));
    m_nickname->setPlaceholderText(QStringLiteral("请输入昵称或工作室的名称"));
    m_nickname->setMaxLength(kMaxNickname);
    m_nickname->setFixedHeight(40);
    m_nickname->setText(photog ? photog->nickname : QString());
    nameColumn->addWidget(m_nickname);
    nameColumn->addWidget(m_nicknameError);
    nameColumn->addStretch(1);
    top->addLayout(nameColumn, 1);
    column->addLayout(top);
    column->addSpacing(12);

    // Identity and city side by side.
    auto *pair = new QGridLayout;
    pair->setHorizontalSpacing(16);
    pair->setVerticalSpacing(8);
    pair->addWidget(caption(QStringLiteral("身份")), 0, 0);
    pair->addWidget(caption(QStringLiteral("所在城市")), 0, 1);
    m_identity->setObjectName(QStringLiteral("identityBox"));
    m_identity->addItems(identities());
    m_identity->setFixedHeight(40);
    const qint64 type = photog ? photog->type.value_or(0) : 0;
    // The list index is the type number itself: 2 selects "摄影工作室", a missing type counts as 0, and
    // a number outside the list, such as 7, selects nothing. The 4 has to match the number of
    // entries in identities().
    m_identity->setCurrentIndex(type >= 0 && type < 4 ? int(type) : -1);
    pair->addWidget(m_identity, 1, 0);
    m_city->setObjectName(QStringLiteral("cityBox"));
    m_city->setPlaceholderText(QStringLiteral("你在哪个城市？"));
    m_city->setMaxLength(kMaxCity);
    m_city->setFixedHeight(40);
    m_city->setText(photog ? photog->city.value_or(QString()) : QString());
    pair->addWidget(m_city, 1, 1);
    pair->setColumnStretch(0, 1);
    pair->setColumnStretch(1, 1);
    column->addLayout(pair);
    column->addSpacing(12);

    column->addWidget(caption(QStringLiteral("简介")));
    m_intro->setObjectName(QStringLiteral("introBox"));
    m_intro->setPlaceholderText(QStringLiteral("简单介绍一下自己，字数300以内"));
    m_intro->setPlainText(photog ? photog->intro.value_or(QString()) : QString());
    // No scroll bar is needed, as the box grows to the height of its text.
    m_intro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At least three lines, growing with the text.
    const auto fitIntro = [this] {
        const int lineHeight = m_intro->fontMetrics().lineSpacing();
        // The layout of a QPlainTextEdit gives the document height in lines, not pixels, hence the
        // multiplication. With a line spacing of 20, five lines give 100, more than the minimum of
        // 3 * 20 = 60; a frame width of 1 then adds 2 + 16, for a box 118 high.
        const int docHeight = int(m_intro->document()->size().height()) * lineHeight;
        const int frame = 2 * m_intro->frameWidth() + 16;
        m_intro->setFixedHeight(std::max(kIntroLines * lineHeight, docHeight) + frame);
    };
    // Follows the layout rather than the text, so a change in wrapping after a resize adjusts the
    // height too.
    connect(m_intro->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, fitIntro);
    // The saved text was set before the connection, so the first fit has to be made by hand.
    fitIntro();
    column->addWidget(m_intro);
    column->addWidget(m_introError);
    column->addSpacing(12);

    auto *contactRow = new QHBoxLayout;
    contactRow->setSpacing(16);
    contactRow->addWidget(caption(QStringLiteral("联系电话")));
    m_contact->setObjectName(QStringLiteral("contactBox"));
    m_contact->setPlaceholderText(QStringLiteral("你的联系电话"));
    m_contact->setMaxLength(kMaxContact);
    m_contact->setFixedHeight(40);
    // Allows digits only. The star lets the box be empty, so the number can be deleted again.
    m_contact->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_contact));
    m_contact->setText(photog ? photog->contactNum.value_or(QString()) : QString());
    contactRow->addWidget(m_contact, 1);
    column->addLayout(contactRow);
    column->addSpacing(12);

    auto *qrRow = new QHBoxLayout;
    qrRow->setSpacing(16);
    qrRow->addWidget(caption(QStringLiteral("微信二维码")), 0, Qt::AlignTop);
    m_qr->setObjectName(QStringLiteral("qrArea"));
    m_qr->setFixedSize(kQrFrame, kQrFrame);
    auto *add = new AddBox(m_qr);
    add->setObjectName(QStringLiteral("qrAddBox"));
    connect(add, &QAbstractButton::clicked, this, [this] { pickQrCode(); });
    // The order of the two addWidget calls fixes the page numbers: 0 is the add box, 1 the
    // picture. refreshPictures and showsQrPlaceholder use these numbers directly.
    m_qr->addWidget(add);
    m_qrPicture->setObjectName(QStringLiteral("qrPicture"));
    m_qrPicture->setPlaceholder(Qt::white);
    QAbstractButton *qrButton = coverButton(m_qrPicture, QStringLiteral("修改二维码"), false, m_qr);
    qrButton->setObjectName(QStringLiteral("qrButton"));
    connect(qrButton, &QAbstractButton::clicked, this, [this] { pickQrCode(); });
    m_qr->addWidget(qrButton);
    qrRow->addWidget(m_qr);
    qrRow->addStretch(1);
    column->addLayout(qrRow);
    column->addSpacing(24);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    auto *cancel = new PlainButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFixedSize(120, 38);
    connect(cancel, &QPushButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    auto *saveButton = new FilledButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setFixedSize(120, 38);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);

    // Every edit goes to the controller as typed and is checked at once.
    connect(m_nickname, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setNickname(text);
        checkNickname();
    });
    connect(m_identity, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The combo box reports -1 when nothing is selected; that is passed on as type 0, "不展示".
        if (m_controller)
            m_controller->setType(index < 0 ? 0 : index);
    });
    connect(m_city, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setCity(text);
    });
    // Unlike textEdited, this signal also fires when code changes the text. An introduction over
    // the limit is still passed on; it is validate that keeps save from going ahead.
    connect(m_intro, &QPlainTextEdit::textChanged, this, [this] {
        if (m_controller)
            m_controller->setIntro(m_intro->toPlainText());
        checkIntro();
    });
    connect(m_contact, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setContactNum(text);
    });
    // A slot connected with the form as receiver is dropped when the form is destroyed, so a
    // controller that outlives it does no harm.
    if (controller)
        connect(controller, &Controller::changed, this, &PhotogInfoForm::refreshPictures);
    refreshPictures();
}

// The position of an entry is the type number sent to the controller, so reordering the list would
// change the meaning of stored types.
QStringList PhotogInfoForm::identities()
{
    return {QStringLiteral("不展示"), QStringLiteral("独立摄影师"), QStringLiteral("摄影工作室"),
            QStringLiteral("大型影楼")};
}

// Chooses both pictures afresh on each call, first match wins: the file held by the controller,
// then the saved address, then nothing.
void PhotogInfoForm::refreshPictures()
{
    const std::optional<Photog> photog = m_home ? m_home->photog() : std::nullopt;
    // The requested size grows with the pixel ratio: 120 * 1.5 = 180.
    const int request = int(kThumbRequest * m_pxRatio);
    if (m_controller && m_controller->avatarFile())
        m_avatar->setFile(*m_controller->avatarFile(), request);
    else
        m_avatar->setUrl(photog ? CommonUtil::scaleImage(photog->avatar, request) : QString(), request);

    // An empty address is treated like a missing one, so both lead to the add box.
    const QString saved = photog ? photog->wxQrCode.value_or(QString()) : QString();
    if (m_controller && m_controller->wxQrCodeFile()) {
        m_qrPicture->setFile(*m_controller->wxQrCodeFile(), request);
        m_qr->setCurrentIndex(1);
    } else if (!saved.isEmpty()) {
        m_qrPicture->setUrl(CommonUtil::scaleImage(saved, request), request);
        m_qr->setCurrentIndex(1);
    } else {
        m_qrPicture->clear();
        m_qr->setCurrentIndex(0);
    }
}

bool PhotogInfoForm::showsQrPlaceholder() const
{
    return m_qr->currentIndex() == 0;
}

QString PhotogInfoForm::nicknameError() const
{
    // isVisible is false for a label whose window is not shown yet, while isHidden reflects only
    // the label's own flag. That lets the error be read before the form is on screen.
    return m_nicknameError->isVisible() || !m_nicknameError->isHidden() ? m_nicknameError->text() : QString();
}

QString PhotogInfoForm::introError() const
{
    return !m_introError->isHidden() ? m_introError->text() : QString();
}

void PhotogInfoForm::checkNickname()
{
    // The test uses the stripped text, although the controller is given the text as typed.
    const bool empty = TabsEditDialog::stripped(m_nickname->text()).isEmpty();
    m_nicknameError->setText(empty ? kNicknameEmpty : QString());
    m_nicknameError->setVisible(empty);
}

void PhotogInfoForm::checkIntro()
{
    // size() counts UTF-16 units: 300 pass and 301 fail, and an emoji outside the basic plane
    // counts as two.
    const bool tooLong = m_intro->toPlainText().size() > kMaxIntro;
    m_introError->setText(tooLong ? kIntroTooLong : QString());
    m_introError->setVisible(tooLong);
}

// Runs both checks before looking at either result, so that two errors show together. The results
// are read back from the labels' hidden flags, which the checks have just set.
bool PhotogInfoForm::validate()
{
    checkNickname();
    checkIntro();
    return m_nicknameError->isHidden() && m_introError->isHidden();
}

QCoro::Task<> PhotogInfoForm::pickAvatar()
{
    QPointer<PhotogInfoForm> self(this);
    const std::optional<QString> file = co_await FileDialogs::openFile(FileFilter::images(), this);
    // The pointer test comes first because m_controller is a member and must not be read once the
    // form is gone. An empty result means that there is no file to use, and the form stays as it
    // is.
    if (!self || !file || !Controller::isShown(self) || !m_controller)
        co_return;
    m_controller->pickAvatar(*file);
}

// Waits and tests as pickAvatar does, then hands the file over without waiting for an outcome; the
// QR area changes when the controller next signals.
QCoro::Task<> PhotogInfoForm::pickQrCode()
{
    QPointer<PhotogInfoForm> self(this);
    const std::optional<QString> file = co_await FileDialogs::openFile(FileFilter::images(), this);
    if (!self || !file || !Controller::isShown(self) || !m_controller)
        co_return;
    m_controller->uploadQrCode(*file);
}

QCoro::Task<> PhotogInfoForm::save()
{
    // Stops before the controller is asked, leaving the errors on screen.
    if (!validate() || !m_controller)
        co_return;
    QPointer<PhotogInfoForm> self(this);
    QPointer<PhotogInfoController> controller = m_controller;
    const bool saved = co_await controller->save();
    // A failed save leaves the form open with its contents, so the user can try again.
    if (saved && self && Controller::isShown(self))
        CommonDialog::closeOf(this);
}
