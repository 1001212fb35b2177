/*
 * Asks for the title and description of a new portfolio and has the controller create it. The
 * boxes start from the controller's texts and report each change back; confirm therefore passes no
 * text along and relies on those reports. The open method wraps the form in a painted surface and
 * a drag area and shows it through the root navigator. Cancelling and a successful creation both
 * end by removing that route.
 */
#include "page/widget/photog/portfolio_create_dialog.h"

#include "controller/photog/photog_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/navigator.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int kDescLines = 4;

// The raised surface the create dialog is drawn on.
class Surface final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0, 0, 0, 0x66));
        p.setBrush(Theme::surfaceRaised);
        // The half pixel inset keeps the 1 pixel outline sharp and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};
} // namespace

PortfolioCreateDialog::PortfolioCreateDialog(PhotogController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_title(new QLineEdit(this))
    , m_desc(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("portfolioCreateDialog"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(Theme::label(QStringLiteral("创建作品"), {.px = 18, .weight = QFont::DemiBold}));
    column->addSpacing(20);
    m_title->setObjectName(QStringLiteral("titleBox"));
    m_title->setPlaceholderText(QStringLiteral("输入作品名称"));
    m_title->setMaxLength(kMaxTitle);
    m_title->setFixedHeight(40);
    m_title->setText(controller ? controller->titleText() : QString());
    // Connected after the first setText, so the controller's own text is not sent back to it.
    // textChanged also reports text set by code, which textEdited would not.
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setTitleText(text);
    });
    column->addWidget(m_title);
    column->addSpacing(20);
    m_desc->setObjectName(QStringLiteral("descBox"));
    m_desc->setPlaceholderText(QStringLiteral("作品简介，300字以内"));
    m_desc->setPlainText(controller ? controller->descText() : QString());
    m_desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const auto fit = [this] {
        const int line = m_desc->fontMetrics().lineSpacing();
        // The document height is a number of lines here, held between 4 and 12: two lines still
        // give a box of 4, and twenty give 12. Beyond that the text scrolls inside the box without
        // a bar.
        const int lines = std::max(kDescLines, int(m_desc->document()->size().height()));
        m_desc->setFixedHeight(std::min(lines, 12) * line + 2 * m_desc->frameWidth() + 16);
    };
    connect(m_desc->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, fit);
    fit();
    connect(m_desc, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_desc->toPlainText();
        if (text.size() > kMaxDesc) {
            // Typed or pasted past the limit: what fits stays.
            text.truncate(kMaxDesc);
            // setPlainText would fire textChanged and run this handler again from within itself,
            // so the signals are blocked until the end of this block. The call also puts the
            // cursor at the start, hence the move to the end. With 305 characters the last 5 are
            // dropped, even if the new ones were typed in the middle.
            const QSignalBlocker quiet(m_desc);
            m_desc->setPlainText(text);
            m_desc->moveCursor(QTextCursor::End);
        }
        if (m_controller)
            m_controller->setDescText(text);
    });
    column->addWidget(m_desc);
    column->addSpacing(24);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *cancel = new PlainButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFixedSize(96, 36);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::root())
            nav->popRouteOf(this);
    });
    auto *ok = new FilledButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("confirmButton"));
    ok->setFixedSize(96, 36);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
}

// Does nothing without a root navigator, and tests for it before creating widgets, so none are
// left without an owner.
void PortfolioCreateDialog::open(PhotogController *controller)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        return;
    auto *surface = new Surface;
    auto *holder = new QVBoxLayout(surface);
    holder->setContentsMargins(0, 0, 0, 0);
    auto *dialog = new PortfolioCreateDialog(controller);
    // The dialog is created without a parent; the layout makes it a child of the surface.
    holder->addWidget(dialog);
    nav->showDialog(new MyDragToMoveArea(surface));
    // Comes after showDialog, so that the title box is already part of what is shown when it asks
    // for the focus.
    dialog->titleBox()->setFocus();
}

QCoro::Task<> PortfolioCreateDialog::confirm()
{
    if (!m_controller)
        co_return;
    QPointer<PortfolioCreateDialog> self(this);
    QPointer<PhotogController> controller = m_controller;
    const std::optional<Portfolio> created = co_await controller->createPortfolio();
    // Without a result the dialog stays open with its text, ready for another try. The pointer
    // test must come before any use of the dialog, which may have been destroyed during the wait.
    if (!created || !self || !Controller::isShown(self))
        co_return;
    if (Navigator *nav = Navigator::root())
        nav->popRouteOf(this);
}
