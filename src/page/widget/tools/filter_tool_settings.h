/*
 * Declares a settings column that holds no settings itself: the values live in the controller, and
 * the members are pointers to the widgets that show them. Whoever changes the controller's state
 * has to see that refresh() is called, since the constructor does not call it. The accessors hand
 * out the inner widgets, and the two signals leave closing and listing failures to the owner.
 */
#pragma once

#include <QWidget>

class CheckBox;
class FilterToolController;
class ProgressBar;
class QAbstractButton;
class QLabel;
class QStackedWidget;
class RadioButton;
namespace ToolWidgets {
class PathBox;
}

// The split dialog's settings column: close, target type, transfer mode, the
// tags-and-remark option, the destination, and the start, progress or result.
class FilterToolSettings final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterToolSettings)
public:
    // Used as the fixed width of the widget and again to work out how high the wrapped result text
    // becomes, so both follow a change made here.
    static constexpr int kWidth = 280;

    explicit FilterToolSettings(FilterToolController *controller, QWidget *parent = nullptr);

    void refresh();

    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }
    [[nodiscard]] RadioButton *rawOption() const { return m_raw; }
    [[nodiscard]] RadioButton *jpgOption() const { return m_jpg; }
    [[nodiscard]] RadioButton *copyOption() const { return m_copy; }
    [[nodiscard]] RadioButton *moveOption() const { return m_move; }
    [[nodiscard]] CheckBox *remarkOption() const { return m_remark; }
    [[nodiscard]] QAbstractButton *startButton() const { return m_start; }
    [[nodiscard]] QAbstractButton *openResultButton() const { return m_openResult; }
    [[nodiscard]] QLabel *progressText() const { return m_progressText; }
    [[nodiscard]] QLabel *endSummary() const { return m_endSummary; }

signals:
    void closeRequested();
    void failuresRequested();

private:
    QWidget *buildBottom();

    FilterToolController *m_controller;
    QAbstractButton *m_close = nullptr;
    RadioButton *m_raw = nullptr;
    RadioButton *m_jpg = nullptr;
    RadioButton *m_copy = nullptr;
    RadioButton *m_move = nullptr;
    // Holds the remark check box with its hint icon and bottom margin; this is what gets hidden,
    // not the check box alone.
    QWidget *m_remarkRow = nullptr;
    CheckBox *m_remark = nullptr;
    ToolWidgets::PathBox *m_destination = nullptr;
    QAbstractButton *m_destinationButton = nullptr;
    QStackedWidget *m_bottom = nullptr;
    QAbstractButton *m_start = nullptr;
    QLabel *m_progressText = nullptr;
    ProgressBar *m_progress = nullptr;
    QAbstractButton *m_openResult = nullptr;
    QAbstractButton *m_failures = nullptr;
    QLabel *m_endSummary = nullptr; // a run that did not end well: how many, then why
    QLabel *m_endReason = nullptr;
};
