#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

// One card of the share codes: the heading and its hint, the code, the
// project's title and, when there is one, the picking password. The card
// alone is what "保存" writes as a picture.
class ShareCodeCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShareCodeCard)
public:
    static constexpr int kWidth = 260;
    static constexpr int kCodeBox = 140;
    static constexpr int kCodeSide = 120;

    enum class Kind
    {
        Mini, // the mini-program code: a picture the service drew
        H5    // a QR code of the browser picking link
    };

    // `code` is the data address of the mini-program code, or the H5 link.
    ShareCodeCard(Kind kind, const QString &code, const QString &title, const QString &password,
                  QWidget *parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Whether there is a code to show (a data address that holds a picture,
    // once decoded; a link).
    [[nodiscard]] bool hasCode() const { return m_hasCode; }

signals:
    // The mini-program code's picture came (it is decoded off the UI thread).
    void codeShown();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    bool m_hasCode = false;
};

// The "推荐" band across a card's top-right corner. It lies over the card
// (not in it, so a saved picture has no band) and is cut off at its edges.
class ShareRibbon final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShareRibbon)
public:
    // Follows `card`'s place; `card` and the band share a parent.
    explicit ShareRibbon(QWidget *card);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *m_card;
};
