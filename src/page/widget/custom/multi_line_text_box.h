#pragma once

#include <QPlainTextEdit>

// A text box of several lines that grows with its text (from `minLines` up to
// `maxLines`, then it scrolls) and holds at most `maxLength` characters:
// typing or pasting past the limit keeps only what fits, as a one-line box does.
class MultiLineTextBox final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MultiLineTextBox)
public:
    explicit MultiLineTextBox(int maxLength, int minLines = 4, int maxLines = 10, QWidget *parent = nullptr);

    [[nodiscard]] int maxLength() const { return m_maxLength; }
    [[nodiscard]] QString text() const { return toPlainText(); }
    void setText(const QString &text);

private:
    void enforceLimit();
    void fitHeight();

    int m_maxLength;
    int m_minLines;
    int m_maxLines;
    bool m_trimming = false;
};
