#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ComboDetailController;
class ItemPhotoGrid;
class QLabel;

// The package page's left column: "封面" with the cover (a click picks a new
// one, previewed before "确定上传"), and "详情图" with the package's photos.
class ComboPhoneView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboPhoneView)
public:
    static constexpr int kWidth = 350;
    static constexpr int kCoverWidth = 290;

    ComboPhoneView(qint64 comboId, ComboDetailController *controller, QWidget *parent = nullptr);

    [[nodiscard]] ItemPhotoGrid *photos() const { return m_grid; }
    [[nodiscard]] QWidget *coverArea() const { return m_cover; }

    QCoro::Task<> chooseCover();

private:
    QPointer<ComboDetailController> m_controller;
    QWidget *m_cover = nullptr;
    ItemPhotoGrid *m_grid = nullptr;
};
