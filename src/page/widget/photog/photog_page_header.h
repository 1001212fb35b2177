#pragma once

#include "model/photog.h"

#include <QWidget>

class PictureBox;
class QLabel;
class IconButton;

// The top of the photographer page: the avatar, the nickname with the
// identity (or a button to set it), the city and years of experience, the
// introduction, "编辑资料" and "分享名片", then the number of portfolios.
class PhotogPageHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogPageHeader)
public:
    static constexpr int kAvatar = 120;
    static constexpr int kAvatarRequest = 200;

    explicit PhotogPageHeader(QWidget *parent = nullptr);

    void setPhotog(const std::optional<Photog> &photog, qreal pxRatio);
    void setCount(qint64 count);
    // Sets the side margins (the page's, which follow its width).
    void setSideMargin(int margin);

    [[nodiscard]] QString identityText() const;
    [[nodiscard]] bool showsIdentityButton() const;
    [[nodiscard]] bool showsYears() const;
    [[nodiscard]] bool showsCity() const;
    [[nodiscard]] QString countText() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

signals:
    void editClicked();
    void shareClicked();

private:
    PictureBox *m_avatar;
    QLabel *m_nickname;
    QLabel *m_identity;
    IconButton *m_identityButton;
    QWidget *m_cityRow;
    QLabel *m_city;
    QWidget *m_cityLabel;
    QWidget *m_divider;
    QLabel *m_years;
    QWidget *m_introRow;
    QLabel *m_intro;
    QLabel *m_count;
};
