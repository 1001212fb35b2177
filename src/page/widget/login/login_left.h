#pragma once

#include <QWidget>

class IconFont;
class NetworkImage;

// The picture half of the sign-in page: the sign-in picture from the CDN cut
// to cover it, dimmed, with the slogan in the middle and the four features
// along the bottom.
class LoginLeft final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginLeft)
public:
    static constexpr int kMinWidth = 500;
    static constexpr int kSloganSize = 100;
    static inline const QString kPicturePath = QStringLiteral("/image/login.jpg");

    explicit LoginLeft(QWidget *parent = nullptr);

    [[nodiscard]] NetworkImage *picture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    NetworkImage *m_picture;
    IconFont *m_slogan;
    QWidget *m_features;
};
