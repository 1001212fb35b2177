/*
 * Shows songs as rows of widgets and hands taps to two callbacks that the owner fills in. Each
 * call of setSongs brings the whole state, and the rows are rebuilt from it only when it differs
 * from the remembered one. A tap changes nothing here: it reaches onChoose, and the mark moves
 * when the owner calls setSongs again with the new choice.
 */
#include "page/widget/project/setting/music_list.h"

#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

class SongRow final : public QFrame
{
public:
    std::function<void()> onTap;
    using QFrame::QFrame;

protected:
    // The callback comes last because it may lead to setSongs, which hides this row and queues it
    // for deletion.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            onTap();
    }
};

} // namespace

MusicList::MusicList(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
}

void MusicList::setSongs(const QList<BackMusic> &songs, const std::optional<BackMusic> &chosen, bool enabled)
{
    QList<qint64> ids;
    for (const BackMusic &m : songs)
        ids << m.id;
    const std::optional<qint64> choice = chosen ? std::optional<qint64>(chosen->id) : std::nullopt;
    // The key is the ids in order, the chosen id and the lock. m_built makes the first call go
    // through even when it matches the initial values, an empty list with no choice.
    if (m_built && ids == m_shownIds && choice == m_shownChoice && enabled == m_enabled)
        return;
    m_built = true;
    m_shownIds = ids;
    m_shownChoice = choice;
    m_enabled = enabled;
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater(); // a row may be delivering its own tap
        }
        // takeAt gives the item to the caller. Deleting it leaves the widget alone, which goes by
        // deleteLater.
        delete item;
    }
    for (const BackMusic &m : songs) {
        // An empty choice equals no id, so no row is marked.
        const bool selected = choice == m.id;
        auto *row = new SongRow(this);
        row->setObjectName(QStringLiteral("songRow"));
        row->setFixedHeight(46);
        // Not disabled as a whole: the preview works on a locked project too.
        row->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        row->setStyleSheet(
            QStringLiteral("#songRow { background: %1; border-radius: 6px; border: 1px solid %2; }")
                .arg(Theme::css(Theme::surface), selected ? Theme::accent.name() : QStringLiteral("transparent")));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(14, 0, 10, 0);
        QLabel *title = Theme::label(m.title + (selected ? QStringLiteral("  ✓") : QString()),
                                     {.px = 13, .color = selected ? Theme::accent : Theme::textPrimary}, row);
        title->setObjectName(QStringLiteral("songTitle"));
        layout->addWidget(title, 1);
        auto *play = new IconButton(KitGlyphs::chevron(KitGlyphs::Direction::Right), 12, row);
        play->setObjectName(QStringLiteral("previewButton"));
        play->setFixedSize(24, 24);
        // The lambdas outlive the loop and the caller's list, so they hold a copy.
        const BackMusic song = m;
        connect(play, &QAbstractButton::clicked, this, [this, song] {
            if (onPreview)
                onPreview(song);
        });
        layout->addWidget(play);
        row->onTap = [this, song, enabled] {
            if (enabled && onChoose)
                onChoose(song);
        };
        m_column->addWidget(row);
    }
}
