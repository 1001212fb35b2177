/*
 * Lays out a detail page and gives up its controllers at most once. The release runs when the
 * navigator sets the unmounted property, or later from a subclass's destructor, and it reaches
 * removeControllers only if the page was marked as owner.
 */
#include "page/widget/catalog/detail_page_frame.h"

#include "controller/controller.h"
#include "controller/controller_registry.h"
#include "widget/theme.h"

#include <QDynamicPropertyChangeEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

ItemDetailPage::ItemDetailPage(const QString &name, qint64 id, QWidget *parent)
    : QWidget(parent)
    , m_id(id)
{
    setObjectName(name);
}

// Meant to be called once, since it installs the page's layout.
void ItemDetailPage::buildFrame(QWidget *titleBar, QWidget *phone, QWidget *main)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::windowBg);
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar->setFixedHeight(kTitleBarHeight);
    titleBar->setAutoFillBackground(true);
    auto *shadow = new QGraphicsDropShadowEffect(titleBar);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 0x80));
    titleBar->setGraphicsEffect(shadow);
    column->addWidget(titleBar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(phone);
    body->addWidget(main, 1);
    column->addLayout(body, 1);
    // The shadow falls outside the bar, onto the body; without raising the bar, the later siblings
    // would paint over it.
    titleBar->raise();
}

// Removal goes through a pure virtual method, so the subclass's own destructor has to call this:
// by the time the base destructor runs, the override is gone.
void ItemDetailPage::releaseControllers()
{
    if (m_released)
        return;
    m_released = true;
    if (m_owns)
        removeControllers(idTag(m_id));
}

bool ItemDetailPage::event(QEvent *event)
{
    // The navigator marks a page it takes off the screen before deleting it.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == Controller::kUnmountedProperty &&
        property(Controller::kUnmountedProperty).toBool())
        releaseControllers();
    return QWidget::event(event);
}
