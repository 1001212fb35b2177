#pragma once

#include "model/photog.h"

#include <QWidget>

class ElidedLabel;
class PictureBox;
class QLabel;
class QrThumb;

// The showcase pane's profile box: "我的资料" with its two links, the avatar
// and three blocks of label and value rows that wrap onto new lines when the
// pane is narrow.
class PhotogInfoBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogInfoBox)
public:
    explicit PhotogInfoBox(QWidget *parent = nullptr);

    void setPhotog(const Photog &photog, qreal pxRatio);

    // "独立摄影师", "摄影工作室", "大型影楼"; "不展示" for any other value or none.
    [[nodiscard]] static QString typeText(std::optional<qint64> type);

    // The value shown beside a label ("昵称：", "当前账号：", ...).
    [[nodiscard]] QString valueOf(const QString &label) const;
    [[nodiscard]] QrThumb *qrThumb() const { return m_qr; }

signals:
    void editClicked();
    void cardClicked();

private:
    PictureBox *m_avatar;
    ElidedLabel *m_nickname;
    QLabel *m_mobile;
    QLabel *m_contact;
    QLabel *m_type;
    QLabel *m_city;
    QLabel *m_intro;
    QrThumb *m_qr;
};

// The WeChat QR picture 20 px wide in a small frame; under the pointer the
// picture shows 120 px wide beside it at once.
class QrThumb final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrThumb)
public:
    static constexpr int kThumb = 20;
    static constexpr int kPreview = 120;

    explicit QrThumb(QWidget *parent = nullptr);
    ~QrThumb() override;

    void setUrl(const QString &url, qreal pxRatio);
    [[nodiscard]] QString url() const { return m_url; }
    [[nodiscard]] bool isPreviewShown() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void hidePreview();

    QString m_url;
    qreal m_pxRatio = 1;
    PictureBox *m_picture;
    QPointer<PictureBox> m_preview;
};
