/*
 * Types, clicks and moves the focus in a search box with a suggestion list, and checks the list,
 * the text and the signals it sends. Each test starts from a SuggestFixture, whose constructor
 * shows an active window and focuses the box, so the list is already open when the test body
 * begins. Signal spies and a wrapped provider record everything from then on, so tests that
 * prepare the text first clear a recording before the step they are about.
 */
#include "page/widget/custom/auto_suggest_box.h"
#include "page/widget/custom/flyout.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two entries differ in the case of "Wedding", which lets one query show that case is ignored.
// Filtered lists are expected in the order given here.
const QStringList kNames{QStringLiteral("Wedding 婚礼"), QStringLiteral("毕业照"), QStringLiteral("wedding 外景"),
                         QStringLiteral("亲子")};

// A window with the box and a second field to move the focus to.
struct SuggestFixture
{
    // The order of the members matters. The window comes first because the two fields are its
    // children, and the spies come after the box they connect to. Destruction runs the other way
    // round, so the spies go before the window deletes the box.
    QWidget window;
    AutoSuggestBox *box = new AutoSuggestBox(&window);
    QLineEdit *other = new QLineEdit(&window);
    QStringList asked; // every text the provider was asked about
    QSignalSpy changed{box, &AutoSuggestBox::textChanged};
    QSignalSpy submitted{box, &AutoSuggestBox::submitted};
    QSignalSpy chosen{box, &AutoSuggestBox::suggestionChosen};
    QSignalSpy cleared{box, &AutoSuggestBox::cleared};

    SuggestFixture()
    {
        window.resize(600, 500);
        box->setGeometry(20, 20, 300, AutoSuggestBox::kHeight);
        other->setGeometry(400, 400, 100, 30);
        box->setPlaceholderText(QStringLiteral("输入项目名称搜索"));
        const auto names = AutoSuggestBox::containsProvider(kNames);
        // Wraps the stock provider to log each query exactly as it was passed, before any
        // trimming. names is captured by value because the local goes away when the constructor
        // ends, while the box keeps calling the lambda.
        box->setSuggestionProvider([this, names](const QString &text) {
            asked << text;
            return names(text);
        });
        window.show();
        window.activateWindow();
        // Focus events reach the line edit only in an active window; without them the list would
        // not open and the tests would start from the wrong state.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->lineEdit()->setFocus(Qt::MouseFocusReason);
    }

    // Turns the recorded emissions into the list of their first arguments, oldest first, so that a
    // whole sequence can be compared at once.
    [[nodiscard]] QStringList texts(const QSignalSpy &spy) const
    {
        QStringList out;
        for (const auto &args : spy)
            out << args.first().toString();
        return out;
    }
    // The row counts within the list as it is filtered at the moment. visualItemRect() gives
    // viewport coordinates, so the click has to go to the viewport and not to the list widget
    // itself.
    void clickRow(int row) const
    {
        QListWidget *list = box->listWidget();
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// Chinese text arrives from the input method as a committed string.
void commit(QLineEdit *edit, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    // Delivered before the call returns, so callers can check the result without running the event
    // loop.
    QApplication::sendEvent(edit, &event);
}

} // namespace

class TestAutoSuggestBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Theme::apply(*qApp); }

    // The fixture has already focused the box. A blank query matches all four names, and opening
    // the list must not count as a change of text.
    void focusListsAllNamesWhileBlank()
    {
        SuggestFixture f;
        QVERIFY(f.box->isListOpen());
        QCOMPARE(f.box->listedLabels(), kNames);
        QVERIFY(f.changed.isEmpty());
    }

    void typingReportsTextAndAsksButNeverSubmits()
    {
        SuggestFixture f;
        QTest::keyClicks(f.box->lineEdit(), QStringLiteral(" WED"));
        // The text is reported as typed, one signal per key, with the leading space kept. Only the
        // matching trims it.
        QCOMPARE(f.texts(f.changed), (QStringList{" ", " W", " WE", " WED"}));
        QCOMPARE(f.asked.last(), QStringLiteral(" WED"));
        // Trimmed, letter case ignored.
        QCOMPARE(f.box->listedLabels(), (QStringList{QStringLiteral("Wedding 婚礼"), QStringLiteral("wedding 外景")}));
        QVERIFY(f.submitted.isEmpty());
        QVERIFY(f.chosen.isEmpty());
        // Nothing matches: the list goes, still nothing submitted.
        QTest::keyClicks(f.box->lineEdit(), QStringLiteral("x"));
        // The query is now " WEDx", which no name contains.
        QVERIFY(!f.box->isListOpen());
        QVERIFY(f.submitted.isEmpty());
    }

    void choosingASuggestionSubmitsThenShowsAndReportsIt()
    {
        SuggestFixture f;
        QStringList order;
        connect(f.box, &AutoSuggestBox::suggestionChosen, f.box, [&order] { order << "chosen"; });
        connect(f.box, &AutoSuggestBox::submitted, f.box, [&order] { order << "submitted"; });
        connect(f.box, &AutoSuggestBox::textChanged, f.box, [&order] { order << "changed"; });
        commit(f.box->lineEdit(), QStringLiteral("毕"));
        // Committing the text has itself reported a change. Without clearing, the order below
        // would start with an extra "changed".
        order.clear();
        f.clickRow(0);
        // The text change comes last. A listener that keeps its text from textChanged still holds
        // 毕 when submitted arrives, so it has to use the argument of the signal.
        QCOMPARE(order, (QStringList{"chosen", "submitted", "changed"}));
        QCOMPARE(f.chosen.first().first().value<AutoSuggestBox::Suggestion>().value.toString(),
                 QStringLiteral("毕业照"));
        QCOMPARE(f.submitted.first().first().toString(), QStringLiteral("毕业照"));
        QCOMPARE(f.box->text(), QStringLiteral("毕业照"));
        // The first entry belongs to the committed 毕, the last one to the choice.
        QCOMPARE(f.changed.last().first().toString(), QStringLiteral("毕业照"));
        QVERIFY(!f.box->isListOpen());
    }

    void enterSubmitsTheTypedTextOrThePickedRow()
    {
        SuggestFixture f;
        QTest::keyClicks(f.box->lineEdit(), QStringLiteral("wed"));
        QTest::keyClick(f.box->lineEdit(), Qt::Key_Return);
        // Two names match "wed", but no row has been picked, so Enter submits the typed text and
        // does not fall back on the first match.
        QCOMPARE(f.texts(f.submitted), QStringList{"wed"});
        QVERIFY(f.chosen.isEmpty());
        QVERIFY(!f.box->isListOpen());
        QCOMPARE(f.box->text(), QStringLiteral("wed"));

        // Down opens the list again, Down picks the first row, Up wraps to the last.
        QTest::keyClick(f.box->lineEdit(), Qt::Key_Down);
        QVERIFY(f.box->isListOpen());
        QTest::keyClick(f.box->lineEdit(), Qt::Key_Down);
        QTest::keyClick(f.box->lineEdit(), Qt::Key_Up);
        QTest::keyClick(f.box->lineEdit(), Qt::Key_Enter);
        // The two matches are rows 0 and 1: the second Down picks row 0, and Up from there wraps
        // to row 1. Both Enter keys count, the main one above and the keypad one here.
        QCOMPARE(f.texts(f.submitted), (QStringList{"wed", "wedding 外景"}));
        QCOMPARE(f.chosen.size(), 1);
        QCOMPARE(f.box->text(), QStringLiteral("wedding 外景"));
    }

    void clearButtonEmptiesAndReports()
    {
        SuggestFixture f;
        auto *clear = f.box->findChild<QAbstractButton *>(QStringLiteral("suggestClear"));
        QVERIFY(clear);
        QVERIFY(!clear->isVisible());
        commit(f.box->lineEdit(), QStringLiteral("亲"));
        QVERIFY(clear->isVisible());
        // Drops the report of the commit, so that the one left to compare comes from the button.
        f.changed.clear();
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(f.box->text(), QString());
        QCOMPARE(f.texts(f.changed), QStringList{QString()});
        QCOMPARE(f.cleared.size(), 1);
        QVERIFY(f.submitted.isEmpty());
        QVERIFY(!clear->isVisible());
        // The click on the button must not take the focus away from the field, so that typing can
        // go on at once.
        QVERIFY(f.box->lineEdit()->hasFocus());
    }

    // Text set by the program is shown and brings up the clear button but sends no signal, so an
    // owner can write a value back without setting off its own handlers.
    void ownersSetTextReportsNothing()
    {
        SuggestFixture f;
        f.box->setText(QStringLiteral("毕业照"));
        QCOMPARE(f.box->text(), QStringLiteral("毕业照"));
        QVERIFY(f.changed.isEmpty());
        QVERIFY(f.submitted.isEmpty());
        QVERIFY(f.box->findChild<QAbstractButton *>(QStringLiteral("suggestClear"))->isVisible());
    }

    void listClosesOnEscFocusLossAndOutsidePress_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("esc") << "esc";
        QTest::newRow("focus elsewhere") << "focus";
        QTest::newRow("press outside") << "press";
        QTest::newRow("a flyout opens") << "flyout";
    }
    void listClosesOnEscFocusLossAndOutsidePress()
    {
        QFETCH(QString, how);
        SuggestFixture f;
        QTest::keyClicks(f.box->lineEdit(), QStringLiteral("w"));
        QVERIFY(f.box->isListOpen());
        if (how == QLatin1String("esc"))
            QTest::keyClick(f.box->lineEdit(), Qt::Key_Escape);
        else if (how == QLatin1String("focus"))
            f.other->setFocus(Qt::TabFocusReason);
        else if (how == QLatin1String("press"))
            QTest::mousePress(&f.window, Qt::LeftButton, {}, QPoint(500, 20));
        // Declared outside the branch so that an opened flyout is still there during the checks.
        // In the other rows it exists but is not shown.
        Flyout menu;
        if (how == QLatin1String("flyout"))
            menu.showAt(f.other);
        // Checked with no wait in between, so each of the four ways has to close the list at once.
        QVERIFY(!f.box->isListOpen());
        QVERIFY(f.submitted.isEmpty());
        QCOMPARE(f.box->text(), QStringLiteral("w"));
    }

    void refreshUpdatesAnOpenList()
    {
        SuggestFixture f;
        f.box->setSuggestionProvider(AutoSuggestBox::containsProvider({QStringLiteral("新项目")}));
        // The list has been open since the fixture gave the box its focus. It has to take over the
        // new names without a key press or a change of focus.
        f.box->refreshSuggestions();
        QCOMPARE(f.box->listedLabels(), QStringList{QStringLiteral("新项目")});
    }
};

QTEST_MAIN(TestAutoSuggestBox)
#include "tst_auto_suggest_box.moc"
