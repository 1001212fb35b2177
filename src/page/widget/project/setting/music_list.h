#pragma once

#include "model/back_music.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// The songs to choose from: one row each, the chosen one marked in the
// accent, with a preview button that plays the song elsewhere.
class MusicList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MusicList)
public:
    explicit MusicList(QWidget *parent = nullptr);

    void setSongs(const QList<BackMusic> &songs, const std::optional<BackMusic> &chosen, bool enabled);
    std::function<void(const BackMusic &)> onChoose;
    std::function<void(const BackMusic &)> onPreview;

private:
    QVBoxLayout *m_column;
    QList<qint64> m_shownIds;
    std::optional<qint64> m_shownChoice;
    bool m_enabled = true;
    bool m_built = false;
};
