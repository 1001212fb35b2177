#pragma once

#include "page/widget/custom/content_dialog.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QLineEdit;

// "重命名：<title>": one box for the new name, empty at first. 确定 with a
// blank name warns and stays; otherwise the dialog closes with the text as
// typed (untrimmed).
class ProjectRenameDialog final : public ContentDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectRenameDialog)
public:
    static constexpr int kMaxLength = 20;

    explicit ProjectRenameDialog(const QString &currentTitle, QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *edit() const { return m_edit; }
    // Tries to close with the typed name (the 确定 button).
    void submit();

    // Shows the dialog; the new name, or nothing when it was closed otherwise.
    static QCoro::Task<std::optional<QString>> open(QString currentTitle);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_edit;
};
