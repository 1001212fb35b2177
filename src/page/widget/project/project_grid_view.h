#pragma once

#include "page/widget/custom/tile_recycler.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QRect>

class ProgressRing;
struct Project;
class TextButton;
class ProjectItem;
class ProjectListController;

// The month-grouped grid of project cards of the projects pane and the
// recycle bin, with its footer (a ring while more may come, a retry after a
// page failed, else the end text). It is virtual: the groups are laid out as blocks (a header and
// rows of equal cards), and card widgets exist only for the rows on or near
// the screen, handed from project to project as the list scrolls. A change
// of the list costs a pass over the groups plus the cards on screen, however
// long the list grows.
class ProjectGridView final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectGridView)
public:
    static constexpr int kSidePadding = 32;
    static constexpr int kTopPadding = 4;
    static constexpr int kHeaderHeight = 64;
    static constexpr int kGroupGap = 24;
    static constexpr int kFooterHeight = 96;

    ProjectGridView(ProjectListController *controller, QString endText, QWidget *parent = nullptr);
    ~ProjectGridView() override;

    // Reads the controller again: lays the groups out and rebinds the cards on screen.
    void sync();
    void setColumns(int columns);
    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] QSize cardSize() const { return m_cardSize; }
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }

    // The cards placed now (on or near the screen), top to bottom.
    [[nodiscard]] QList<ProjectItem *> cards() const;
    [[nodiscard]] ProjectItem *cardFor(qint64 id) const;
    // Every card widget made so far, placed or spare.
    [[nodiscard]] int cardWidgets() const { return m_cards.created(); }
    [[nodiscard]] bool footerShowsRing() const;
    [[nodiscard]] QString footerText() const;
    // Where a group's header sits, in content coordinates.
    [[nodiscard]] QRect headerRect(int group) const;
    // Scrolls to the end of the content (what a user reaching the end does).
    void scrollToEnd();

signals:
    // A card was clicked: its project's page should open.
    void projectOpenRequested(const Project &project);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Block
    {
        int top = 0;      // the header's top
        int cardsTop = 0; // the first row's top
        int rows = 0;
        int bottom = 0; // below the last row
    };
    void relayout();
    void placeCards();
    void fillIfShort();
    ProjectItem *makeCard();

    QPointer<ProjectListController> m_controller;
    QString m_endText;
    int m_columns = 3;
    QSize m_cardSize;
    QList<Block> m_blocks;
    int m_footerTop = 0;
    int m_contentHeight = 0;
    quint64 m_seenReloads = 0;
    bool m_relayingOut = false;
    TileRecycler<ProjectItem> m_cards;
    ProgressRing *m_ring;
    TextButton *m_retry; // in the footer after a further page failed
};
