#pragma once

#include "iconfont/icon_names.h"
#include "page/widget/custom/drop_down.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QLabel>
#include <QListView>
#include <QString>
#include <QWidget>

#include <functional>

class QStringListModel;

// Small widgets the tool dialogs share.
namespace ToolWidgets {

// Calls `refresh` once on the next turn of the event loop, however often it
// is asked before then: a tool's run tells its views after every photo.
class RefreshOnce final
{
public:
    RefreshOnce(QObject *owner, std::function<void()> refresh);
    void schedule();

private:
    QObject *m_owner;
    std::function<void()> m_refresh;
    bool m_pending = false;
};

// A tool window's close button: while `busy`, asks first, with `content`
// saying what closing ends; then closes the dialog route that holds `dialog`.
QCoro::Task<> closeAsking(QWidget *dialog, bool busy, QString content);

// Colours that carry meaning in the tools.
inline constexpr QColor kNameColor{0xBE, 0xBE, 0xBE};
inline constexpr QColor kBoxBorder{0x33, 0x33, 0x33};

// A question-mark (or other) icon whose tooltip holds `lines`, one per line.
QWidget *hintIcon(const QStringList &lines, QWidget *parent, int px = 14);

// `view` as a tool's grid of photo tiles: left to right, wrapping, fixed
// tiles, no selection or frame, hover seen, no horizontal scroll bar, on the
// dialog's own background.
void setUpTileGrid(QListView *view);

// A list of names, one per row, in the names colour; the model is the caller's.
QListView *nameListView(QStringListModel *model, QWidget *parent);

// A 220 x 220 dashed box with a plus sign over `caption` that runs `onClick`.
QWidget *dashedPlusBox(const QString &caption, std::function<void(QPoint global)> onClick, QWidget *parent,
                       int side = 220);

// The paths of local files in a drop, if any.
QStringList droppedPaths(const class QMimeData *mime);

// A one-line path box: the path cut in the middle with an ellipsis, the
// whole path as its tooltip, `placeholder` dimmed while there is none; a
// click runs `onClick` while enabled.
class PathBox final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PathBox)
public:
    PathBox(QString placeholder, QWidget *parent);
    std::function<void()> onClick;
    void setPath(const QString &path);
    [[nodiscard]] QString path() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void elide();
    QString m_placeholder;
    QString m_path;
    bool m_styled = false;
};

// A tool's large "choose a folder" box: an icon over `caption`, both centred,
// lit while the pointer is over it.
class IconCaptionButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconCaptionButton)
public:
    struct Look
    {
        IconNames icon;
        int iconPx = 40;
        int gap = 18;                  // between the icon and the caption
        QColor rest = Qt::transparent; // the fill while the pointer is elsewhere
        bool dashed = false;           // a dashed outline in the boxes' colour
    };
    IconCaptionButton(const Look &look, QLabel *caption, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_rest;
    bool m_dashed;
};

// The program's drop-down in the tools' smaller type.
class ToolComboBox final : public DropDown
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolComboBox)
public:
    explicit ToolComboBox(QWidget *parent = nullptr);
};

} // namespace ToolWidgets
