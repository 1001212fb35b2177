#pragma once

#include <QWidget>

class LoginForm;
class LoginLeft;
class MyTitleBar;

// The sign-in page: the picture half on the left, the form centred on the
// right, the title bar over the top edge. Narrower than 1000 px it shows nothing.
class LoginPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginPage)
public:
    static constexpr int kMinContentWidth = 1000;

    explicit LoginPage(QWidget *parent = nullptr);

    [[nodiscard]] LoginForm *form() const { return m_form; }
    [[nodiscard]] LoginLeft *left() const { return m_left; }
    // The halves and the title bar; hidden while the page is too narrow.
    [[nodiscard]] QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    LoginLeft *m_left;
    LoginForm *m_form;
    MyTitleBar *m_titleBar;
};
