/*
 * Builds the sign-in page as one content widget holding two equal halves under a title bar, sized
 * by hand on each resize while the page itself paints the background.
 */
#include "page/login_page.h"

#include "page/widget/login/login_form.h"
#include "page/widget/login/login_left.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

LoginPage::LoginPage(QWidget *parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
    , m_left(new LoginLeft(m_content))
    , m_form(new LoginForm)
    , m_titleBar(new MyTitleBar(false, true, m_content))
{
    setObjectName(QStringLiteral("loginPage"));

    auto *right = new QWidget(m_content);
    right->setObjectName(QStringLiteral("loginRight"));
    auto *centre = new QVBoxLayout(right);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_form, 0, Qt::AlignCenter);

    auto *halves = new QHBoxLayout(m_content);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    halves->addWidget(m_left, 1);
    halves->addWidget(right, 1);

    // The title bar sits in no layout and overlaps the halves, so it has to be stacked above them.
    m_titleBar->raise();
}

void LoginPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::windowBg);
}

void LoginPage::resizeEvent(QResizeEvent *)
{
    m_content->setGeometry(rect());
    // Hiding m_content takes the form and the title bar with it, since both are its descendants;
    // the fill from paintEvent() stays.
    m_content->setVisible(width() >= kMinContentWidth);
    m_titleBar->setGeometry(0, 0, width(), WindowButtons::kRowHeight);
}
