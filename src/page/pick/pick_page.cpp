/*
 * Builds the frame shared by the picking pages and turns its clicks into calls on the subclass.
 * The constructor lays out the title bar and creates the grid, but leaves the grid for the
 * subclass to place. Tile and action signals end in virtual methods, while the count and close
 * buttons run code here that first asks the subclass for the number of picks or for a leave
 * question. Both then go through a navigator, one to push a page and one to pop this one.
 */
#include "page/pick/pick_page.h"

#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/pick/pick_title_parts.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PickPage::PickPage(const QString &name, PickPhotoGrid::Layout layout, Action action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The Window colour is painted only because autoFillBackground is on; the two belong together.
    pal.setColor(QPalette::Window, Theme::windowBg);
    setPalette(pal);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pickTitleBar"));
    bar->setFixedHeight(kTitleHeight);
    m_row = new QHBoxLayout(bar);
    m_row->setContentsMargins(20, 0, 0, 0);
    m_row->setSpacing(0);
    m_title = Theme::label(QString(), {.px = 15, .weight = QFont::Medium}, bar);
    m_title->setObjectName(QStringLiteral("pickTitle"));
    m_row->addWidget(m_title);
    m_row->addWidget(new MyMoveWindow(bar), 1);
    m_count = new PickCountButton(bar);
    connect(m_count, &QAbstractButton::clicked, this, &PickPage::openPicks);
    m_row->addWidget(m_count);
    m_row->addSpacing(20);
    auto *actionButton = new FilledButton(action.text, bar);
    actionButton->setObjectName(action.name);
    actionButton->setFixedSize(110, 30);
    // The lambda calls the virtual act() at click time, when the subclass is fully built. The
    // constructor itself must not call any of the pure virtuals.
    connect(actionButton, &QAbstractButton::clicked, this, [this] { act(); });
    m_action = actionButton;
    m_row->addWidget(actionButton);
    m_row->addSpacing(20);
    m_close = new PickCloseButton(bar);
    // The returned task is dropped; a QCoro task starts at once and runs on without being held.
    connect(m_close, &QAbstractButton::clicked, this, [this] { requestClose(); });
    m_row->addWidget(m_close);
    m_column->addWidget(bar);

    m_grid = new PickPhotoGrid(layout, this);
    connect(m_grid, &PickPhotoGrid::tapped, this, [this](int i) { tapTile(i); });
    connect(m_grid, &PickPhotoGrid::doubleTapped, this, [this](int i) { openTile(i); });
    connect(m_grid, &PickPhotoGrid::remarkRequested, this, [this](int i) { remarkTile(i); });
}

// The row starts as title 0, move area 1, count 2. Before: the line goes in at 2 and the gap at 3,
// pushing the count to 4. After: the gap goes in at 5 and the line at 6, ahead of the fixed 20 px
// spacing.
void PickPage::addBesideCount(QWidget *line, bool before)
{
    const int at = m_row->indexOf(m_count);
    if (before) {
        m_row->insertWidget(at, line);
        m_row->insertSpacing(at + 1, 16);
    } else {
        m_row->insertSpacing(at + 1, 16);
        m_row->insertWidget(at + 2, line);
    }
}

void PickPage::openPicks()
{
    const qint64 picked = pickedCount();
    // Stopping here and at zero means picksPage() is built only with a controller and at least one
    // pick.
    if (picked < 0)
        return;
    if (picked == 0) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("尚未选择任何照片")});
        return;
    }
    Navigator::root()->push(picksPage());
}

QCoro::Task<> PickPage::requestClose()
{
    // The page can be deleted while the question is open, so self is tested before any member is
    // touched again.
    QPointer self(this);
    const LeaveQuestion question = leaveQuestion();
    if (question.ask) {
        const bool leave = co_await ViewUtil::confirm(this, QStringLiteral("确认退出选片吗？"),
                                                      {.content = question.content,
                                                       .cancelText = QStringLiteral("继续选片"),
                                                       .confirmText = QStringLiteral("确认退出")});
        if (!self || !leave)
            co_return;
    }
    if (Navigator *nav = Navigator::of(this))
        nav->popRouteOf(this);
}
