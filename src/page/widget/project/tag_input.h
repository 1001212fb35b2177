#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

// "添加标签": asks for one picking tag and hands its first four characters
// to `onConfirm`; a blank text does nothing.
class TagInput final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TagInput)
public:
    static constexpr int kMaxTagChars = 4;
    static constexpr int kMaxInputChars = 20;

    explicit TagInput(std::function<void(const QString &)> onConfirm, QWidget *parent = nullptr);

    static void open(std::function<void(const QString &)> onConfirm);

    // The trimmed text cut to its first four characters, counted by code
    // point so that no surrogate pair is ever split.
    [[nodiscard]] static QString cut(const QString &text);

    [[nodiscard]] QLineEdit *edit() const { return m_edit; }
    void confirm();

private:
    std::function<void(const QString &)> m_onConfirm;
    QLineEdit *m_edit;
};
