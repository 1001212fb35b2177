#pragma once

#include <QPointer>
#include <QWidget>

class HomeController;
class PhotogController;
class PhotogPageHeader;
class PortfolioController;
class VirtualGrid;

// The photographer page of the route "/photog": the profile as a client meets
// it, with buttons to edit it and share the card, and the photographer's
// portfolios in a grid headed by a tile that creates one. Its controller is
// registered while it is shown.
class PhotogPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogPage)
public:
    static constexpr int kTitleBarHeight = 44;
    static constexpr int kSpacing = 40;
    static constexpr double kTileAspect = 0.74; // width : height
    static constexpr int kCoverWidth = 500;

    // `home` holds the profile; the cards' "置顶" acts on `portfolios`, the
    // portfolio pane's list (none when that pane was never opened).
    PhotogPage(HomeController *home, PortfolioController *portfolios, QWidget *parent = nullptr);
    ~PhotogPage() override;

    // 5 columns when the window is wider than 2000, else 4.
    [[nodiscard]] static int columnsFor(int windowWidth);
    // 40 + (width - 1000) x 0.3, at least 40.
    [[nodiscard]] static int sideMarginFor(int windowWidth);

    [[nodiscard]] PhotogController *controller() const;
    [[nodiscard]] PhotogPageHeader *header() const { return m_header; }
    [[nodiscard]] VirtualGrid *grid() const { return m_grid; }

    // The back button: off the route stack.
    void leave();

private:
    QWidget *buildTitleBar();
    void refresh();

    QPointer<HomeController> m_home;
    QPointer<PhotogController> m_controller;
    PhotogPageHeader *m_header = nullptr;
    VirtualGrid *m_grid = nullptr;
};
