#pragma once

#include "ui_app_fixture.h"
#include "ui_user.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class DevServerProcess;

// One journey through the real window: a fresh window signed in on a running
// stand-in service, a folder for the files the user chooses, and the steps a
// user takes that are not a single click (open a card, switch a setting, turn
// the wheel, wait for the busy ring). Nothing here calls the program's own
// methods; the waits read only what is on screen or the upload queue's counts.
class JourneyWalk
{
public:
    explicit JourneyWalk(DevServerProcess &service);

    AppFixture f;
    QTemporaryDir dir;

    [[nodiscard]] QWidget *window() const { return f.window.get(); }

    // Signed in on the home page, the release notice the start shows closed.
    bool start();

    // A photo-like JPEG (or PNG, by the name's extension) written into `dir`.
    QString photo(const QString &name, QSize size = {900, 600}, int seed = 1);

    // Clicks the card that reads `title` in the pane shown and waits for its page.
    bool openCard(const QString &title);
    // "在线选片", then the project's card.
    bool openProject(const QString &title);
    // The tab that reads `label` of the settings shown.
    bool chooseTab(const QString &label);
    // Turns the watermark on with the switch beside `label` when it is off
    // ("自定义水印" shows only then).
    bool watermarkOn(const QString &label = QStringLiteral("水印设置"));
    // Turns the wheel over the scrolling area that holds the words `text`
    // until they are in its view.
    bool scrollDownTo(const QString &text);
    // Clicks the upload tile of the project pane shown: the empty pane's, or
    // the first of its photo grid.
    bool clickUploadTile();

    // The photos named show where they were added: the cards of the project's
    // pane, or the tiles of the portfolio's or package's grid.
    bool showsPhotos(const QStringList &names);
    // Some picture in the window shows `file`.
    bool shows(const QString &file, int timeoutMs = 5000);
    // The busy ring over the window is gone.
    bool idle();
    // Lets the upload queue start the `count` items handed to it and waits
    // until it is through without a failure.
    bool uploadsDone(int count);

private:
    DevServerProcess &m_dev;
};

// The last widget of type T on screen now under `root`, if any (no wait).
template <class T> T *onScreenNow(QWidget *root)
{
    T *found = nullptr;
    for (T *w : root->findChildren<T *>()) {
        if (User::isOnScreen(w))
            found = w;
    }
    return found;
}
