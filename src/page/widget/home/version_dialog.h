#pragma once

#include "page/widget/common/common_dialog.h"

#include <QPointer>
#include <QStringList>

class HomeController;
class QGraphicsOpacityEffect;
class QVariantAnimation;

// The current or the newer release with its update action, in a floating
// frame that dims to 80 % while it is dragged. It follows the home
// controller's release (without owning the controller), so a reload of the
// release changes it in place.
class VersionDialog final : public CommonDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionDialog)
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 600;
    static constexpr qreal kDraggedOpacity = 0.8;
    static constexpr int kUndimMs = 500;

    // Follows `home`, which holds the release found.
    explicit VersionDialog(HomeController *home, QWidget *parent = nullptr);

    // Which body shows: the newer release, or the installed one.
    [[nodiscard]] bool showsNewer() const { return m_showsNewer; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rebuild();
    [[nodiscard]] QWidget *buildNewer(QWidget *parent);
    [[nodiscard]] QWidget *buildCurrent(QWidget *parent);

    QPointer<HomeController> m_home;
    QPointer<QWidget> m_content;
    QPointer<QGraphicsOpacityEffect> m_dim;
    QVariantAnimation *m_undim = nullptr;
    bool m_showsNewer = false;
    QStringList m_shown;
};
