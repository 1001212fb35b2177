#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

// The surface of a modal dialog: a rounded panel with an optional title, a
// body and a row of action buttons, no larger than its maximum size.
class ContentDialog : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentDialog)
public:
    explicit ContentDialog(QWidget *parent = nullptr);

    // `pixelSize` 0 keeps the dialog's default title size.
    void setTitle(const QString &title, qreal pixelSize = 0);
    void setBody(QWidget *body);
    // Adds a button to the action row (left to right).
    void addAction(QWidget *button);
    void setMaxSize(const QSize &size);

    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column;
    QWidget *m_actionsBar;
    QHBoxLayout *m_actions;
};
