#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class PhotogController;
class QLineEdit;
class QPlainTextEdit;

// "创建作品" of the photographer page: a title and a description, kept in the
// page's controller so a cancelled dialog keeps its text for the next time.
class PortfolioCreateDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioCreateDialog)
public:
    static constexpr int kWidth = 368;
    static constexpr int kMaxTitle = 20;
    static constexpr int kMaxDesc = 300;

    explicit PortfolioCreateDialog(PhotogController *controller, QWidget *parent = nullptr);

    static void open(PhotogController *controller);

    [[nodiscard]] QLineEdit *titleBox() const { return m_title; }
    [[nodiscard]] QPlainTextEdit *descBox() const { return m_desc; }

    // "确定".
    QCoro::Task<> confirm();

private:
    QPointer<PhotogController> m_controller;
    QLineEdit *m_title;
    QPlainTextEdit *m_desc;
};
