#pragma once

#include <QWidget>

class QLabel;
class TextButton;

// What a list shows when it could not be loaded: a line saying so and
// "重试". As a page it stands in for the list, centred; as a strip it sits
// above what the list still shows from before.
class LoadFailedView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadFailedView)
public:
    enum class Form
    {
        Page,
        Strip
    };
    static inline const QString kRetryText = QStringLiteral("重试");

    LoadFailedView(const QString &text, Form form, QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    [[nodiscard]] TextButton *retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    QLabel *m_text;
    TextButton *m_retry;
};
