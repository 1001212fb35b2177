#pragma once

#include "controller/home_controller.h"
#include "page/widget/navigation/navigator.h"

#include <QPointer>
#include <QWidget>
class LoadFailedView;
class PackList;
class PayBox;
class QLabel;
class QStackedWidget;
#include "controller/storage/storage_buying_controller.h"

// Buying a storage pack: the quota in use, the packs on sale as cards, the
// selected pack's pay code and price, and the agreement line. Blank until
// the packs are in; a list that could not be had is said, with "重试". A payment of a pack bought here closes it and
// shows "支付成功".
class StorageBuyingDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageBuyingDialog)
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 800;
    static constexpr int kMinBodyHeight = 491;
    static constexpr int kCodeSide = 110;
    static inline const QString kLoadFailed = QStringLiteral("容量包加载失败");

    // Follows `home`, which holds the photographer's storage.
    explicit StorageBuyingDialog(HomeController *home, QWidget *parent = nullptr);
    ~StorageBuyingDialog() override;

    // Modal; Esc and the close button close it, a click outside does not.
    static RouteHandle open(HomeController *home);

    [[nodiscard]] StorageBuyingController *controller() const { return m_controller; }
    [[nodiscard]] PackList *packList() const { return m_packs; }
    [[nodiscard]] PayBox *payBox() const { return m_pay; }
    [[nodiscard]] QLabel *usageText() const { return m_usage; }
    [[nodiscard]] bool isBlank() const;
    // Stands in for the body when the packs on sale could not be had.
    [[nodiscard]] LoadFailedView *failedView() const { return m_failed; }

private:
    void rebuild();
    void onPaid();

    QPointer<StorageBuyingController> m_controller;
    QPointer<HomeController> m_home;
    QStackedWidget *m_body;
    LoadFailedView *m_failed;
    QLabel *m_usage;
    PackList *m_packs;
    PayBox *m_pay;
};
