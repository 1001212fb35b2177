#include "page/widget/catalog/detail_page_frame.h"

#include "widget/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

void buildDetailPageFrame(QWidget *page, QWidget *titleBar, int titleBarHeight, QWidget *phone, QWidget *main)
{
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Theme::windowBg);
    page->setPalette(pal);

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    titleBar->setFixedHeight(titleBarHeight);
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
    titleBar->raise();
}
