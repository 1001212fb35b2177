/*
 * Checks the four number boxes by pressing their up and down buttons and comparing the text shown
 * with the numbers reported to the owner. Two stepping rules are pinned down. The number, photo
 * and size boxes step from the value the owner last set and report even when a bound stops them,
 * while the text box steps from what it shows and stays silent at a bound. The rest covers the
 * owner's action: without one the box is disabled, and an action may take itself away while it
 * runs.
 */
#include "page/widget/custom/my_num_text_box.h"
#include "page/widget/custom/my_number_box.h"
#include "page/widget/custom/photo_number_box.h"
#include "page/widget/custom/photo_size_box.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Data rows carry the kind as a plain int, cast back to Kind in the test, so the enum needs no
// metatype registration.
enum class Kind
{
    Number,
    Photos,
    Size,
    Text
};

// Builds the box for a kind behind the common base class. Only the Number box receives the suffix;
// for the other three it is dropped.
std::unique_ptr<NumberStepBox> make(Kind kind, int min, int max, const QString &suffix = {})
{
    switch (kind) {
    case Kind::Number:
        return std::make_unique<MyNumberBox>(min, max, suffix);
    case Kind::Photos:
        return std::make_unique<PhotoNumberBox>(min, max);
    case Kind::Size:
        return std::make_unique<PhotoSizeBox>(min, max);
    case Kind::Text:
        return std::make_unique<MyNumTextBox>(min, max);
    }
    // Reached only with a value outside the enum, since every Kind returns above.
    return nullptr;
}

// Presses through the real buttons, so the wiring is part of every case.
void press(NumberStepBox &box, bool up)
{
    // The buttons are found by object name, so renaming them in the box breaks these tests.
    auto *button =
        box.findChild<QAbstractButton *>(up ? QStringLiteral("numberBoxUp") : QStringLiteral("numberBoxDown"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestNumberBoxes : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a range, a start value and one press, with the text and number expected from
    // it. Number and photo boxes step by 1, the size box by 100, which is one megapixel.
    void boundedPress_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("reported");
        const int number = int(Kind::Number);
        const int photos = int(Kind::Photos);
        const int size = int(Kind::Size);
        const QString none;
        // 750 plus 100 would be 850, so the step is cut to the maximum of 800.
        QTest::newRow("size up to max") << size << 200 << 800 << none << 750 << true << "800万像素" << 800;
        // The number does not change, yet the owner must still hear of the press.
        QTest::newRow("size up at max reports it again")
            << size << 200 << 800 << none << 800 << true << "800万像素" << 800;
        QTest::newRow("size up one megapixel") << size << 100 << 2000 << none << 150 << true << "250万像素" << 250;
        // 150 minus 100 is 50, under the minimum, so 100 is shown and reported.
        QTest::newRow("size down stops at min") << size << 100 << 2000 << none << 150 << false << "100万像素" << 100;
        QTest::newRow("size down one megapixel") << size << 100 << 2000 << none << 250 << false << "150万像素" << 150;
        QTest::newRow("angle down at 0") << number << 0 << 360 << "°" << 0 << false << "0°" << 0;
        QTest::newRow("angle up") << number << 0 << 360 << "°" << 45 << true << "46°" << 46;
        // A start outside the range is kept as given. Down from 5 would be 4, under the minimum of
        // 8, so the result is 8.
        QTest::newRow("below min, down goes to min") << number << 8 << 60 << none << 5 << false << "8" << 8;
        // Going up, only the maximum counts: 5 plus 1 is 6, which is reported although it is still
        // below 8.
        QTest::newRow("below min, up is one step") << number << 8 << 60 << none << 5 << true << "6" << 6;
        // The mirror case: going down, only the minimum counts, so 69 passes although it is above
        // 60.
        QTest::newRow("above max, down is one step") << number << 8 << 60 << none << 70 << false << "69" << 69;
        // 71 is past the maximum, so pressing up brings the number down to 60.
        QTest::newRow("above max, up goes to max") << number << 8 << 60 << none << 70 << true << "60" << 60;
        QTest::newRow("percent") << number << 10 << 300 << "%" << 100 << false << "99%" << 99;
        QTest::newRow("photos up at max") << photos << 1 << 10 << none << 10 << true << "10张" << 10;
        QTest::newRow("photos down") << photos << 1 << 10 << none << 3 << false << "2张" << 2;
    }
    void boundedPress()
    {
        QFETCH(int, kind);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, suffix);
        QFETCH(int, value);
        QFETCH(bool, up);
        QFETCH(QString, shown);
        QFETCH(int, reported);
        auto box = make(Kind(kind), min, max, suffix);
        QList<int> reports;
        // The value is set before the action exists, so the reports can come from the press alone.
        box->setValue(value);
        box->setOnChanged([&](int n) {
            // The box shows the number before the owner hears of it.
            QCOMPARE(box->text(), shown);
            reports << n;
        });
        press(*box, up);
        QCOMPARE(box->text(), shown);
        // Comparing whole lists also catches a press that reports twice or not at all.
        QCOMPARE(reports, QList<int>{reported});
    }

    void shownText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no suffix") << int(Kind::Number) << QString() << 37 << "37";
        QTest::newRow("suffix right after") << int(Kind::Number) << "°" << 90 << "90°";
        QTest::newRow("photos") << int(Kind::Photos) << QString() << 5 << "5张";
        // Five megapixels are held as 500, the number that stands before the unit in the text.
        QTest::newRow("size") << int(Kind::Size) << QString() << PhotoSizeBox::fromMegapixels(5) << "500万像素";
        QTest::newRow("text box") << int(Kind::Text) << QString() << 42 << "42";
    }
    void shownText()
    {
        QFETCH(int, kind);
        QFETCH(QString, suffix);
        QFETCH(int, value);
        QFETCH(QString, shown);
        // The range includes the value of every row, so the bounds play no part in the text.
        auto box = make(Kind(kind), 0, 1000, suffix);
        box->setValue(value);
        QCOMPARE(box->text(), shown);
    }

    // The bounded boxes step from the owner's value: until the owner gives the
    // number back, every press reports the same; one it keeps moves them on,
    // one it refuses is shown no longer after the next setValue.
    void boundedBoxStepsFromTheOwnersValue()
    {
        PhotoSizeBox box(100, 2000);
        QList<int> reports;
        box.setValue(PhotoSizeBox::fromMegapixels(5));
        box.setOnChanged([&](int n) { reports << n; });
        press(box, true);
        press(box, true);
        // The owner's value is still 500 after the first report, so both presses compute 500 plus
        // 100 and neither reaches 700.
        QCOMPARE(reports, (QList<int>{600, 600}));
        QCOMPARE(box.text(), QStringLiteral("600万像素"));

        // Handing 600 back makes it the new base, so the next press gives 700.
        box.setValue(reports.last());
        press(box, true);
        QCOMPARE(reports.last(), 700);
        QCOMPARE(PhotoSizeBox::toMegapixels(reports.last()), 7);

        box.setValue(600); // the owner refused 700
        QCOMPARE(box.text(), QStringLiteral("600万像素"));
    }

    // An empty list in the reports column means that the press must leave the owner unasked and
    // the text as it was.
    void textBoxPress_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("reports");
        const int dMin = MyNumTextBox::kDefaultMin;
        const int dMax = MyNumTextBox::kDefaultMax;
        QTest::newRow("default max stops") << dMin << dMax << 100 << true << "100" << QList<int>{};
        QTest::newRow("default min stops") << dMin << dMax << 0 << false << "0" << QList<int>{};
        QTest::newRow("up") << dMin << dMax << 99 << true << "100" << QList<int>{100};
        QTest::newRow("down") << dMin << dMax << 1 << false << "0" << QList<int>{0};
        QTest::newRow("min 1 stops") << 1 << 50 << 1 << false << "1" << QList<int>{};
        QTest::newRow("max 50 stops") << 1 << 50 << 50 << true << "50" << QList<int>{};
        // Up does nothing at or above the maximum, and the text is not pulled back from 12 to 10
        // either.
        QTest::newRow("above max: up stops") << 1 << 10 << 12 << true << "12" << QList<int>{};
        // Down looks only at the minimum of 1, so 11 is reported although it is above the maximum.
        QTest::newRow("above max: down steps") << 1 << 10 << 12 << false << "11" << QList<int>{11};
    }
    void textBoxPress()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QFETCH(bool, up);
        QFETCH(QString, shown);
        QFETCH(QList<int>, reports);
        MyNumTextBox box(min, max);
        QList<int> got;
        box.setValue(value);
        box.setOnChanged([&](int n) { got << n; });
        press(box, up);
        QCOMPARE(box.text(), shown);
        QCOMPARE(got, reports);
    }

    // The text box steps from what it shows, so presses before the owner
    // rebuilds add up, and stop at the bound.
    void textBoxPressesAddUp()
    {
        MyNumTextBox box(1, 10);
        QList<int> got;
        box.setValue(8);
        box.setOnChanged([&](int n) { got << n; });
        press(box, true);
        press(box, true);
        press(box, true);
        // 8 becomes 9 and then 10. The third press meets the bound and adds no report.
        QCOMPARE(got, (QList<int>{9, 10}));
        QCOMPARE(box.text(), QStringLiteral("10"));
        // The owner's number replaces whatever the presses have added up to.
        box.setValue(8);
        QCOMPARE(box.text(), QStringLiteral("8"));
    }

    void withoutActionTheBoxIsDisabled_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("number") << int(Kind::Number);
        QTest::newRow("photos") << int(Kind::Photos);
        QTest::newRow("size") << int(Kind::Size);
        QTest::newRow("text") << int(Kind::Text);
    }
    void withoutActionTheBoxIsDisabled()
    {
        QFETCH(int, kind);
        auto box = make(Kind(kind), 0, 1000);
        // 500 lies well inside the range, so a text that stays the same cannot be put down to a
        // bound.
        box->setValue(500);
        const QString shown = box->text();
        auto *edit = box->findChild<QLineEdit *>(QStringLiteral("numberBoxEdit"));
        QVERIFY(edit);
        QVERIFY(!edit->isEnabled());
        press(*box, true);
        // Called directly as well, because a disabled button would not stop a call that goes
        // around it.
        box->up();
        box->down();
        QCOMPARE(box->text(), shown);

        // Owners give the action back when their job ends and take it while it runs.
        int reports = 0;
        box->setOnChanged([&](int) { ++reports; });
        QVERIFY(edit->isEnabled());
        press(*box, true);
        QCOMPARE(reports, 1);
        // An empty function counts as no action, so the box must be disabled again and the next
        // press must leave the count at 1.
        box->setOnChanged({});
        QVERIFY(!edit->isEnabled());
        press(*box, false);
        QCOMPARE(reports, 1);
    }

    void textCannotBeTyped()
    {
        MyNumberBox box(0, 100);
        box.setValue(37);
        // The box needs an action to be enabled. A disabled edit would refuse the keys anyway, and
        // the test would prove nothing about typing.
        box.setOnChanged([](int) {});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *edit = box.findChild<QLineEdit *>(QStringLiteral("numberBoxEdit"));
        QVERIFY(edit->isReadOnly());
        edit->setFocus();
        // With everything selected, a writable edit would replace 37 with the typed digits, so the
        // check cannot pass by accident.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("99"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("37"));
    }

    // Owners rebuild from inside their action, and may take the action away
    // there (a job starts): the running action must survive that.
    void ownerRebuildsFromItsAction()
    {
        MyNumberBox box(0, 100, QStringLiteral("%"));
        int kept = 40;
        QString log;
        box.setValue(kept);
        // Big enough that the action lives on the heap, where a use after the reset shows.
        const QString prefix = QStringLiteral("kept ");
        box.setOnChanged([&box, &kept, &log, prefix](int n) {
            // This replaces the function that is running at this moment. The lines after it still
            // use its captures, so the box must keep the callable alive until the call returns.
            box.setOnChanged({});
            kept = n;
            box.setValue(kept);
            log = prefix + QString::number(n);
        });
        press(box, true);
        QCOMPARE(kept, 41);
        QCOMPARE(log, QStringLiteral("kept 41"));
        QCOMPARE(box.text(), QStringLiteral("41%"));
        // The removal made inside the call must last: the box may not put the old action back once
        // the call is over.
        QVERIFY(!box.hasOnChanged());
    }
};

QTEST_MAIN(TestNumberBoxes)
#include "tst_number_boxes.moc"
