/*
 * A form that creates or edits one plan through a controller it owns as a child. What the user
 * enters goes from the boxes to the controller, and the controller's changed signal comes back to
 * refresh, which redraws the pickers, slots, package, price and payment. Name, mobile, address and
 * remark are filled just once, on the first refresh after the controller is initialised.
 * showErrors decides which messages may be seen. Choosing a package and saving are coroutines, so
 * they check that the dialog still exists after waiting.
 */
#include "page/widget/schedule/plan_edit_dialog.h"

#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/plan_rules.h"
#include "event_bus.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/date_picker_content_pop_up.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/my_date_picker.h"
#include "page/widget/custom/my_time_picker.h"
#include "page/widget/custom/time_picker_content_popup.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/schedule/combo_select_dialog.h"
#include "page/widget/schedule/setting_controls.h"
#include "widget/theme.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kLabelWidth = 66;
// Each key ties together a row's error label, its entry in m_touched and the check in showErrors.
const QString kName = QStringLiteral("name");
const QString kMobile = QStringLiteral("mobile");
const QString kPrice = QStringLiteral("price");

// A maxLength of 0 sets no limit of its own, as for the package and price boxes. The box has no
// parent yet and gets one when its row joins the form's layout.
QLineEdit *lineEdit(const QString &placeholder, int maxLength)
{
    auto *e = new QLineEdit;
    e->setPlaceholderText(placeholder);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setFixedHeight(32);
    e->setFont(Theme::font(14));
    return e;
}

QLabel *rowLabel(const QString &text, bool required)
{
    QLabel *l = Theme::label(QString(), {.color = Theme::textSecondary, .align = Qt::AlignRight | Qt::AlignVCenter});
    // Marked up for the red star of a required field; the texts are the dialog's own.
    l->setTextFormat(Qt::RichText);
    l->setText((required ? QStringLiteral("<span style=\"color:#FF4D4F\">*</span>") : QString()) + text);
    l->setFixedSize(kLabelWidth, 32);
    return l;
}

// Turns epoch milliseconds into local time, which is the clock the pickers show and the slot
// bounds are taken from.
QDateTime localOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

} // namespace

PlanEditDialog::PlanEditDialog(Input input, QWidget *parent)
    : QWidget(parent)
    , m_controller(new PlanEditController(std::move(input), this))
{
    setObjectName(QStringLiteral("planEditDialog"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("planForm"));
    addScrolledBody(outer, form);
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(30, 24, 40, 24);
    rows->setSpacing(14);

    // Builds one caption and field. With an error key it also puts a hidden label under the field,
    // which takes no space until shown, and registers it in m_errors; an empty key means the row
    // reports no errors there.
    const auto addRow = [this, rows](const QString &label, bool required, QWidget *field, const QString &errorKey) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(rowLabel(label, required), 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(field);
        if (!errorKey.isEmpty()) {
            QLabel *error = Theme::label(QString(), {.px = 12, .color = Theme::attention});
            error->setObjectName(errorKey + QStringLiteral("Error"));
            error->hide();
            column->addWidget(error);
            m_errors.insert(errorKey, error);
        }
        row->addLayout(column, 1);
        rows->addLayout(row);
    };

    m_name = lineEdit(QStringLiteral("输入客户的姓名"), PlanEditController::kNameMaxLength);
    m_name->setObjectName(QStringLiteral("nameBox"));
    addRow(QStringLiteral("客户姓名"), true, m_name, kName);
    m_mobile = lineEdit(QStringLiteral("输入客户的联系电话"), PlanEditController::kMobileMaxLength);
    m_mobile->setObjectName(QStringLiteral("mobileBox"));
    addRow(QStringLiteral("联系电话"), true, m_mobile, kMobile);

    auto *timeRow = new QWidget;
    auto *timeLayout = new QHBoxLayout(timeRow);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->setSpacing(10);
    m_date = new MyDatePicker;
    m_date->setFixedWidth(100);
    timeLayout->addWidget(m_date);
    m_slots = new DropDown;
    m_slots->setObjectName(QStringLiteral("slotBox"));
    m_slots->setFixedHeight(32);
    m_slots->setMinimumWidth(150);
    // Stays hidden until refresh finds slots to offer.
    m_slots->hide();
    timeLayout->addWidget(m_slots);
    m_time = new MyTimePicker;
    m_time->setFixedWidth(70);
    timeLayout->addWidget(m_time);
    timeLayout->addStretch(1);
    addRow(QStringLiteral("拍摄时间"), true, timeRow, QString());

    m_address = lineEdit(QStringLiteral("输入拍摄地点"), PlanEditController::kAddressMaxLength);
    m_address->setObjectName(QStringLiteral("addressBox"));
    addRow(QStringLiteral("拍摄地点"), false, m_address, QString());

    m_combo = lineEdit(QStringLiteral("选择拍摄套系"), 0);
    m_combo->setObjectName(QStringLiteral("comboField"));
    // The field only displays the title. It cannot be typed in, and a click on it is caught by
    // eventFilter to open the package dialog.
    m_combo->setReadOnly(true);
    m_combo->setCursor(Qt::PointingHandCursor);
    m_combo->installEventFilter(this);
    QPixmap chevron(16, 16);
    // A new pixmap has undefined content, so it is cleared before drawing. The painter lives in a
    // block of its own and has finished before the pixmap is turned into an icon.
    chevron.fill(Qt::transparent);
    {
        QPainter p(&chevron);
        p.setRenderHint(QPainter::Antialiasing);
        KitGlyphs::chevron(KitGlyphs::Direction::Right).paint(p, QRectF(2, 2, 12, 12), Theme::textSecondary);
    }
    m_combo->addAction(QIcon(chevron), QLineEdit::TrailingPosition);
    addRow(QStringLiteral("套系"), false, m_combo, QString());

    auto *priceRow = new QWidget;
    auto *priceLayout = new QHBoxLayout(priceRow);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->setSpacing(6);
    auto *yuan = new QLabel(QStringLiteral("￥"));
    yuan->setFont(Theme::font(14));
    priceLayout->addWidget(yuan);
    m_price = lineEdit(QStringLiteral("输入拍摄价格"), 0);
    m_price->setObjectName(QStringLiteral("priceBox"));
    // Limits the characters only: "1.2.3" can still be typed. The message for the price comes from
    // the controller's priceError.
    m_price->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_price));
    priceLayout->addWidget(m_price, 1);
    addRow(QStringLiteral("拍摄价格"), false, priceRow, kPrice);

    m_pay = new DropDown;
    m_pay->setObjectName(QStringLiteral("payBox"));
    m_pay->setFixedHeight(32);
    // The order matters, as the index of an entry is passed on as the payment status: 0, 1 and 2.
    m_pay->addItems({QStringLiteral("未付款"), QStringLiteral("已付定金"), QStringLiteral("已付全款")});
    addRow(QStringLiteral("付款情况"), false, m_pay, QString());

    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("remarkBox"));
    m_remark->setPlaceholderText(QStringLiteral("添加备注"));
    m_remark->setFont(Theme::font(14));
    // Room for three lines of text plus 16 px; longer remarks scroll.
    m_remark->setFixedHeight(3 * QFontMetrics(Theme::font(14)).lineSpacing() + 16);
    m_remark->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; "
                                           "border-radius: %3px; padding: 4px; }")
                                .arg(Theme::css(Theme::surface), Theme::css(Theme::textPrimary))
                                .arg(Theme::kRadius));
    addRow(QStringLiteral("备注"), false, m_remark, QString());
    rows->addStretch(1);

    auto *strip = new QWidget;
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(30, 12, 30, 20);
    m_save = new FilledButton(QStringLiteral("保存"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setFixedSize(200, 40);
    stripLayout->addWidget(m_save, 0, Qt::AlignCenter);
    outer->addWidget(strip);

    PlanEditController *c = m_controller;
    // textEdited fires for the user's typing and not for setText, so filling the boxes from the
    // controller neither writes back to it nor marks a field as touched.
    connect(m_name, &QLineEdit::textEdited, this, [this, c](const QString &t) {
        c->setName(t);
        m_touched.insert(kName);
        showErrors();
    });
    connect(m_mobile, &QLineEdit::textEdited, this, [this, c](const QString &t) {
        c->setMobile(t);
        m_touched.insert(kMobile);
        showErrors();
    });
    connect(m_address, &QLineEdit::textEdited, c, &PlanEditController::setAddress);
    connect(m_price, &QLineEdit::textEdited, this, [this, c](const QString &t) {
        c->setPriceText(t);
        m_touched.insert(kPrice);
        showErrors();
    });
    // This signal also fires for changes made in code. Cutting an overlong text therefore runs the
    // handler a second time with the shortened text, which passes the check and ends the
    // recursion. setPlainText puts the cursor at the start, so it is moved back to the end.
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this, c] {
        QString t = m_remark->toPlainText();
        if (t.size() > PlanEditController::kRemarkMaxLength) {
            t.truncate(PlanEditController::kRemarkMaxLength);
            m_remark->setPlainText(t);
            m_remark->moveCursor(QTextCursor::End);
        }
        c->setRemark(t);
    });
    // activated reports only the user's choice, so the setCurrentIndex calls in refresh do not
    // come back as a pick.
    connect(m_pay, &QComboBox::activated, c, [c](int index) { c->setPayStatus(std::max(index, 0)); });
    m_date->setOnChanged([c](const QDateTime &picked) { c->pickDate(picked.date()); });
    m_time->setOnChanged([c](const QDateTime &picked) { c->pickTime(picked.time()); });
    connect(m_slots, &QComboBox::activated, this, [this, c](int index) {
        // Rows are matched to slots by position, since refresh fills the box in slotList order.
        // The bounds check covers a list that has become shorter since then.
        const QList<OpenTime> list = c->slotList();
        if (index < 0 || index >= list.size())
            return;
        // An empty string means the slot was accepted. After a refusal the box already shows the
        // clicked row, so refresh puts it back to the slot the controller holds.
        const QString refusal = c->pickSlot(list.at(index));
        if (!refusal.isEmpty()) {
            ViewUtil::showInfoBar(this, {.title = refusal});
            refresh();
        }
    });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Connected before init, so that a change reported while the controller loads reaches refresh.
    // The direct call to refresh draws the state before loading.
    connect(c, &Controller::changed, this, &PlanEditDialog::refresh);
    refresh();
    c->init();
}

PlanEditDialog::~PlanEditDialog() = default;

// The title is chosen before the input is moved into the dialog: with an id the plan is edited,
// without one it is created. The task finishes when the route delivers its result, and a caller
// may drop it.
QCoro::Task<> PlanEditDialog::open(Input input)
{
    const QString title = input.id ? QStringLiteral("编辑计划") : QStringLiteral("创建计划");
    auto *dialog = new CommonDialog({.width = 630, .height = 630, .title = title, .expand = true},
                                    new PlanEditDialog(std::move(input)));
    const RouteHandle route = CommonDialog::open(dialog);
    co_await route.result();
}

void PlanEditDialog::onInitialized()
{
    const PlanEditController &c = *m_controller;
    // Set once, so later refreshes do not fill these boxes again over what the user is typing.
    m_filled = true;
    m_name->setText(c.name());
    m_mobile->setText(c.mobile());
    m_address->setText(c.address());
    {
        // Unlike the line edits, this box signals changes made in code too, so it is blocked while
        // the stored remark is put in.
        const QSignalBlocker block(m_remark);
        m_remark->setPlainText(c.remark());
    }
    if (c.loadFailed()) {
        // Saving an empty form over the stored plan would lose it.
        m_save->setEnabled(false);
        ViewUtil::showInfoBar(this,
                              {.title = QStringLiteral("计划加载失败"), .content = QStringLiteral("请关闭后重试")});
    }
}

// Brings the widgets in line with the controller and runs after each of its changes, so it must
// not start edits of its own or disturb text being typed.
void PlanEditDialog::refresh()
{
    const PlanEditController &c = *m_controller;
    if (c.isInitialized() && !m_filled)
        onInitialized();

    const std::optional<QDateTime> time = c.time() ? std::optional<QDateTime>(localOf(*c.time())) : std::nullopt;
    m_date->setSelected(c.isInitialized() || c.time() ? time : std::nullopt);
    m_time->setSelected(time);

    const QList<OpenTime> list = c.slotList();
    m_slots->setVisible(!list.isEmpty());
    {
        // Clearing and refilling moves the current index several times, and none of these steps
        // should be signalled.
        const QSignalBlocker block(m_slots);
        m_slots->clear();
        auto *model = qobject_cast<QStandardItemModel *>(m_slots->model());
        for (const OpenTime &slot : list) {
            const bool blocked = c.isBlocked(slot);
            m_slots->addItem(OpenTimeRules::rangeText(slot) + (blocked ? QStringLiteral("  满") : QString()));
            // A full slot stays in the list, marked "满", but its row is disabled and cannot be
            // chosen.
            if (blocked && model)
                model->item(m_slots->count() - 1)->setEnabled(false);
        }
        // Shows no selection when no slot is set or when the slot is not in the list, where
        // indexOf gives -1.
        m_slots->setCurrentIndex(c.slot() ? int(list.indexOf(*c.slot())) : -1);
    }
    // With a slot chosen, the time picker is held to that slot's bounds on the chosen day;
    // otherwise the range is lifted.
    if (c.slot() && time) {
        const auto [lower, upper] = OpenTimeRules::pickerBounds(*c.slot(), time->date());
        m_time->setRange(lower, upper);
    } else {
        m_time->setRange(std::nullopt, std::nullopt);
    }

    m_combo->setText(c.combo() ? c.combo()->title : QString());
    // The price text is rewritten only when the controller's revision has moved, so other
    // refreshes leave a half-typed amount alone. The field then counts as untouched, and its
    // message stays away until the next edit or a save attempt.
    if (c.priceRevision() != m_priceRevision) {
        m_priceRevision = c.priceRevision();
        m_price->setText(c.price() ? PlanRules::yuanText(*c.price()) : QString());
        m_touched.remove(kPrice);
    }
    // Keeps an unexpected status within the three entries: -1 shows the first, 5 the last.
    m_pay->setCurrentIndex(int(std::clamp<qint64>(c.payStatus(), 0, 2)));
    showErrors();
}

// A message appears only for a field that was edited or after a save attempt, so a new form does
// not open full of errors. The three keys must have been registered by addRow, as the label is
// used without a null check.
void PlanEditDialog::showErrors()
{
    const PlanEditController &c = *m_controller;
    const auto set = [this](const QString &key, const QString &error) {
        QLabel *label = m_errors.value(key);
        const bool visible = !error.isEmpty() && (m_submitted || m_touched.contains(key));
        label->setText(visible ? error : QString());
        label->setVisible(visible);
    };
    set(kName, c.nameError());
    set(kMobile, c.mobileError());
    set(kPrice, c.priceError());
}

QString PlanEditDialog::errorText(const QString &field) const
{
    const QLabel *label = m_errors.value(field);
    // isVisible depends on the parents too, so the result is empty while the dialog itself is not
    // on screen.
    return label && label->isVisible() ? label->text() : QString();
}

bool PlanEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The release is consumed here and does not reach the line edit.
    if (watched == m_combo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        chooseCombo();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// m_choosing stops a second click from opening another package dialog while the first is awaited.
QCoro::Task<> PlanEditDialog::chooseCombo()
{
    if (m_choosing)
        co_return;
    m_choosing = true;
    QPointer<PlanEditDialog> self(this);
    const std::optional<qint64> chosen =
        m_controller->combo() ? std::optional<qint64>(m_controller->combo()->id) : std::nullopt;
    const std::optional<Combo> combo = co_await ComboSelectDialog::open(chosen);
    // The form may have been closed during the wait, so no member is touched before this check.
    if (!self)
        co_return;
    m_choosing = false;
    // Without a result the current package stays as it was.
    if (combo)
        m_controller->pickCombo(*combo);
}

// From the first attempt on, all field errors are shown. An invalid form, or one whose plan failed
// to load, ends here and sends nothing.
QCoro::Task<> PlanEditDialog::save()
{
    QPointer<PlanEditDialog> self(this);
    QPointer<PlanEditController> c = m_controller;
    m_submitted = true;
    showErrors();
    if (c->loadFailed() || !c->isValid())
        co_return;
    Result<Plan> reply;
    {
        // The block ends the loading display as soon as the reply is in, before any result is
        // shown.
        ViewUtil::LoadingScope loading(this);
        reply = co_await c->savePlan();
    }
    // The schedule follows a saved plan even when the dialog went meanwhile.
    if (reply.isOk())
        bus().emit(Events::planUpdated);
    // Everything below needs the dialog. If it has gone or is no longer shown, neither the success
    // nor the failure bar appears.
    if (!self || !Controller::isShown(self))
        co_return;
    if (reply.isOk()) {
        CommonDialog::closeOf(self);
        // The bar is given no widget, since the dialog it would belong to has just been closed. A
        // failed save keeps the dialog open with its input, so the user can try again.
        ViewUtil::showInfoBar(nullptr, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
    } else {
        ViewUtil::showInfoBar(
            self,
            {.title = QStringLiteral("保存失败"), .content = reply.message, .severity = ViewUtil::Severity::Warning});
    }
}
