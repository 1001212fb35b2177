#pragma once

#include "page/widget/common/common_dialog.h"

#include <QCoroTask>
#include <QPointer>

class HomeController;
class PhotogInfoController;
class PhotogInfoForm;

// "编辑资料": the profile clients see in the mini-program. Pictures go to the
// cloud store as soon as they are chosen; "保存" sends the profile in one
// update, after which the home controller reloads the photographer. Its
// controller is registered while it is open.
class PhotogInfoDialog final : public CommonDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogInfoDialog)
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 800;

    explicit PhotogInfoDialog(HomeController *home, QWidget *parent = nullptr);

    static void open(HomeController *home);

    [[nodiscard]] PhotogInfoController *controller() const;
    [[nodiscard]] PhotogInfoForm *form() const { return m_form; }

private:
    QPointer<PhotogInfoController> m_controller;
    PhotogInfoForm *m_form;
};
