/*
 * Lays out the package's settings form as three cards and keeps it in step with the controller's
 * form. User input goes through small handlers into the controller's edit, and the changed signal
 * brings the result back through refresh, which writes the form into the widgets. The form is thus
 * the only source of truth, and the handlers have to tell a user's change from one that refresh
 * made, or the two would feed each other. Text fields are tied to the form by name, through a pair
 * of lookup functions and the maps that addBox fills.
 */
#include "page/widget/combo/combo_settings_view.h"

#include "controller/combo/combo_detail_controller.h"
#include "page/widget/catalog/watermark_section.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/drop_down.h"
#include "page/widget/custom/fit_scroll_area.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/custom/toggle_switch.h"
#include "widget/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kLabelWidth = 80;
// The text boxes on the settings cards: a light wash and a frame, so they
// stand out of the card's own surface. The category box wears the same.
constexpr QColor kBoxFill{0xFF, 0xFF, 0xFF, 14};
// Alpha 31 of 255 is about 12 percent against about 5 for the fill's 14, so the frame stands out
// slightly from the box.
constexpr QColor kBoxFrame{0xFF, 0xFF, 0xFF, 31};
const QString kBoxStyle = QStringLiteral("QLineEdit,QPlainTextEdit{background:%1;border:1px solid "
                                         "%2;border-radius:4px;padding:0 8px;}"
                                         "QLineEdit:focus,QPlainTextEdit:focus{border-color:%3;}")
                              .arg(Theme::css(kBoxFill), Theme::css(kBoxFrame), Theme::accent.name());

// Hands the card's layout out through body so that the caller can append rows under the heading.
// The card has no parent until the caller adds it to a layout, which then takes it over.
QWidget *card(const QString &heading, QVBoxLayout **body)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("settingsCard"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#settingsCard{background:%1;border-radius:8px;}").arg(Theme::css(Theme::surface)));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(14);
    column->addWidget(Theme::label(heading, {.px = 15, .weight = QFont::DemiBold}));
    *body = column;
    return box;
}

// The text a form field shows, by name.
QString fieldText(const ComboForm &f, const QString &field)
{
    if (field == QLatin1String("title"))
        return f.title;
    if (field == QLatin1String("price"))
        return f.priceText;
    if (field == QLatin1String("duration"))
        return f.duration;
    if (field == QLatin1String("draftCount"))
        return f.draftCountText;
    if (field == QLatin1String("finalCount"))
        return f.finalCountText;
    // No number gives an empty box, which stays distinct from a typed 0.
    if (field == QLatin1String("clothingNum"))
        return f.clothingNum ? QString::number(*f.clothingNum) : QString();
    if (field == QLatin1String("address"))
        return f.address;
    return {};
}

// The counterpart of fieldText, and both must know the same names. A name missing here drops what
// is typed; one missing in fieldText makes refresh overwrite the box with an empty string.
void setField(ComboForm &f, const QString &field, const QString &text)
{
    if (field == QLatin1String("title"))
        f.title = text;
    else if (field == QLatin1String("price"))
        f.priceText = text;
    else if (field == QLatin1String("duration"))
        f.duration = text;
    else if (field == QLatin1String("draftCount"))
        f.draftCountText = text;
    else if (field == QLatin1String("finalCount"))
        f.finalCountText = text;
    else if (field == QLatin1String("clothingNum"))
        f.typeClothing(text);
    else if (field == QLatin1String("address"))
        f.address = text;
}

} // namespace

ComboSettingsView::ComboSettingsView(ComboDetailController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("comboSettingsView"));
    QScrollArea *scroll = fillWithScroll(this);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(20, 20, 30, 30);
    column->setSpacing(16);
    scroll->setWidget(m_content);

    QVBoxLayout *basic = nullptr;
    column->addWidget(card(QStringLiteral("基本信息"), &basic));
    // The box must exist before its row is built, because addBox is what puts the message label
    // into m_problems. For a field without a label, value() gives null and row leaves the second
    // line out.
    QLineEdit *title = addBox(QStringLiteral("title"), QStringLiteral("输入套系名称"), 20);
    basic->addWidget(row(QStringLiteral("套系名称"), title, m_problems.value(QStringLiteral("title"))));
    auto *category = new DropDown;
    category->setFieldColors(kBoxFill, kBoxFrame);
    m_category = category;
    m_category->setObjectName(QStringLiteral("categoryBox"));
    m_category->setFixedSize(220, 34);
    basic->addWidget(row(QStringLiteral("套系分类"), m_category));
    QLineEdit *price = addBox(QStringLiteral("price"), QStringLiteral("输入套系价格"), 10, QStringLiteral("[0-9.]*"));
    price->setFixedWidth(296);
    auto *yuan = new QLabel(QStringLiteral("￥"));
    yuan->setContentsMargins(8, 0, 0, 0);
    price->setTextMargins(2, 0, 0, 0);
    auto *priceRow = new QWidget;
    auto *priceLayout = new QHBoxLayout(priceRow);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->setSpacing(4);
    priceLayout->addWidget(yuan);
    priceLayout->addWidget(price);
    basic->addWidget(row(QStringLiteral("价格"), priceRow, m_problems.value(QStringLiteral("price"))));
    m_status = new ToggleSwitch;
    m_status->setObjectName(QStringLiteral("statusSwitch"));
    basic->addWidget(row(QStringLiteral("上架"), m_status));

    QVBoxLayout *service = nullptr;
    column->addWidget(card(QStringLiteral("服务信息"), &service));
    QLineEdit *duration = addBox(QStringLiteral("duration"), QStringLiteral("输入拍摄时长"), 10);
    service->addWidget(row(QStringLiteral("拍摄时长"), duration, m_problems.value(QStringLiteral("duration"))));
    auto *drafts = new QWidget;
    auto *draftsRow = new QHBoxLayout(drafts);
    draftsRow->setContentsMargins(0, 0, 0, 0);
    draftsRow->addWidget(
        addBox(QStringLiteral("draftCount"), QStringLiteral("输入底片数量"), 4, QStringLiteral("[0-9]*")));
    draftsRow->addWidget(new QLabel(QStringLiteral("张")));
    m_draftFree = new CheckBox(QStringLiteral("底片全送"));
    m_draftFree->setObjectName(QStringLiteral("draftFreeBox"));
    draftsRow->addSpacing(12);
    draftsRow->addWidget(m_draftFree);
    draftsRow->addStretch(1);
    service->addWidget(row(QStringLiteral("底片数量"), drafts, m_problems.value(QStringLiteral("draftCount"))));
    auto *finals = new QWidget;
    auto *finalsRow = new QHBoxLayout(finals);
    finalsRow->setContentsMargins(0, 0, 0, 0);
    finalsRow->addWidget(
        addBox(QStringLiteral("finalCount"), QStringLiteral("输入精修数量"), 4, QStringLiteral("[0-9]*")));
    finalsRow->addWidget(new QLabel(QStringLiteral("张")));
    finalsRow->addStretch(1);
    service->addWidget(row(QStringLiteral("精修数量"), finals, m_problems.value(QStringLiteral("finalCount"))));

    QWidget *cloth = radioPair(QStringLiteral("clothing"), &m_clothOff, &m_clothOn);
    m_clothBox = new QWidget;
    auto *clothRow = new QHBoxLayout(m_clothBox);
    clothRow->setContentsMargins(0, 0, 0, 0);
    QLineEdit *clothNum = addBox(QStringLiteral("clothingNum"), QStringLiteral("套数"), 4, QStringLiteral("[0-9]*"));
    clothNum->setFixedWidth(80);
    clothRow->addWidget(clothNum);
    clothRow->addWidget(new QLabel(QStringLiteral("套")));
    // radioPair lays out the two buttons at 0 and 1 and a stretch at 2, so inserting at 2 puts the
    // count right behind the "提供" button. The cast relies on radioPair using a QHBoxLayout.
    static_cast<QHBoxLayout *>(cloth->layout())->insertWidget(2, m_clothBox);
    service->addWidget(row(QStringLiteral("服装"), cloth));
    service->addWidget(row(QStringLiteral("化妆"), radioPair(QStringLiteral("make"), &m_makeOff, &m_makeOn)));
    service->addWidget(row(QStringLiteral("相册"), radioPair(QStringLiteral("album"), &m_albumOff, &m_albumOn)));
    service->addWidget(
        row(QStringLiteral("拍摄地点"), addBox(QStringLiteral("address"), QStringLiteral("输入拍摄地点（可选）"), 50)));
    m_desc = new MultiLineTextBox(800, 4, 4);
    m_desc->setObjectName(QStringLiteral("descBox"));
    m_desc->setPlaceholderText(QStringLiteral("输入详细介绍（可选）"));
    m_desc->setStyleSheet(kBoxStyle);
    m_desc->setFixedWidth(520);
    service->addWidget(row(QStringLiteral("详细介绍"), m_desc));
    m_tips = new MultiLineTextBox(300, 3, 3);
    m_tips->setObjectName(QStringLiteral("tipsBox"));
    m_tips->setPlaceholderText(QStringLiteral("输入温馨提示（可选）"));
    m_tips->setStyleSheet(kBoxStyle);
    m_tips->setFixedWidth(520);
    service->addWidget(row(QStringLiteral("温馨提示"), m_tips));

    QVBoxLayout *settings = nullptr;
    column->addWidget(card(QStringLiteral("设置"), &settings));
    m_public = new ToggleSwitch;
    m_public->setObjectName(QStringLiteral("publicSwitch"));
    settings->addWidget(row(QStringLiteral("对外公开"), m_public));
    m_mark = new ToggleSwitch;
    m_mark->setObjectName(QStringLiteral("markSwitch"));
    settings->addWidget(row(QStringLiteral("水印"), m_mark));
    m_section = new WatermarkSection(4);
    settings->addWidget(m_section);
    column->addStretch(1);

    // The handlers that change a form field share this guard, as the controller is held weakly and
    // may be gone before the view.
    const auto edit = [this](const std::function<void(ComboForm &)> &change) {
        if (m_controller)
            m_controller->edit(change);
    };
    // activated is emitted for a user's choice only, so refilling the list or setting the index in
    // refresh doesn't change the form's category.
    connect(m_category, &QComboBox::activated, this, [this, edit](int index) {
        const qint64 id = m_category->itemData(index).toLongLong();
        edit([id](ComboForm &f) { f.catId = id; });
    });
    connect(m_status, &ToggleSwitch::toggled, this,
            [edit](bool on) { edit([on](ComboForm &f) { f.status = on ? 1 : 0; }); });
    // clicked isn't emitted by setChecked, so refresh never turns a stored draftFree of 2 into 1;
    // only a press writes 0 or 1.
    connect(m_draftFree, &QCheckBox::clicked, this,
            [edit](bool on) { edit([on](ComboForm &f) { f.draftFree = on ? 1 : 0; }); });
    // textChanged also fires when refresh sets the text. Comparing with the form ends that round:
    // when both hold the same text, no edit is made.
    connect(m_desc, &QPlainTextEdit::textChanged, this, [this, edit] {
        if (m_controller && m_desc->text() != m_controller->form().desc)
            edit([text = m_desc->text()](ComboForm &f) { f.desc = text; });
    });
    connect(m_tips, &QPlainTextEdit::textChanged, this, [this, edit] {
        if (m_controller && m_tips->text() != m_controller->form().tips)
            edit([text = m_tips->text()](ComboForm &f) { f.tips = text; });
    });
    connect(m_public, &ToggleSwitch::toggled, this,
            [edit](bool on) { edit([on](ComboForm &f) { f.isPublic = on ? 1 : 0; }); });
    // The watermark switch has its own call on the controller instead of writing markCheck through
    // edit.
    connect(m_mark, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_controller)
            m_controller->changeMarkCheck(on);
    });
    connect(m_section, &WatermarkSection::typeChosen, this,
            [edit](int type) { edit([type](ComboForm &f) { f.watermarkType = type; }); });
    // As with the text boxes above, a value the form already holds is not sent back as an edit.
    connect(m_section, &WatermarkSection::opacityChosen, this, [this, edit](int value) {
        if (m_controller && value != m_controller->form().watermarkOpacity)
            edit([value](ComboForm &f) { f.watermarkOpacity = value; });
    });
    connect(m_section, &WatermarkSection::picked, this, [this](const QString &file) {
        if (m_controller)
            m_controller->uploadWatermark(file);
    });
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &ComboSettingsView::refresh);
    // Fills the widgets from the controller's present state, or hides the content if it is still
    // loading.
    refresh();
}

// Creates a text box, registers it under its field name and wires typing to the form. Registration
// is what makes refresh fill the box, so a box built without this method would stay out of step.
QLineEdit *ComboSettingsView::addBox(const QString &field, const QString &placeholder, int maxLength,
                                     const QString &allowed)
{
    auto *box = new QLineEdit;
    box->setObjectName(field + QStringLiteral("Box"));
    box->setPlaceholderText(placeholder);
    box->setMaxLength(maxLength);
    box->setFixedHeight(34);
    // A limit of 4 characters gives a box 120 wide, and limits of 10, 20 or 50 give 320. The price
    // and clothing boxes are narrowed afterwards by the constructor.
    box->setFixedWidth(maxLength <= 4 ? 120 : 320);
    box->setStyleSheet(kBoxStyle);
    if (!allowed.isEmpty())
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), box));
    m_boxes.insert(field, box);
    // Asking for the problem of an empty text shows whether the field is required. Only such
    // fields get a label, hidden at first; the others have no entry in m_problems, and refresh
    // shows no message for them.
    if (!ComboForm::problemOf(field, QString()).isEmpty()) {
        auto *problem = Theme::label(QString(), {.px = 12, .color = Theme::attention});
        problem->setObjectName(field + QStringLiteral("Problem"));
        problem->hide();
        m_problems.insert(field, problem);
    }
    // textEdited reports typing but not setText, so refresh neither marks a field as edited nor
    // writes its text back to the form.
    connect(box, &QLineEdit::textEdited, this, [this, field](const QString &text) {
        // Marked before the edit, so that a refresh set off by it already finds the field here and
        // can show its message.
        m_edited.insert(field);
        if (m_controller)
            m_controller->edit([&](ComboForm &f) { setField(f, field, text); });
    });
    return box;
}

// Puts the label in the first column and the control in the second, with the message directly
// below the control. The label is top aligned, so beside a tall text box it stays level with the
// first line.
QWidget *ComboSettingsView::row(const QString &label, QWidget *control, QLabel *problem)
{
    auto *line = new QWidget;
    auto *grid = new QGridLayout(line);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    auto *name = Theme::label(label, {.color = Theme::textSecondary});
    name->setFixedSize(kLabelWidth, 34);
    grid->addWidget(name, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(control, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    if (problem)
        grid->addWidget(problem, 1, 1);
    grid->setColumnStretch(1, 1);
    return line;
}

// Builds the two buttons and hands them out through off and on, so that refresh can set them. The
// field name prefixes their object names and selects the form value they change.
QWidget *ComboSettingsView::radioPair(const QString &field, QRadioButton **off, QRadioButton **on)
{
    auto *pair = new QWidget;
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    *off = new RadioButton(QStringLiteral("不提供"));
    *on = new RadioButton(QStringLiteral("提供"));
    (*off)->setObjectName(field + QStringLiteral("Off"));
    (*on)->setObjectName(field + QStringLiteral("On"));
    // The controller decides: a value other than 0 and 1 shows neither.
    (*off)->setAutoExclusive(false);
    (*on)->setAutoExclusive(false);
    layout->addWidget(*off);
    layout->addWidget(*on);
    layout->addStretch(1);
    // The new value comes from the current one and the pressed button together, so the form
    // decides what a second press on the same button means. Any name other than "clothing" and
    // "make" changes isOfferAlbum, so a further pair needs its own case here.
    const auto press = [this, field](qint64 button) {
        if (!m_controller)
            return;
        m_controller->edit([field, button](ComboForm &f) {
            qint64 &value = field == QLatin1String("clothing") ? f.isOfferClothing
                            : field == QLatin1String("make")   ? f.isOfferMake
                                                               : f.isOfferAlbum;
            value = ComboForm::pressed(value, button);
        });
    };
    // With exclusivity off, a press toggles just this button, and neither button clears the other.
    // The pair is right again when refresh sets both from the form.
    connect(*off, &QAbstractButton::clicked, this, [press] { press(0); });
    connect(*on, &QAbstractButton::clicked, this, [press] { press(1); });
    return pair;
}

// Copies the controller's state into the widgets and may run at any time, also in the middle of
// typing. It must therefore leave a widget's text alone when it already matches.
void ComboSettingsView::refresh()
{
    if (!m_controller)
        return;
    const ComboDetailController &c = *m_controller;
    // While loading, the content is hidden and the form isn't read, so values from before the load
    // never reach the boxes.
    m_content->setVisible(!c.isLoading());
    if (c.isLoading())
        return;
    const ComboForm &f = c.form();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const QString text = fieldText(f, it.key());
        // setText moves the cursor to the end, so writing the same text again would throw it there
        // after each character typed in the middle.
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    for (auto it = m_problems.cbegin(); it != m_problems.cend(); ++it) {
        // A field stays without a message until it has been typed in or the whole form is being
        // validated, so a freshly opened form isn't covered in messages.
        const QString problem = (c.isValidating() || m_edited.contains(it.key()))
                                    ? ComboForm::problemOf(it.key(), fieldText(f, it.key()))
                                    : QString();
        it.value()->setText(problem);
        it.value()->setVisible(!problem.isEmpty());
    }
    QList<qint64> ids;
    for (const ComboCategory &cat : c.catList())
        ids << cat.id;
    // The items are rebuilt only when the ids or their order differ, so an ordinary edit doesn't
    // empty and refill the list.
    if (ids != m_catIds) {
        m_category->clear();
        for (const ComboCategory &cat : c.catList())
            m_category->addItem(cat.title, cat.id);
        m_catIds = ids;
    }
    // Items and m_catIds share one order, so a position in one is the index in the other: with ids
    // 7, 9, 12 a catId of 9 selects index 1. An id that isn't listed gives -1, raised to 0, which
    // shows the first category without changing the form.
    m_category->setCurrentIndex(std::max(0, int(m_catIds.indexOf(f.catId))));
    m_status->setChecked(f.status == 1);
    m_draftFree->setChecked(f.draftFree > 0);
    const auto showPair = [](QRadioButton *off, QRadioButton *on, qint64 value) {
        off->setChecked(value == 0);
        on->setChecked(value == 1);
    };
    showPair(m_clothOff, m_clothOn, f.isOfferClothing);
    showPair(m_makeOff, m_makeOn, f.isOfferMake);
    showPair(m_albumOff, m_albumOn, f.isOfferAlbum);
    // The number of outfits is shown only while clothing is offered; its value stays in the form
    // when hidden.
    m_clothBox->setVisible(f.isOfferClothing == 1);
    if (m_desc->text() != f.desc)
        m_desc->setText(f.desc);
    if (m_tips->text() != f.tips)
        m_tips->setText(f.tips);
    m_public->setChecked(f.isPublic == 1);
    m_mark->setChecked(f.markCheck);
    m_section->setVisible(f.markCheck);
    // The section receives the picked file, the record's own mark and the default together. A
    // record without a mark passes an empty string.
    m_section->show({.file = f.watermarkFile,
                     .stored = c.combo().watermark.value_or(QString()),
                     .fallback = c.defaultWatermark(),
                     .type = f.watermarkType,
                     .opacity = f.watermarkOpacity});
}
