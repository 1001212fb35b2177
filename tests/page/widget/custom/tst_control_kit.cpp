/*
 * Exercises the small custom controls one by one with clicks, keys and resizes, then puts them
 * together in one window and checks its picture. The single tests read values and recorded signals
 * right after each input. The focus test compares grabbed images, because a focus frame can be
 * seen only in the pixels. The last test overlays a menu and a suggestion list on the arrangement,
 * samples two colours and saves the picture only when an environment variable asks for it.
 */
#include "page/widget/custom/auto_suggest_box.h"
#include "page/widget/custom/badge.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/dashed_border.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/nav_pane_group.h"
#include "page/widget/custom/navigation_pane.h"
#include "page/widget/custom/slider.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/toggle_switch.h"
#include "ui_screenshot.h"
#include "widget/theme.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestControlKit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Theme::apply(*qApp); }

    // By default the switch is only a view of its owner's value. A click emits toggled with the
    // opposite of the shown state and leaves that state alone until setChecked() is called.
    void toggleSwitchRequestsAndShowsOnlyWhatTheOwnerSets()
    {
        QWidget window;
        auto *sw = new ToggleSwitch(QStringLiteral("选片密码"), &window);
        sw->setGeometry(10, 10, 160, 24);
        window.show();
        QSignalSpy requests(sw, &ToggleSwitch::toggled);
        QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(10, 12));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.last().first().toBool(), true);
        QVERIFY(!sw->isChecked()); // the owner has not answered
        sw->setChecked(true);
        QVERIFY(sw->isChecked());
        // A click on the text counts too; Space asks as well.
        QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(100, 12));
        QTest::keyClick(sw, Qt::Key_Space);
        QCOMPARE(requests.size(), 3);
        // The switch shows true and nobody answers the requests, so the click and the Space key
        // both ask for false. Had the first one changed the state, the second would have asked for
        // true.
        QCOMPARE(requests.at(1).first().toBool(), false);
        QCOMPARE(requests.at(2).first().toBool(), false);
        QVERIFY(sw->isChecked());
        // A press that leaves before the release asks nothing.
        QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(10, 12));
        // The switch is 160 wide, so a release at x = 400 is outside it and cancels the press.
        QTest::mouseRelease(sw, Qt::LeftButton, {}, QPoint(400, 12));
        QCOMPARE(requests.size(), 3);
        sw->setEnabled(false);
        QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(10, 12));
        // The count stays at 3, because a disabled switch sends no request at all.
        QCOMPARE(requests.size(), 3);
    }

    void toggleSwitchAutoToggleShowsTheRequest()
    {
        ToggleSwitch sw;
        // Now the switch carries out its own request: the first click turns it on, the second off,
        // and both are still reported.
        sw.setAutoToggle(true);
        sw.resize(sw.sizeHint());
        sw.show();
        QSignalSpy requests(&sw, &ToggleSwitch::toggled);
        QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(sw.isChecked());
        QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!sw.isChecked());
        QCOMPARE(requests.size(), 2);
    }

    void sliderJumpsToThePressAndDrags()
    {
        Slider slider;
        slider.setRange(0, 100);
        // Starting in the middle makes the first click a real jump, from 50 to 0.
        slider.setValue(50);
        slider.setFixedSize(130, 24);
        slider.show();
        QSignalSpy released(&slider, &QSlider::sliderReleased);
        // The thumb's centre travels from half a thumb in to half a thumb from the end.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(Slider::kThumb / 2, 12));
        QCOMPARE(slider.value(), 0);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(130 - Slider::kThumb / 2, 12));
        QCOMPARE(slider.value(), 100);
        // 65 is half of the width of 130 and so the middle of the thumb's travel, whatever the
        // thumb's size. It has to give 50, half of the range.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(65, 12));
        QCOMPARE(slider.value(), 50);
        // Each click is a press and a release, so even a jump without a drag reports its end. Code
        // that saves the value on sliderReleased gets one call per click.
        QCOMPARE(released.size(), 3);
        QTest::keyClick(&slider, Qt::Key_Right);
        // An arrow key moves by QSlider's default single step of 1.
        QCOMPARE(slider.value(), 51);
    }

    void badgeCapsItsCountAndHidesAtZero()
    {
        QWidget host;
        host.resize(40, 40);
        auto *badge = new Badge;
        badge->attachTo(&host);
        host.show();
        badge->setCount(7);
        QCOMPARE(badge->text(), QStringLiteral("7"));
        QVERIFY(badge->isVisible());
        badge->setCount(120);
        // A count above the cap shows the cap with a plus sign, so 120 does not widen the badge to
        // three digits.
        QCOMPARE(badge->text(), QStringLiteral("99+"));
        badge->setCount(0);
        QVERIFY(!badge->isVisible());
        // It stays on the corner when the host grows.
        badge->setDot();
        // The count of 0 above has hidden the badge, so it is shown again before its place is
        // checked.
        badge->show();
        host.resize(80, 40);
        // right() is the last column inside the rectangle: with the host 80 wide the badge must
        // end at column 79. Only the host is resized, so the badge has to follow by itself.
        QCOMPARE(badge->geometry().right(), 79);
    }

    void checkAndRadioTakeClicksOnTheirText()
    {
        QWidget window;
        auto *check = new CheckBox(QStringLiteral("标星"), &window);
        auto *a = new RadioButton(QStringLiteral("原图"), &window);
        auto *b = new RadioButton(QStringLiteral("压缩"), &window);
        check->setGeometry(0, 0, 120, 24);
        a->setGeometry(0, 30, 120, 24);
        b->setGeometry(0, 60, 120, 24);
        window.show();
        // x = 60 is the middle of a control 120 wide, past the box or circle and on the side of
        // the text.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(60, 12));
        QVERIFY(check->isChecked());
        QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(60, 12));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(60, 12));
        QVERIFY(b->isChecked());
        // The two buttons have the same parent and no button group, which is enough for Qt to keep
        // radio buttons exclusive.
        QVERIFY(!a->isChecked()); // siblings stay exclusive
    }

    // A demo arrangement of the kit, grabbed; written to docs/ when QYC_WRITE_DOCS=1.
    // A focus frame marks where the keyboard is. Focus that Qt hands on by
    // itself (as when a dialog closes or a page goes away, with the reason
    // "Tab") draws none; the Tab key does.
    void focusFramesFollowTheKeyboard()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        auto *link = new TextButton(QStringLiteral("查看"), TextButton::Tone::Accent, &window);
        auto *toggle = new ToggleSwitch(&window);
        auto *icon = new IconButton(KitGlyphs::cross(), 12, &window);
        auto *check = new CheckBox(QStringLiteral("同意"), &window);
        auto *slider = new Slider(&window);
        // Listed in the order of creation, which is also Qt's default tab order. The second loop
        // counts on it: the Tab press number i must land on entry i.
        const QList<QWidget *> controls{link, toggle, icon, check, slider};
        column->addWidget(field);
        for (QWidget *control : controls)
            column->addWidget(control);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QList<QImage> plain;
        for (QWidget *control : controls) {
            // Taken before the control gets the focus. These pictures serve twice: they must equal
            // the ones with focus given by code and differ from the ones after a real Tab key.
            plain << control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            QVERIFY(control->hasFocus());
            // The reason says Tab, but no key was pressed, so the picture must not change by a
            // single pixel.
            QCOMPARE(control->grab().toImage(), plain.last());
        }
        // Starts from the field, which comes before the controls in the tab order, so that the
        // first Tab reaches the link.
        field->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < controls.size(); ++i) {
            // The key goes to whichever widget has the focus now, so each round carries on from
            // the control reached in the round before.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(controls.at(i)->hasFocus());
            // Names the class of the control in the failure message, since the loop index alone
            // would not tell which one drew no frame.
            QVERIFY2(controls.at(i)->grab().toImage() != plain.at(i), controls.at(i)->metaObject()->className());
        }
    }

    void demoScreenshot()
    {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(960, 600);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);

        // Created without a parent, like most widgets below: adding it to a layout hands it to the
        // window, which deletes it in the end.
        auto *pane = new NavigationPane;
        pane->addToggleEntry(false);
        pane->body()->addItem(0, KitGlyphs::search(), QStringLiteral("档期管理"));
        pane->body()->addBlank(4);
        PaneItem *projects = pane->body()->addItem(1, KitGlyphs::search(), QStringLiteral("在线选片"));
        auto *count = new Badge;
        count->setCount(3);
        projects->setTrailingWidget(count);
        pane->body()->addBlank(4);
        PaneExpander *group = pane->body()->addExpander(KitGlyphs::more(), QStringLiteral("我的橱窗"), true);
        group->children()->addItem(3, KitGlyphs::dot(), QStringLiteral("橱窗主页"));
        group->children()->addItem(4, KitGlyphs::dot(), QStringLiteral("我的套系"));
        group->children()->addItem(5, KitGlyphs::dot(), QStringLiteral("我的作品"));
        pane->body()->addBlank(4);
        PaneItem *wallet = pane->body()->addItem(6, KitGlyphs::check(), QStringLiteral("我的钱包"));
        wallet->setTrailingText(QStringLiteral("12"));
        pane->body()->addSeparator();
        pane->body()->addHeader(QStringLiteral("上传"));
        pane->body()->addTextItem(7, QStringLiteral("正在上传"), 5);
        pane->body()->addTextItem(8, QStringLiteral("上传失败"), 0);
        pane->footer()->addItem(9, KitGlyphs::hamburger(), QStringLiteral("已用 1.2 GB / 共 5 GB"));
        // 4 is the number given above to 我的套系, an entry inside the expander. The numbers run on
        // through the group and the entries after it.
        pane->setSelectedIndex(4);
        row->addWidget(pane);

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(32, 24, 32, 24);
        column->setSpacing(14);
        auto *search = new AutoSuggestBox;
        search->setPlaceholderText(QStringLiteral("输入项目名称搜索"));
        search->setSuggestionProvider(AutoSuggestBox::containsProvider(
            {QStringLiteral("婚礼 · 西湖"), QStringLiteral("婚礼 · 长城"), QStringLiteral("毕业照")}));
        search->setFixedWidth(300);
        auto *topRow = new QHBoxLayout;
        topRow->addWidget(search);
        topRow->addStretch(1);
        auto *more = new IconButton(KitGlyphs::more());
        more->setDot(true);
        topRow->addWidget(more);
        column->addLayout(topRow);
        // Keeps room below the search field, where the suggestion list drops down later on, so
        // that it does not cover the controls.
        column->addSpacing(150);
        column->addWidget(Theme::label(QStringLiteral("选片设置"), {.px = 16}, content));
        auto *on = new ToggleSwitch(QStringLiteral("选片密码"));
        on->setChecked(true);
        column->addWidget(on);
        column->addWidget(new ToggleSwitch(QStringLiteral("限制选片人数")));
        auto *checks = new QHBoxLayout;
        auto *check = new CheckBox(QStringLiteral("标星照片"));
        check->setChecked(true);
        checks->addWidget(check);
        checks->addWidget(new CheckBox(QStringLiteral("未标星")));
        auto *radio = new RadioButton(QStringLiteral("原图"));
        radio->setChecked(true);
        checks->addWidget(radio);
        checks->addWidget(new RadioButton(QStringLiteral("压缩")));
        checks->addStretch(1);
        column->addLayout(checks);
        auto *sliderRow = new QHBoxLayout;
        auto *slider = new Slider;
        slider->setRange(0, 100);
        slider->setValue(50);
        slider->setFixedWidth(130);
        sliderRow->addWidget(slider);
        sliderRow->addSpacing(16);
        sliderRow->addWidget(new TextButton(QStringLiteral("快速上手"), TextButton::Tone::Accent));
        auto *link = new TextButton(QStringLiteral("用户协议"), TextButton::Tone::Plain);
        link->setUnderline(TextButton::Underline::Always);
        sliderRow->addWidget(link);
        sliderRow->addStretch(1);
        column->addLayout(sliderRow);
        QLabel *dropText =
            Theme::label(QStringLiteral("拖入照片或文件夹"), {.color = Theme::textMuted, .align = Qt::AlignCenter});
        auto *drop = new DashedBorder(dropText);
        drop->setFixedSize(260, 70);
        column->addWidget(drop);
        column->addStretch(1);
        row->addWidget(content, 1);

        window.show();
        window.activateWindow();
        // The steps below need an active window: the list opens when the search field has the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Lives on the stack until the end of the test, so it is still open when the window is
        // grabbed, and it is destroyed before the window.
        MenuFlyout menu;
        menu.setBarrierColor(Flyout::kMenuBarrier);
        menu.addItem(QStringLiteral("设为主选人"), {}, KitGlyphs::check());
        menu.addItem(QStringLiteral("移除选片人"), {}).disabled();
        menu.addSeparator();
        menu.addEntry(MenuEntry::submenu(QStringLiteral("排序"), {MenuEntry::item(QStringLiteral("按时间"), {})}));
        menu.addItem(QStringLiteral("版本v1.2.0"), {}).withTag(QStringLiteral("点击更新"));
        menu.showAtPoint(content, QPoint(420, 260));
        QVERIFY(menu.isOpen());
        // The keyboard's highlight on the first entry.
        QTest::keyClick(menu.layer(), Qt::Key_Down);

        // The suggestion list, over the menu's barrier, as it looks while typing.
        search->lineEdit()->setFocus(Qt::MouseFocusReason);
        // Chinese text arrives from the input method as a committed string.
        QInputMethodEvent typed;
        // Two of the three names contain this text, so the list has rows to show. It has to be
        // opened after the menu, because an opening flyout closes an open suggestion list.
        typed.setCommitString(QStringLiteral("婚礼"));
        QApplication::sendEvent(search->lineEdit(), &typed);
        QVERIFY(search->isListOpen());
        // Moving the focus to the search field must leave the menu open, or the picture would lack
        // it and its barrier.
        QVERIFY(menu.isOpen());

        const QImage shot = window.grab().toImage();
        // The grabbed image is measured in device pixels. At a ratio of 2 the window of 960 by 600
        // gives 1920 by 1200.
        QCOMPARE(shot.size(), QSize(960, 600) * shot.devicePixelRatio());
        // Spot checks: the pane and the window keep their colours under the menu's 10 % barrier.
        const auto dimmed = [](const QColor &c) {
            return QColor(qRound(c.red() * 0.9), qRound(c.green() * 0.9), qRound(c.blue() * 0.9));
        };
        // Allows a difference of 2 per channel, since blending and qRound may round differently.
        const auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
        };
        const qreal dpr = shot.devicePixelRatio();
        // The sample points are given in window coordinates and scaled to the image: at a ratio of
        // 2 the point (120, 520) is read at (240, 1040). They have to stay on bare background, so
        // a change to the arrangement may call for new ones.
        const QColor paneShot = shot.pixelColor(QPoint(120, 520) * dpr);
        const QColor windowShot = shot.pixelColor(QPoint(800, 560) * dpr);
        QVERIFY2(near(paneShot, dimmed(Theme::paneBg)), qPrintable(paneShot.name()));
        QVERIFY2(near(windowShot, dimmed(Theme::windowBg)), qPrintable(windowShot.name()));
        // An ordinary run stops at the checks above and leaves the documentation picture alone;
        // only the value "1" replaces it.
        if (qEnvironmentVariable("QYC_WRITE_DOCS") == QLatin1String("1")) {
            QVERIFY2(!docsDir().isEmpty(), "QYC_SOURCE_DIR names the repository");
            const QString path = docsDir() + QStringLiteral("/control-kit.png");
            // A failed write fails the test and prints the path, so a stale picture is not
            // mistaken for a new one.
            QVERIFY2(shot.save(path), qPrintable(path));
        }
    }
};

QTEST_MAIN(TestControlKit)
#include "tst_control_kit.moc"
