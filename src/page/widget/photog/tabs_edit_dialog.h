#pragma once

#include "model/photog_home.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class HomeController;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class TabsPreview;

// "自定义菜单": the menu of the showcase page, up to three tabs, each a name
// and the page it leads to. It edits copies of the showcase record's tabs and
// saves the whole list through HomeController; closing without "保存并发布"
// keeps the record as it was.
class TabsEditDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabsEditDialog)
public:
    static constexpr int kMaxTabs = 3;
    static constexpr int kMaxTitle = 10;
    static inline const QString kNewTitle = QStringLiteral("新菜单");
    static inline const QString kTooMany = QStringLiteral("当前仅支持最多3个菜单");
    static inline const QString kTitleMissing = QStringLiteral("请填写菜单名称");

    explicit TabsEditDialog(HomeController *home, QWidget *parent = nullptr);

    // Shows it as a modal dialog in its frame.
    static void open(HomeController *home);

    // "橱窗主页", "我的套系", "我的作品" for the actions 1 to 3.
    [[nodiscard]] static QString actionLabel(qint64 action);
    // The text with white space (Unicode's, the full-width space included)
    // and byte-order marks taken off both ends.
    [[nodiscard]] static QString stripped(const QString &text);
    // The saved form: {"tabs": the compact JSON text of the list}.
    [[nodiscard]] static QJsonObject savedForm(const QList<HomeTab> &tabs);

    [[nodiscard]] const QList<HomeTab> &tabs() const { return m_tabs; }
    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] QLineEdit *nameBox() const { return m_name; }

    // "添加菜单": a new tab at the end, made current; refused past three.
    void add();
    void select(int index);
    void toLeft();
    void toRight();
    // Removes the current tab; the first becomes current.
    void removeCurrent();
    // Asks, then removes the current tab.
    QCoro::Task<> askRemove();
    void setAction(qint64 action);
    QCoro::Task<> save();

private:
    void refresh();
    void showTitle();

    QPointer<HomeController> m_home;
    QList<HomeTab> m_tabs;
    int m_current = 0;
    TabsPreview *m_preview;
    QWidget *m_arrows;
    QStackedWidget *m_info;
    QLineEdit *m_name;
    QList<QRadioButton *> m_radios;
    QList<QLabel *> m_radioLabels;
};
