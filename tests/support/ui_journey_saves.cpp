/*
 * Takes a journey from the app's start to a saved file and checks that file against the screen.
 * start() must come first, since it clears the notice and the promotion that would lie over the
 * window. After that a page is opened, its card is awaited with waitUntilComplete(), saved with
 * saveThrough() and compared by showsCard(). Time in the app runs on the fixture's clock, so waits
 * for bars go through waitWhileTimePasses(), which moves that clock while it looks.
 */
#include "ui_journey_saves.h"

#include "controller/home_controller.h"
#include "dev_server_process.h"
#include "page/widget/catalog/code_cards.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/pane_entry.h"
#include "page/widget/photog/business_card.h"
#include "page/widget/project/project_share_card.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_user.h"
#include "xlsx_read.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <chrono>

namespace Journey {

namespace {

// How far the clock moves on each look while the user waits for a bar.
constexpr std::chrono::milliseconds kWaitStep{20};

void pressEscape()
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, Qt::Key_Escape);
}

bool gone(const QString &text)
{
    return spinUntil([&] { return !User::find(text, nullptr, 0); });
}

// The picture over black: what shows through transparent corners is the same
// in the saved file and on screen.
QImage flattened(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn over it.
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

} // namespace

bool start(AppFixture &f, DevServerProcess &dev)
{
    // Set before the start, so that what the start times counts from the present.
    f.clock.setNow(QDateTime::currentMSecsSinceEpoch());
    if (!f.startOnDevServer(dev) || !QTest::qWaitForWindowExposed(f.window.get()))
        return false;
    // The devserver has a newer release: its notice comes with the start.
    if (!User::find(QStringLiteral("更新版本"), nullptr, 10000))
        return false;
    pressEscape();
    if (!gone(QStringLiteral("更新版本")))
        return false;
    // The promotion opens a moment after its banner shows in the title bar.
    if (!spinUntil([] { return shownNamed(QStringLiteral("festivityBanner")) != nullptr; }, 10000))
        return false;
    f.clock.advance(HomeController::kFestivityDialogDelay);
    // The window's own close button reads "关闭" too: the promotion's is the
    // one on the promotion.
    QWidget *promotion = nullptr;
    // The lambda stores the widget as it looks, which leaves `promotion` null when the time runs
    // out.
    spinUntil([&] { return (promotion = shownNamed(QStringLiteral("festivityDialog"))) != nullptr; }, 10000);
    return promotion && User::click(User::find(QStringLiteral("关闭"), promotion)) &&
           spinUntil([] { return !shownNamed(QStringLiteral("festivityDialog")); });
}

bool openPaneEntry(const QString &text)
{
    PaneEntry *entry = nullptr;
    spinUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            for (PaneEntry *e : top->findChildren<PaneEntry *>()) {
                if (User::isOnScreen(e) && User::textOf(e) == text)
                    entry = e;
            }
        }
        return entry != nullptr;
    });
    return User::click(entry);
}

bool openProject(const QString &status, const QString &title)
{
    if (!openPaneEntry(QStringLiteral("在线选片")) || !User::click(QStringLiteral("全部项目")) ||
        !User::chooseMenuEntry(status))
        return false;
    return openItemPage(title);
}

bool openItemPage(const QString &title)
{
    QWidget *card = User::find(title, nullptr, 10000);
    if (!User::click(card))
        return false;
    // The page's title bar reads the title; the card has gone with its list.
    return spinUntil([&] {
        // After the click `card` is only compared as an address, never followed, because its
        // widget may be deleted by then.
        QWidget *shown = User::find(title, nullptr, 0);
        return shown && shown != card && qobject_cast<QLabel *>(shown);
    });
}

// Answers from what look() has gathered so far and does not look itself.
bool Bars::sawAny(const QStringList &texts) const
{
    for (const QString &t : texts) {
        if (m_seen.contains(t))
            return true;
    }
    return false;
}

// Must run while a bar is visible. What it reads stays in m_seen, so a bar still counts after it
// has closed.
void Bars::look()
{
    for (InfoBar *bar : m_f.window->findChildren<InfoBar *>()) {
        if (!bar->isVisible())
            continue;
        m_seen.insert(bar->title());
        if (!bar->content().isEmpty())
            m_seen.insert(bar->content());
    }
}

// Content is gathered along with titles, so `title` may match either. A text seen earlier returns
// true at once.
bool Bars::waitFor(const QString &title, int timeoutMs)
{
    return waitWhileTimePasses(
        m_f,
        [&] {
            look();
            return m_seen.contains(title);
        },
        timeoutMs);
}

bool waitWhileTimePasses(AppFixture &f, const std::function<bool()> &done, int timeoutMs)
{
    return spinUntil(
        [&] {
            // The check comes before the clock moves, so a condition that already holds costs no
            // time and a bar is read before it can run out. Fifty looks of 20 ms make one second
            // on the clock.
            if (done())
                return true;
            f.clock.advance(kWaitStep);
            return false;
        },
        timeoutMs);
}

bool showsPicture(QWidget *w)
{
    const QImage shot = w->grab().toImage();
    if (shot.isNull())
        return false;
    // A flat tile has a handful of colours (its fill, its border); a photo
    // or a code has many.
    QSet<QRgb> colours;
    // Every second pixel each way is enough, but it sets a least size: a 16x16 shot yields 8x8 =
    // 64 samples, which can never exceed 64 colours.
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    }
    return colours.size() > 64;
}

// Empty when the button could not be clicked; otherwise the result of the file dialog step.
QString saveThrough(const QString &button, const QString &folder)
{
    if (!User::click(button, nullptr, 10000))
        return {};
    return UserFileDialog::saveInto(folder);
}

// Looks once, without waiting, so start() wraps it in spinUntil both for coming and for going. The
// last match wins.
QWidget *shownNamed(const QString &objectName)
{
    QWidget *found = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QWidget *w : top->findChildren<QWidget *>(objectName)) {
            if (User::isOnScreen(w))
                found = w;
        }
    }
    return found;
}

// Each kind of card has its own test of being complete, tried by cast. A null card is false; a
// kind not listed here counts as complete at once.
bool waitUntilComplete(QWidget *card)
{
    return card && spinUntil(
                       [card] {
                           if (auto *c = qobject_cast<ShareCodeCard *>(card))
                               return c->hasCode();
                           // A cover is awaited only when the card has an address for one;
                           // otherwise the code alone is enough.
                           if (auto *c = qobject_cast<ItemCodeCard *>(card))
                               return c->hasCode() && (c->coverAddress().isEmpty() || c->hasCoverImage());
                           if (auto *c = qobject_cast<CodeCard *>(card))
                               return c->hasCode();
                           if (auto *c = qobject_cast<BusinessCard *>(card))
                               return c->hasMiniCode() && c->isComplete();
                           return true;
                       },
                       10000);
}

// `why` is written only on failure and must not be null.
bool showsCard(const QString &png, QWidget *card, qreal ratio, QString *why)
{
    const QImage saved(png, "PNG");
    if (saved.isNull()) {
        *why = QStringLiteral("no PNG picture in %1").arg(png);
        return false;
    }
    // toSize() rounds: a card 301 wide at ratio 1.5 is 451.5, so the file must be 452 wide.
    const QSize want = (QSizeF(card->size()) * ratio).toSize();
    if (saved.size() != want) {
        *why = QStringLiteral("%1x%2, the card at that ratio is %3x%4")
                   .arg(saved.width())
                   .arg(saved.height())
                   .arg(want.width())
                   .arg(want.height());
        return false;
    }
    // Both pictures are brought to the card's size, so the loops below compare them pixel for
    // pixel.
    const QImage shown = flattened(card->grab().toImage().scaled(card->size()));
    const QImage down = flattened(saved.scaled(card->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Text and edges come out a little differently drawn small and large; a
    // different picture (another card, a blank one) differs everywhere.
    qint64 diff = 0;
    qint64 spread = 0;
    const QRgb first = shown.pixel(0, 0);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = down.pixel(x, y);
            diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            // Distance in grey from the corner pixel, which stays 0 all over a card of one flat
            // colour.
            spread += std::abs(qGray(a) - qGray(first));
        }
    }
    const qint64 pixels = qint64(shown.width()) * shown.height();
    // Divided by three channels, so the mean is on the 0 to 255 scale: a tenth of the pixels off
    // by 30 in each channel gives 3, which passes.
    const double meanDiff = double(diff) / (3.0 * pixels);
    const double meanSpread = double(spread) / pixels;
    // The spread is needed besides the difference: a blank card and a blank file differ by 0 and
    // would otherwise pass.
    if (meanDiff > 12 || meanSpread < 4) {
        *why = QStringLiteral("mean difference from the card %1, mean spread %2").arg(meanDiff).arg(meanSpread);
        return false;
    }
    return true;
}

QStringList namesIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Empty parts are kept, so "a\nb\n" gives "a", "b" and an empty last entry. An empty file
    // gives one empty entry, a file that does not open gives none.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

bool waitForWorkbook(const QString &path, int timeoutMs)
{
    // Existing is not enough, as the file may still be half written; it is read again on each look
    // until it parses.
    return spinUntil([&] { return QFileInfo::exists(path) && readXlsx(path).has_value(); }, timeoutMs);
}

} // namespace Journey
