/*
 * Builds a fixed-width column of settings once, in the constructor, and from then on only updates
 * it. Clicks go straight to the controller and change nothing here that refresh() relies on;
 * refresh() reads the controller's state back and writes it into every control. The bottom of the
 * column is a stack of three pages, chosen by the controller's status, and its height can grow on
 * the last one. Closing and showing the failures are not handled here but passed on as signals.
 */
#include "page/widget/tools/filter_tool_settings.h"

#include "controller/tools/filter_tool_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/tools/tool_widgets.h"
#include "widget/theme.h"

#include <QButtonGroup>
#include <QLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace ToolWidgets;

namespace {

// Also taken off both sides of kWidth in refresh() when the result page is measured: 280 - 2 * 24
// leaves 232 pixels for its text. The two uses have to agree.
constexpr int kSideMargin = 24;
constexpr int kBottomHeight = 80; // the start, the progress or the result

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    return Theme::label(text, {.weight = QFont::Medium}, parent);
}

} // namespace

FilterToolSettings::FilterToolSettings(FilterToolController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("filterToolSettings"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kSideMargin, 12, kSideMargin, 30);
    column->setSpacing(0);

    auto *close = new IconButton(KitIcon::fromFont(IconNames::guanbi_windowsbeifen), 14, this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(32, 32);
    connect(close, &QAbstractButton::clicked, this, &FilterToolSettings::closeRequested);
    m_close = close;
    column->addWidget(close, 0, Qt::AlignRight);
    column->addSpacing(20);

    // Builds one titled row of two radio buttons. The buttons come back through references to the
    // member pointers, so the members are set only once the row has been made. All four buttons
    // have this widget as parent; a button group for each row keeps the rows apart, so that
    // choosing JPG does not uncheck the transfer mode.
    const auto optionRow = [&](const QString &title, RadioButton *&first, const QString &firstText,
                               RadioButton *&second, const QString &secondText) {
        auto *row = new QHBoxLayout;
        row->setSpacing(20);
        row->addWidget(sectionTitle(title, this));
        first = new RadioButton(firstText, this);
        second = new RadioButton(secondText, this);
        auto *group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
        row->addWidget(first);
        row->addWidget(second);
        row->addStretch(1);
        column->addLayout(row);
        column->addSpacing(22);
    };
    optionRow(QStringLiteral("目标格式："), m_raw, QStringLiteral("RAW"), m_jpg, QStringLiteral("JPG"));
    optionRow(QStringLiteral("分片方式："), m_copy, QStringLiteral("复制"), m_move, QStringLiteral("移动"));
    m_raw->setObjectName(QStringLiteral("rawOption"));
    m_jpg->setObjectName(QStringLiteral("jpgOption"));
    m_copy->setObjectName(QStringLiteral("copyOption"));
    m_move->setObjectName(QStringLiteral("moveOption"));
    // The connections use clicked, which setChecked() does not emit. refresh() can therefore set
    // the buttons from the controller's state without calling back into the controller.
    connect(m_raw, &QAbstractButton::clicked, this,
            [this] { m_controller->changeDesType(FileNames::TargetType::Raw); });
    connect(m_jpg, &QAbstractButton::clicked, this,
            [this] { m_controller->changeDesType(FileNames::TargetType::Jpg); });
    connect(m_copy, &QAbstractButton::clicked, this, [this] { m_controller->changeFilterType(TransferMode::Copy); });
    connect(m_move, &QAbstractButton::clicked, this, [this] { m_controller->changeFilterType(TransferMode::Move); });

    // The option sits in a widget of its own so that refresh() can hide the whole row at once. The
    // 22 pixel gap below is a margin inside that widget rather than spacing in the column, so it
    // disappears with the row.
    m_remarkRow = new QWidget(this);
    auto *remarkRow = new QHBoxLayout(m_remarkRow);
    remarkRow->setContentsMargins(0, 0, 0, 22);
    remarkRow->setSpacing(6);
    m_remark = new CheckBox(QStringLiteral("将标签和备注追加到文件名中"), m_remarkRow);
    m_remark->setObjectName(QStringLiteral("remarkOption"));
    connect(m_remark, &QAbstractButton::clicked, this, [this](bool on) { m_controller->changeNeedRemark(on); });
    remarkRow->addWidget(m_remark);
    remarkRow->addWidget(
        hintIcon({QStringLiteral("勾选后，分片文件名将会添加标签和备注，例："), QStringLiteral("原文件名：123.arw"),
                  QStringLiteral("已分片文件名：123_【放大】_帮我P瘦一点.arw")},
                 m_remarkRow));
    remarkRow->addStretch(1);
    column->addWidget(m_remarkRow);

    column->addWidget(sectionTitle(QStringLiteral("分片保存位置"), this));
    column->addSpacing(10);
    auto *destination = new QHBoxLayout;
    destination->setSpacing(8);
    auto *box = new PathBox(QStringLiteral("未选择"), this);
    box->setObjectName(QStringLiteral("destinationBox"));
    // PathBox is a label and has no clicked signal, so it takes a callback. The box and the folder
    // button beside it start the same choice of destination.
    box->onClick = [this] { m_controller->selectDesPath(); };
    m_destination = box;
    destination->addWidget(box, 1);
    auto *folder = new IconButton(KitIcon::fromFont(IconNames::dakaiwenjianjia), 18, this);
    folder->setObjectName(QStringLiteral("destinationButton"));
    folder->setToolTip(QStringLiteral("选择分片保存位置"));
    folder->setFixedSize(32, 32);
    connect(folder, &QAbstractButton::clicked, this, [this] { m_controller->selectDesPath(); });
    m_destinationButton = folder;
    destination->addWidget(folder);
    column->addLayout(destination);
    // The stretch takes up the spare height, which keeps the bottom stack at the lower edge. When
    // the result page makes the stack taller, this space gives way first.
    column->addStretch(1);
    column->addWidget(buildBottom());
}

// Creates the three pages in the order refresh() selects them by number: 0 to start, 1 for
// progress, 2 for the result. Adding or moving a page means changing those numbers too. The texts
// that depend on a run stay empty until refresh() fills them.
QWidget *FilterToolSettings::buildBottom()
{
    m_bottom = new QStackedWidget(this);
    m_bottom->setFixedHeight(kBottomHeight);

    auto *idle = new QWidget(m_bottom);
    auto *idleColumn = new QVBoxLayout(idle);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    idleColumn->addStretch(1);
    auto *start = new FilledButton(QStringLiteral("开始分片"), idle);
    start->setObjectName(QStringLiteral("startButton"));
    start->setFixedHeight(40);
    connect(start, &QAbstractButton::clicked, this, [this] { m_controller->start(); });
    m_start = start;
    idleColumn->addWidget(start);
    m_bottom->addWidget(idle);

    auto *running = new QWidget(m_bottom);
    auto *runningColumn = new QVBoxLayout(running);
    runningColumn->setContentsMargins(0, 0, 0, 8);
    runningColumn->setSpacing(10);
    runningColumn->addStretch(1);
    m_progressText = Theme::label(QString(), {}, running);
    m_progressText->setObjectName(QStringLiteral("progressText"));
    runningColumn->addWidget(m_progressText, 0, Qt::AlignHCenter);
    m_progress = new ProgressBar(running);
    m_progress->setColor(Theme::accent);
    runningColumn->addWidget(m_progress);
    m_bottom->addWidget(running);

    auto *done = new QWidget(m_bottom);
    auto *doneColumn = new QVBoxLayout(done);
    doneColumn->setContentsMargins(0, 0, 0, 0);
    doneColumn->setSpacing(6);
    doneColumn->addStretch(1);
    m_endSummary = Theme::label(QString(), {.color = Theme::attention, .weight = QFont::Medium, .wrap = true}, done);
    m_endSummary->setObjectName(QStringLiteral("endSummary"));
    doneColumn->addWidget(m_endSummary);
    m_endReason = Theme::label(QString(), {.px = 12, .color = Theme::textSecondary, .wrap = true}, done);
    m_endReason->setObjectName(QStringLiteral("endReason"));
    doneColumn->addWidget(m_endReason);
    // Created without text because the label carries the number of failures; refresh() sets it
    // together with the visibility.
    auto *failures = new TextButton(QString(), TextButton::Tone::Accent, done);
    failures->setObjectName(QStringLiteral("failuresLink"));
    failures->setPixelSize(12);
    failures->setCursor(Qt::PointingHandCursor);
    connect(failures, &QAbstractButton::clicked, this, &FilterToolSettings::failuresRequested);
    m_failures = failures;
    doneColumn->addWidget(failures, 0, Qt::AlignHCenter);
    auto *open = new FilledButton(QStringLiteral("查看分片文件"), done);
    open->setObjectName(QStringLiteral("openResultButton"));
    open->setFixedHeight(40);
    connect(open, &QAbstractButton::clicked, this, [this] { m_controller->openSplitFolder(); });
    m_openResult = open;
    doneColumn->addWidget(open);
    m_bottom->addWidget(done);
    return m_bottom;
}

// Copies the controller's whole state into the widgets. It keeps nothing between calls, so it can
// run as often as needed and in any status.
void FilterToolSettings::refresh()
{
    const FilterToolController &c = *m_controller;
    const bool idle = c.status() == FilterToolController::Idle;
    m_raw->setChecked(c.desType() == FileNames::TargetType::Raw);
    m_jpg->setChecked(c.desType() == FileNames::TargetType::Jpg);
    m_copy->setChecked(c.filterType() == TransferMode::Copy);
    m_move->setChecked(c.filterType() == TransferMode::Move);
    m_remark->setChecked(c.needRemark());
    // The remark option is offered only when the source has records and the files are copied.
    // Hiding the row does not change needRemark() in the controller.
    m_remarkRow->setVisible(c.hasSourceRecords() && c.filterType() == TransferMode::Copy);
    // Settings can be changed only while idle, so they stay fixed during a run and on the result
    // page. The close button is left out of the list and stays usable. The casts give the
    // differing pointer types one common type, which the braced list needs.
    for (QWidget *w : {static_cast<QWidget *>(m_raw), static_cast<QWidget *>(m_jpg), static_cast<QWidget *>(m_copy),
                       static_cast<QWidget *>(m_move), static_cast<QWidget *>(m_remark),
                       static_cast<QWidget *>(m_destination), static_cast<QWidget *>(m_destinationButton)})
        w->setEnabled(idle);
    // No destination becomes an empty path, for which PathBox shows its placeholder.
    m_destination->setPath(c.desPath().value_or(QString()));

    // The total is the number of matches, while progress counts handled files, whether they
    // succeeded or failed. With 10 matches, 3 done and 1 failed, the text reads 4/10 and the bar
    // stands at 0.4.
    const int total = int(c.matchList().size());
    switch (c.status()) {
    case FilterToolController::Running:
        m_bottom->setCurrentIndex(1);
        m_progressText->setText(QStringLiteral("正在分片...(%1/%2)").arg(c.count() + c.failures().size()).arg(total));
        // With an empty match list the bar stays at 0 instead of dividing by zero.
        m_progress->setValue(total > 0 ? qreal(c.count() + c.failures().size()) / total : 0);
        break;
    case FilterToolController::Done: {
        m_bottom->setCurrentIndex(2);
        // A run that stopped, or whose files went with their card, has no
        // result to open: the page says how far it came and why.
        const QString summary = c.endSummary();
        m_endSummary->setText(summary);
        m_endSummary->setVisible(!summary.isEmpty());
        m_endReason->setText(c.endReason());
        // The reason follows the summary's visibility, not its own text: without a summary it
        // stays hidden even if the controller has one.
        m_endReason->setVisible(!summary.isEmpty());
        m_failures->setVisible(!c.failures().isEmpty());
        m_failures->setText(QStringLiteral("%1个文件未能分片，点击查看").arg(c.failures().size()));
        m_openResult->setVisible(c.outputsReachable());
        // The stack does not pass on the height its wrapped lines need.
        QLayout *done = m_bottom->currentWidget()->layout();
        // The lines above have just changed texts and visibility, so the layout is brought up to
        // date before it is asked for its height.
        done->activate();
        // The page grows with its wrapped text but never drops below the usual height: a need of
        // 110 pixels gives 110, a need of 64 gives 80. The maximum also covers the -1 a layout
        // returns when none of its items has a height that depends on the width.
        m_bottom->setFixedHeight(std::max(kBottomHeight, done->heightForWidth(kWidth - 2 * kSideMargin)));
        // Returns instead of breaking, because the line after the switch would set the height back
        // to kBottomHeight and cut off the wrapped lines.
        return;
    }
    // Idle lands here, as would any status without a case of its own, and gets the start page.
    default:
        m_bottom->setCurrentIndex(0);
    }
    m_bottom->setFixedHeight(kBottomHeight);
}
