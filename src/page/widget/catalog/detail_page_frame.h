#pragma once

#include <QString>
#include <QWidget>

// The page of one portfolio or package, on the window's background: the
// title bar, kTitleBarHeight high with its shadow, over the phone column and
// the main pane, which takes the rest of the width. The controllers the page
// registered under idTag(id) go once the navigator takes it off the screen
// (so the item can be opened again at once), or with the page.
class ItemDetailPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemDetailPage)
public:
    static constexpr int kTitleBarHeight = 44;

protected:
    ItemDetailPage(const QString &name, qint64 id, QWidget *parent);

    [[nodiscard]] qint64 itemId() const { return m_id; }
    // Lays the page out.
    void buildFrame(QWidget *titleBar, QWidget *phone, QWidget *main);
    // Whether this page made the controllers under its tag (a second page of
    // the same item reuses the first one's, and leaves them to it).
    void setOwnsControllers(bool owns) { m_owns = owns; }
    // Once, when the page is taken off the screen; the page's destructor calls it too.
    void releaseControllers();
    virtual void removeControllers(const QString &tag) = 0;

    bool event(QEvent *event) override;

private:
    const qint64 m_id;
    bool m_owns = false;
    bool m_released = false;
};
