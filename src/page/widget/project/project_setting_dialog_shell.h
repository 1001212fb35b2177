#pragma once

#include <QStringList>
#include <QWidget>

// The global project preset dialog's frame: its four tabs and an empty body.
// A stand-in that the projects pane opens until the preset editor itself
// lands (it keeps the class name the pane uses).
class ProjectSettingDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectSettingDialog)
public:
    explicit ProjectSettingDialog(QWidget *parent = nullptr);

    [[nodiscard]] static QStringList tabTitles();
    [[nodiscard]] int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);

    [[nodiscard]] QSize sizeHint() const override { return {760, 556}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QRectF tabRect(int tab) const;
    int m_tab = 0;
};
