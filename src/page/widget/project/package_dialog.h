#pragma once

#include "utils/add_service_price.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class MyNumTextBox;
class ProjectSettingController;
class QLineEdit;

// "新增套餐": an offer of extra photos (bought, given, price). For a
// project's settings it appends the offer to the settings controller itself;
// for the global preset it returns the offer to the preset dialog.
class PackageDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PackageDialog)
public:
    static constexpr int kMaxCountChars = 3;
    static constexpr int kMaxPriceChars = 8;
    static constexpr int kMaxCount = 100;

    // The project's version.
    explicit PackageDialog(ProjectSettingController *controller, QWidget *parent = nullptr);
    // The global preset's version.
    explicit PackageDialog(QWidget *parent = nullptr);

    static void open(ProjectSettingController *controller);
    static QCoro::Task<std::optional<ServicePackage>> open();

    [[nodiscard]] ServicePackage package() const;
    // The package, or nothing after the warning "未设置套餐价格".
    std::optional<ServicePackage> accept();

signals:
    void saved(const ServicePackage &package);

private:
    void build(bool global);

    QPointer<ProjectSettingController> m_controller;
    qint64 m_buyNum = 1;
    qint64 m_giftNum = 1;
    qint64 m_price = 0; // fen
    QLineEdit *m_buyEdit = nullptr;
    QLineEdit *m_giftEdit = nullptr;
    MyNumTextBox *m_buyBox = nullptr;
    MyNumTextBox *m_giftBox = nullptr;
    QLineEdit *m_priceEdit = nullptr;
};
