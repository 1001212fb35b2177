#pragma once

#include "controller/upload/upload_item.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ElidedLabel;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class TextButton;
class UploadController;
class VirtualGrid;

// One row of the task centre: the file's name, its target's title, its size,
// its status and the row's actions. Rows are handed from item to item as the
// list scrolls.
class UploadRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadRow)
public:
    enum class Kind
    {
        Uploading,
        Complete,
        Error
    };
    static constexpr int kHeight = 40;

    UploadRow(Kind kind, QWidget *parent = nullptr);

    void setItem(const UploadItemPtr &item);
    [[nodiscard]] UploadItemPtr item() const { return m_item; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] TextButton *removeButton() const { return m_remove; }
    [[nodiscard]] TextButton *retryButton() const { return m_retry; }

    // What the ⓘ of a failed item's status explains: its own failure, and
    // where its file is.
    [[nodiscard]] static QString failureHelp(const UploadItem &item);

signals:
    void removeRequested(const UploadItemPtr &item);
    void retryRequested(const UploadItemPtr &item);

private:
    Kind m_kind;
    UploadItemPtr m_item;
    ElidedLabel *m_name;
    ElidedLabel *m_title;
    ElidedLabel *m_size;
    ElidedLabel *m_status;
    QWidget *m_statusCell;
    QLabel *m_help = nullptr; // the ⓘ, in the failed pane
    TextButton *m_remove;
    TextButton *m_retry = nullptr;
};

// One pane of the task centre: its commands, the column titles and the
// list of its items, or its empty text when it has none.
class UploadListPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadListPane)
public:
    UploadListPane(UploadRow::Kind kind, UploadController *queue, QWidget *parent = nullptr);

    void setItems(const QList<UploadItemPtr> &items);
    [[nodiscard]] const QList<UploadItemPtr> &shownItems() const { return m_items; }
    [[nodiscard]] bool showsEmpty() const;
    [[nodiscard]] QList<QPushButton *> commands() const { return m_commands; }
    // The row shown for `item`, if it is on the screen.
    [[nodiscard]] UploadRow *rowOf(const UploadItemPtr &item) const;

private:
    QPushButton *addCommand(QHBoxLayout *row, const QString &text);
    void askRemove(const UploadItemPtr &item);
    void askRemoveAll();

    UploadRow::Kind m_kind;
    QPointer<UploadController> m_queue;
    QStackedWidget *m_stack;
    VirtualGrid *m_list;
    QList<QPushButton *> m_commands;
    QList<UploadItemPtr> m_items;
};
