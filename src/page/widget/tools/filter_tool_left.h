/*
 * Declares a widget that is built on a controller and a callback taking a point, and that gives
 * callers read access to its two string list models and two of its buttons. A caller brings it up
 * to date through refresh(), while unmatchedRequested() carries a request the other way. Drops
 * come in through the two overridden drag events.
 */
#pragma once

#include <QWidget>

#include <functional>

class FilterToolController;
class QAbstractButton;
class QLabel;
class QListView;
class QStackedWidget;
class QStringListModel;

// The split dialog's left side: the title and steps, then either the import
// area (two ways to get names, and a drop target) or the names panel beside
// the folder panel.
class FilterToolLeft final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterToolLeft)
public:
    FilterToolLeft(FilterToolController *controller, std::function<void(QPoint)> openAddMenu,
                   QWidget *parent = nullptr);

    void refresh();

    [[nodiscard]] bool showsImportArea() const;
    [[nodiscard]] QAbstractButton *unmatchedFooter() const { return m_unmatchedFooter; }
    [[nodiscard]] QAbstractButton *sourceLink() const { return m_sourceLink; }
    [[nodiscard]] QStringListModel *namesModel() const { return m_names; }
    [[nodiscard]] QStringListModel *matchesModel() const { return m_matches; }

signals:
    void unmatchedRequested();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QWidget *buildTitle();
    QWidget *buildImportArea(std::function<void(QPoint)> openAddMenu);
    QWidget *buildNamesPanel();
    QWidget *buildFolderPanel();

    FilterToolController *m_controller;
    QStackedWidget *m_pages = nullptr;
    QStringListModel *m_names = nullptr;
    QStringListModel *m_matches = nullptr;
    QLabel *m_namesHeader = nullptr;
    QAbstractButton *m_unmatchedFooter = nullptr;
    QStackedWidget *m_folderPages = nullptr;
    QAbstractButton *m_sourceLink = nullptr;
    QLabel *m_folderHeaderTail = nullptr;
    QStackedWidget *m_matchPages = nullptr;
    QLabel *m_noMatchText = nullptr;
    // Both revisions start at the largest 64-bit value. A counter rising from zero would not hold
    // that value, so a first comparison with one finds a difference and nothing passes for already
    // shown.
    quint64 m_namesRevision = ~quint64(0);
    quint64 m_matchRevision = ~quint64(0);
};
