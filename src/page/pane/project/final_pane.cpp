/*
 * Sets up the photo pane for the finals and lets the client's progress decide what it offers.
 * clientSubmitted() is the one test behind both the empty view's form and the leading tile's
 * answer. The empty view keeps both forms in a stack, so a change of status needs only
 * refreshEmpty() to switch between them.
 */
#include "page/pane/project/final_pane.h"

#include "controller/project/photo/final_controller.h"
#include "controller/project/project_detail_controller.h"
#include "iconfont/icon_font.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photo/photo_grid_view.h"
#include "widget/theme.h"

#include <QStackedWidget>
#include <QVBoxLayout>

FinalPane::FinalPane(qint64 projectId, ProjectDetailController *detail, QWidget *parent)
    : PhotoPaneFrame(projectId, detail, PhotoCardStyle::Final, parent)
{
    leadWithUploadTile(QMargins(25, 25, 25, 25), 20);
    finishBuildWith<FinalController>();
}

FinalController *FinalPane::controller() const
{
    // Null when the pane's controller is missing or of another type.
    return qobject_cast<FinalController *>(paneController());
}

bool FinalPane::clientSubmitted() const
{
    const ProjectDetailController *d = detail();
    // Status 2 is still waiting, 3 and above count as submitted; without a detail controller the
    // answer is no.
    return d && d->project().status >= 3;
}

QWidget *FinalPane::buildEmpty()
{
    m_emptyStack = new QStackedWidget(this);
    m_emptyStack->setObjectName(QStringLiteral("emptyView"));

    m_emptyUpload = uploadEmptyView(m_emptyStack, QStringLiteral("点击导入或导入交付给客户的精修照片（JPG）"));
    m_emptyStack->addWidget(m_emptyUpload);

    m_emptyWaiting = new QWidget(m_emptyStack);
    auto *wait = new QVBoxLayout(m_emptyWaiting);
    wait->addStretch(1);
    wait->addWidget(new IconFont(IconNames::zhaopian, 80, QStringLiteral("rgba(255,255,255,0.2)"), m_emptyWaiting), 0,
                    Qt::AlignHCenter);
    wait->addSpacing(30);
    wait->addWidget(Theme::label(QStringLiteral("客户还没有完成选片~"),
                                 {.px = 18, .weight = QFont::DemiBold, .align = Qt::AlignCenter}, m_emptyWaiting));
    wait->addSpacing(20);
    wait->addWidget(Theme::label(QStringLiteral("客户提交选片后，可在这里上传精修好的照片，供客户下载"),
                                 {.px = 14, .color = Theme::textMuted, .align = Qt::AlignCenter}, m_emptyWaiting));
    wait->addStretch(1);
    m_emptyStack->addWidget(m_emptyWaiting);
    return m_emptyStack;
}

void FinalPane::refreshEmpty()
{
    // The stack is null until buildEmpty() has run, and a refresh before that does nothing.
    if (m_emptyStack)
        m_emptyStack->setCurrentWidget(clientSubmitted() ? m_emptyUpload : m_emptyWaiting);
}

void FinalPane::leadingTileTapped(const QPoint &globalPos)
{
    if (clientSubmitted())
        showUploadMenu(mapFromGlobal(globalPos));
    else
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("客户尚未完成选片")});
}

QList<MenuEntry> FinalPane::menuEntries(int index)
{
    // The delete entry is appended last, after the preview and cover entries.
    return previewAndCoverEntries(index) << deleteEntry();
}
