/*
 * Drives the window by what it shows: the finders poll through onScreen until a visible widget
 * matches or the time runs out, and the actions click or type into what was found. openToolsPane
 * comes first, since it starts the window and clears the dialogs that would cover the pane. The
 * remaining functions work without the window: they make input photos, read files back, and
 * compare folders by hash or pictures by pixel.
 */
#include "ui_journey_tools.h"

#include "controller/home_controller.h"
#include "dev_server_process.h"
#include "image_fixtures.h"
#include "ui_app_fixture.h"
#include "ui_user.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace JourneyTools {

namespace {

// Closes the dialog on top with Esc and waits until it has gone.
bool escapeTopDialog(AppFixture &f)
{
    // The depth is taken before the key press, so that a dialog closing at once is still noticed.
    const int depth = f.nav().depth();
    pressEscape(f.window.get());
    return spinUntil([&] { return f.nav().depth() < depth; }, kPatience);
}

// Polls until some visible top-level window has a descendant of type T that is on screen and
// matches. Going through all top-level windows also reaches dialogs that are windows of their own.
// The scan does not stop at a match, so with several the last one found is returned; null means
// the time ran out.
template <class T> T *onScreen(const std::function<bool(T *)> &matches, int timeoutMs)
{
    T *found = nullptr;
    spinUntil(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                for (T *w : top->findChildren<T *>()) {
                    if (User::isOnScreen(w) && matches(w))
                        found = w;
                }
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// Lists the display text of column 0 under the view's root. A view without a model gives an empty
// list, the same as one without rows.
QStringList rowsOf(const QAbstractItemView *view)
{
    QStringList out;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row)
        out << model->index(row, 0, view->rootIndex()).data().toString();
    return out;
}

} // namespace

bool openToolsPane(AppFixture &f, DevServerProcess &dev)
{
    const auto failed = [](const char *step) {
        qWarning("The tools pane did not open: %s", step);
        return false;
    };
    if (!f.startOnDevServer(dev))
        return failed("the window did not start on the devserver");
    // The release notes open once the service has told the latest version;
    // the promotion waits two seconds after its record came.
    if (!sees(QStringLiteral("更新版本")))
        return failed("no release notes");
    // The promotion's delay runs on the fake clock from the moment its record arrives. Advancing
    // before the service is quiet could spend the delay before it has begun, and the dialog would
    // then not come.
    if (!waitForQuiet(nullptr, kPatience))
        return failed("the service did not go quiet");
    f.clock.advance(HomeController::kFestivityDialogDelay);
    // Three levels are the page and the two dialogs over it, which the two Esc presses below take
    // off from the top.
    if (!spinUntil([&] { return f.nav().depth() == 3; }, kPatience))
        return failed("no promotion over the release notes");
    if (!escapeTopDialog(f) || !escapeTopDialog(f))
        return failed("Esc left a start-up dialog open");
    if (!User::click(QStringLiteral("小工具")) || !sees(QStringLiteral("快捷工具")))
        return failed("no tools pane");
    return true;
}

bool sees(const QString &text, int timeoutMs)
{
    return User::find(text, nullptr, timeoutMs) != nullptr;
}

QAbstractButton *button(const QString &text, int timeoutMs)
{
    return onScreen<QAbstractButton>(
        [&](QAbstractButton *b) { return User::textOf(b) == text || b->toolTip() == text; }, timeoutMs);
}

QWidget *field(const QString &placeholder, int timeoutMs)
{
    return onScreen<QWidget>(
        [&](QWidget *w) {
            if (const auto *line = qobject_cast<QLineEdit *>(w))
                return line->placeholderText() == placeholder;
            const auto *lines = qobject_cast<QPlainTextEdit *>(w);
            return lines && lines->placeholderText() == placeholder;
        },
        timeoutMs);
}

bool typeIntoField(const QString &placeholder, const QString &text)
{
    QWidget *w = field(placeholder);
    if (!w)
        return false;
    User::typeInto(w, text);
    return true;
}

bool showsPath(const QString &path, int timeoutMs)
{
    return onScreen<QWidget>(
               [&](QWidget *w) {
                   const auto *edit = qobject_cast<QLineEdit *>(w);
                   // A line edit is judged by its text alone, other widgets by their tip. The
                   // check for an empty path matters because a widget without a tip has an empty
                   // one and would match it.
                   return (edit && edit->text() == path) || (!edit && w->toolTip() == path && !path.isEmpty());
               },
               timeoutMs) != nullptr;
}

void pressEscape(QWidget *window)
{
    // Back from a file dialog, the window is active again before the user types.
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    // Keys go to the widget with the focus, as from a real keyboard; the window itself takes them
    // when nothing in it has the focus.
    QWidget *focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
}

QAbstractItemView *listShowing(const QStringList &rows, bool anyOrder, int timeoutMs)
{
    QStringList want = rows;
    // Both sides are sorted, so order drops out but counts still matter: a, a, b does not match a,
    // b.
    if (anyOrder)
        want.sort();
    return onScreen<QAbstractItemView>(
        [&](QAbstractItemView *view) {
            QStringList shown = rowsOf(view);
            if (anyOrder)
                shown.sort();
            return shown == want;
        },
        timeoutMs);
}

bool clickRow(QAbstractItemView *view, const QString &text)
{
    // When several rows read the same, the first is clicked.
    const int row = int(rowsOf(view).indexOf(text));
    if (row < 0)
        return false;
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    // Scroll before asking for the rectangle, because visualRect is relative to the viewport and
    // changes with the scroll position.
    view->scrollTo(index);
    const QRect r = view->visualRect(index);
    // The upper part of a tile: the picture, not the caption under it.
    const QPoint at(r.center().x(), r.top() + r.height() / 3);
    // A point outside the viewport would not hit the tile, so the click is refused.
    if (!User::isOnScreen(view) || !view->viewport()->rect().contains(at))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return true;
}

QByteArray ratedJpeg(QSize size, int seed, int stars)
{
    const QByteArray plain = ImageFixtures::jpeg(ImageFixtures::photoLike(size, seed), 90);
    // Only a negative value leaves the packet out; 0 stars still writes a rating of 0.
    if (stars < 0)
        return plain;
    const QString packet = QStringLiteral("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                          "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                                          "xmp:Rating=\"%1\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>")
                               .arg(stars);
    return ImageFixtures::withXmpPacket(plain, packet);
}

bool writeRaw(const QString &path, int seed)
{
    // The length is given because the header contains a zero byte; without it the text would end
    // after "II*". Seed 7 adds 64 bytes to these 17, 81 in all.
    QByteArray bytes("II*\0RAW stand-in ", 17);
    bytes += QByteArray::number(seed).repeated(64);
    return ImageFixtures::writeFile(path, bytes);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    // An empty file and one that cannot be read look alike here; fileHashes tells them apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMap<QString, QByteArray> fileHashes(const QString &folder)
{
    QMap<QString, QByteArray> out;
    const QDir dir(folder);
    // Hidden files are listed too, so that one left behind by a run shows up in the comparison.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(dir.filePath(name));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (f.open(QIODevice::ReadOnly) && hash.addData(&f))
            out.insert(name, hash.result());
        else
            out.insert(name, QByteArray());
    }
    return out;
}

double changedShare(const QImage &a, const QImage &b, int tolerance)
{
    // Two null images have equal sizes, so the null test is needed as well; it also keeps the
    // division at the end from being by zero.
    if (a.size() != b.size() || a.isNull())
        return 1;
    // One 32-bit format for both lets the rows be read as QRgb whatever the images were stored in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 changed = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // The limit itself still counts as equal: with a tolerance of 24, a channel off by 24
            // is unchanged and one off by 25 is changed. Alpha is not compared.
            if (std::abs(qRed(p[col]) - qRed(q[col])) > tolerance ||
                std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance ||
                std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                ++changed;
        }
    }
    // Widened before multiplying so that a large picture does not overflow int. In a 100 by 50
    // picture, 50 changed pixels give 0.01.
    return double(changed) / (qint64(x.width()) * x.height());
}

} // namespace JourneyTools
