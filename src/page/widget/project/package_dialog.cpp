/*
 * Edits one package in either of two forms that share their layout and checks. Each input writes
 * to m_buyNum, m_giftNum or m_price as it changes, and package() reads only those members, never
 * the widgets. The save button runs accept(), which checks the price and, where there is a
 * controller, adds the package; saved then closes the dialog. The static open() functions wrap the
 * form in a CommonDialog: one leaves the result with the controller, the other hands it to the
 * awaiting caller.
 */
#include "page/widget/project/package_dialog.h"

#include "controller/project/project_setting_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/my_num_text_box.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "utils/money.h"
#include "widget/theme.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit *countEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(QStringLiteral("1"), parent);
    edit->setObjectName(name);
    edit->setMaxLength(PackageDialog::kMaxCountChars);
    // The pattern also accepts an empty text, so the box can be cleared while typing; countOf()
    // reads that as 1. The limit of three characters keeps the number far from overflowing.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

// The number typed, or 1 when the text is none.
qint64 countOf(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : 1;
}

} // namespace

PackageDialog::PackageDialog(ProjectSettingController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    build(false);
}

PackageDialog::PackageDialog(QWidget *parent)
    : QWidget(parent)
{
    build(true);
}

// The global form uses number boxes that run from 1 to 100, the project form plain digit fields.
// The pointers of the form not built stay null.
void PackageDialog::build(bool global)
{
    setObjectName(QStringLiteral("packageDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 24);
    column->setSpacing(16);
    auto *form = new QFormLayout;
    form->setSpacing(12);
    if (global) {
        m_buyBox = new MyNumTextBox(1, kMaxCount, this);
        m_buyBox->setObjectName(QStringLiteral("buyBox"));
        m_buyBox->setValue(1);
        m_buyBox->setOnChanged([this](int n) {
            m_buyNum = n;
            m_buyBox->setValue(n);
        });
        m_giftBox = new MyNumTextBox(1, kMaxCount, this);
        m_giftBox->setObjectName(QStringLiteral("giftBox"));
        m_giftBox->setValue(1);
        m_giftBox->setOnChanged([this](int n) {
            m_giftNum = n;
            m_giftBox->setValue(n);
        });
        form->addRow(QStringLiteral("购买张数"), m_buyBox);
        form->addRow(QStringLiteral("赠送张数"), m_giftBox);
    } else {
        m_buyEdit = countEdit(this, QStringLiteral("buyEdit"));
        m_giftEdit = countEdit(this, QStringLiteral("giftEdit"));
        connect(m_buyEdit, &QLineEdit::textChanged, this, [this](const QString &t) { m_buyNum = countOf(t); });
        connect(m_giftEdit, &QLineEdit::textChanged, this, [this](const QString &t) { m_giftNum = countOf(t); });
        form->addRow(QStringLiteral("购买张数"), m_buyEdit);
        form->addRow(QStringLiteral("赠送张数"), m_giftEdit);
    }
    m_priceEdit = new QLineEdit(this);
    m_priceEdit->setObjectName(QStringLiteral("priceEdit"));
    m_priceEdit->setPlaceholderText(global ? QStringLiteral("￥0.0") : QStringLiteral("￥0.00"));
    m_priceEdit->setMaxLength(kMaxPriceChars);
    // Limits the characters but not their order, so "1.2.3" can be typed. Where yuanToFen() yields
    // no value the price becomes 0, which accept() refuses.
    m_priceEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_priceEdit));
    // Whole fen from the exact decimal typed: 19.99 is 1999.
    connect(m_priceEdit, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_price = yuanToFen(t).value_or(0); });
    form->addRow(QStringLiteral("套餐价格"), m_priceEdit);
    column->addLayout(form);

    auto *save = new FilledButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("saveButton"));
    // saved goes out only after accept() has succeeded, so the dialog stays open after a warning
    // and the input can be corrected.
    connect(save, &QPushButton::clicked, this, [this] {
        if (const auto p = accept())
            Q_EMIT saved(*p);
    });
    column->addWidget(save);
}

ServicePackage PackageDialog::package() const
{
    return {m_buyNum, m_giftNum, m_price};
}

// The price is checked before anything is added, so a refused package leaves the controller
// untouched.
std::optional<ServicePackage> PackageDialog::accept()
{
    if (m_price <= 0) {
        ViewUtil::showInfoBar(this,
                              {.title = QStringLiteral("未设置套餐价格"), .severity = ViewUtil::Severity::Warning});
        return std::nullopt;
    }
    const ServicePackage p = package();
    // Null in the global form, and also once a project's controller has been destroyed. The
    // package is returned in both cases.
    if (m_controller) {
        m_controller->addPackage(p);
    }
    return p;
}

void PackageDialog::open(ProjectSettingController *controller)
{
    auto *content = new PackageDialog(controller);
    auto *dialog = new CommonDialog({.width = 400, .height = 450, .title = QStringLiteral("新增套餐")}, content);
    CommonDialog::open(dialog);
    // content is sender and context at once, so the connection ends with it and the captured
    // pointer cannot dangle.
    connect(content, &PackageDialog::saved, content, [content] { CommonDialog::closeOf(content); });
}

// Built without a controller, so accept() only returns the package and the caller decides where it
// goes.
QCoro::Task<std::optional<ServicePackage>> PackageDialog::open()
{
    auto *content = new PackageDialog;
    auto *dialog = new CommonDialog({.width = 400, .height = 450, .title = QStringLiteral("新增套餐")}, content);
    const RouteHandle route = CommonDialog::open(dialog);
    // Connected before the co_await, so no click on save can come too early. The package travels
    // to the route's result inside a QVariant.
    connect(content, &PackageDialog::saved, content,
            [content](const ServicePackage &p) { CommonDialog::closeOf(content, QVariant::fromValue(p)); });
    const QVariant result = co_await route.result();
    // Closing the dialog without saving leaves no package in the result, which becomes nullopt.
    if (!result.canConvert<ServicePackage>())
        co_return std::nullopt;
    co_return result.value<ServicePackage>();
}
