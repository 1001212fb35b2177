#pragma once

#include "page/widget/navigation/view_util.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class HeaderButton;
class HomeController;
class PhotogInfoBox;
class QLabel;
class QScrollArea;
class RepresentativeWorksView;
class TextButton;
class ToggleSwitch;

// The showcase pane: the page the mini-program shows clients as the
// photographer's home. It owns no showcase state: it reads the photographer
// and the showcase record from HomeController, redraws whenever that changes
// and saves through it. Its only own state is the preview code.
class PhotogPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogPane)
public:
    static constexpr int kPreviewWidth = 240;
    static constexpr int kCodeSide = 160;

    // `home` holds the photographer and the showcase shown.
    explicit PhotogPane(HomeController *home, QWidget *parent = nullptr);
    ~PhotogPane() override;

    // "默认1" .. "默认6"; "" for any other value.
    [[nodiscard]] static QString templateName(qint64 value);
    // "单列", "双列", "瀑布流"; "" for any other value.
    [[nodiscard]] static QString templatePortfolioName(qint64 value);

    // "刷新": the photographer and the showcase record again, behind the loading dialog.
    QCoro::Task<> refresh();
    // The preview's mini-program code (fetched once per pane).
    QCoro::Task<> loadCodeUrl();

    [[nodiscard]] PhotogInfoBox *infoBox() const { return m_infoBox; }
    [[nodiscard]] ToggleSwitch *reservableSwitch() const { return m_reservable; }
    [[nodiscard]] QString reservableText() const;
    [[nodiscard]] TextButton *templateLink() const { return m_templateLink; }
    [[nodiscard]] TextButton *templatePortfolioLink() const { return m_portLink; }
    [[nodiscard]] RepresentativeWorksView *worksView() const { return m_works; }
    [[nodiscard]] const QImage &codePicture() const { return m_code; }
    [[nodiscard]] QWidget *body() const { return m_body; }

private:
    QWidget *buildHeader();
    QWidget *buildReservable();
    QWidget *buildTemplate();
    QWidget *buildTabs();
    QWidget *buildPreview();
    void rebuild();

    QPointer<HomeController> m_home;
    std::optional<QString> m_codeUrl;
    QImage m_code;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_missing = nullptr;
    PhotogInfoBox *m_infoBox = nullptr;
    ToggleSwitch *m_reservable = nullptr;
    QLabel *m_reservableText = nullptr;
    TextButton *m_templateLink = nullptr;
    TextButton *m_portLink = nullptr;
    RepresentativeWorksView *m_works = nullptr;
    QLabel *m_codeView = nullptr;
};
