#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class TextButton;

// The short feedback bar: a severity icon, a heading and a message side by
// side, and a cross that closes it.
class InfoBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoBar)
public:
    enum class Severity
    {
        Info,
        Success,
        Warning,
        Error
    };

    InfoBar(Severity severity, const QString &title, const QString &content, QWidget *parent = nullptr);

    [[nodiscard]] Severity severity() const { return m_severity; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString content() const;
    // An action button between the message and the cross ("查看"); it reports actionClicked().
    void setAction(const QString &text);
    [[nodiscard]] QString actionText() const;

    static QColor background(Severity severity);
    static QColor iconColor(Severity severity);

signals:
    void closeClicked();
    void actionClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Severity m_severity;
    QLabel *m_title;
    QLabel *m_content;
    QHBoxLayout *m_row;
    TextButton *m_action = nullptr;
};

// A small round severity glyph (i, check, !, cross) painted in place.
class SeverityIcon final : public QWidget
{
    Q_OBJECT
public:
    SeverityIcon(InfoBar::Severity severity, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InfoBar::Severity m_severity;
};
