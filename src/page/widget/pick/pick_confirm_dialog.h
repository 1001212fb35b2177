#pragma once

#include "page/widget/common/common_dialog.h"

#include <QList>
#include <QString>

// The picking runs' last question before submitting or exporting the picks:
// a bold question, lines in which counts show in green, and the buttons
// "继续选片" (closes) and the main one (tells confirmed(); the owner decides
// when the dialog closes).
class PickConfirmDialog final : public CommonDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickConfirmDialog)
public:
    // A line is made of parts; a part marked green is a count.
    struct Part
    {
        QString text;
        bool green = false;
    };
    using Line = QList<Part>;

    PickConfirmDialog(const QString &question, const QList<Line> &lines, const QString &confirmText,
                      QWidget *parent = nullptr);

    // The lines of the on-site run's submit question for `basic` photos in
    // the service and `picked` picks.
    static QList<Line> submitLines(qint64 basic, qint64 picked);
    static QList<Line> exportLines(int picked);

    [[nodiscard]] QAbstractButton *confirmButton() const { return m_confirm; }
    [[nodiscard]] QString text() const; // every line's text, one a line (tests)

signals:
    void confirmed();

private:
    QAbstractButton *m_confirm = nullptr;
    QStringList m_lines;
};
