#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class HomeController;
class TemplateOption;

// The twin layout dialogs of the showcase: a fixed list of layouts with their
// preview pictures, the one in force marked; "保存" saves the chosen one as
// a one-key map through HomeController.
class TemplateDialog : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateDialog)
public:
    struct Option
    {
        QString name;
        QString path; // on the picture host
    };
    struct Config
    {
        QString key; // "template" or "templatePortfolio"
        QString heading;
        QString hint;
        QList<Option> options;
        QSize preview;
        int gap = 14;
        qreal hoverScale = 1.02;
    };

    // `home` holds the showcase whose layout is chosen.
    TemplateDialog(Config config, HomeController *home, QWidget *parent = nullptr);

    // The chosen option: the showcase's value minus 1 at the start, which may
    // lie outside the list (then no option shows as chosen).
    [[nodiscard]] int selectedIndex() const { return m_selected; }
    void select(int index);
    [[nodiscard]] const Config &config() const { return m_config; }
    [[nodiscard]] QList<TemplateOption *> options() const { return m_options; }
    // The address of an option's preview on the configured picture host.
    [[nodiscard]] static QString previewUrl(const QString &path);

    // Saves {key: selectedIndex + 1}; closes with "已保存" when accepted.
    QCoro::Task<> save();

protected:
    // The showcase record's value of this dialog's key.
    [[nodiscard]] virtual qint64 currentValue() const = 0;
    void init();

    QPointer<HomeController> m_home;

private:
    Config m_config;
    int m_selected = -1;
    QList<TemplateOption *> m_options;
};
