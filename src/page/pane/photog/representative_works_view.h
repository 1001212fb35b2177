#pragma once

#include "event_bus.h"
#include "model/photog_home.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class HomeController;
class QLabel;
class QAbstractButton;
class WorkTile;

// "代表作品" of the showcase pane: the works the mini-program features, in
// their order. It works on its own copy of the showcase record's list; in
// edit mode the photographer drags works into place and removes them, then
// saves the copy through HomeController or cancels.
class RepresentativeWorksView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RepresentativeWorksView)
public:
    static constexpr int kGap = 10; // between tiles, when not editing
    static inline const QString kSaveFailed = QStringLiteral("保存失败，请稍后再试");

    // `home` holds the showcase whose works these are.
    explicit RepresentativeWorksView(HomeController *home, QWidget *parent = nullptr);
    ~RepresentativeWorksView() override;

    [[nodiscard]] const QList<SimplePortfolio> &works() const { return m_works; }
    [[nodiscard]] bool isEditing() const { return m_editing; }
    [[nodiscard]] QList<WorkTile *> tiles() const { return m_tiles; }

    // The working list becomes the showcase record's list (empty without one).
    void loadPortfolios();
    // Takes the work at `from` out and puts it at `to` of the shortened list.
    void reorder(int from, int to);
    void remove(int index);
    void setEditing(bool editing);
    void cancel();
    QCoro::Task<> save();
    // Opens the work's portfolio page, once its record has come.
    QCoro::Task<> openWork(qint64 id);

    // The place in the list a tile dropped with its centre at `centre` (this
    // view's coordinates) takes.
    [[nodiscard]] int dropIndex(const QPoint &centre) const;
    // Where the tile of place `index` stands.
    [[nodiscard]] QRect slotRect(int index) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void layoutTiles();
    [[nodiscard]] int tilesTop() const;
    [[nodiscard]] int columnsFor(int width) const;
    [[nodiscard]] QRect slotRectFor(int index, int width) const;

    QPointer<HomeController> m_home;
    QList<SimplePortfolio> m_works;
    bool m_editing = false;
    EventBus::Listener m_updated;
    QWidget *m_header;
    QAbstractButton *m_setLink;
    QAbstractButton *m_editLink;
    QLabel *m_hint;
    QAbstractButton *m_cancel;
    QAbstractButton *m_save;
    QList<WorkTile *> m_tiles;
};
