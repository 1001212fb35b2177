#pragma once

#include "page/widget/custom/kit_icon.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class IconButton;
class QLineEdit;
class QListWidget;

// A text box with a list of suggestions dropping below it, a clear button, a
// placeholder and an optional leading icon (a search lens by default).
//
// Typing changes the text and reports it (textChanged), then asks the
// owner's provider for suggestions and lists them; typing never submits.
// What counts as a submission: choosing a suggestion (a click, or Enter on
// the row picked with Up/Down) reports suggestionChosen(s), then
// submitted(s.label), then shows the label as the text and reports
// textChanged(label); Enter with no row picked reports submitted(text).
// The clear button empties the text and reports textChanged("") and
// cleared(). setText, the owner's own change, reports nothing.
// The list opens when the box takes the focus or the text is typed, shows
// what the provider gives (nothing when it gives nothing) and closes on
// Esc, a choice, a submission, the focus leaving the box or a press outside.
class AutoSuggestBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoSuggestBox)
public:
    struct Suggestion
    {
        QString label;
        QVariant value;
    };
    using Provider = std::function<QList<Suggestion>(const QString &text)>;

    static constexpr int kHeight = 32;
    static constexpr int kRowHeight = 32;
    static constexpr int kMaxRows = 8;

    explicit AutoSuggestBox(QWidget *parent = nullptr);
    ~AutoSuggestBox() override;

    // The usual provider: the names that contain the trimmed text, ignoring
    // letter case, and all of them while the text is blank; each name is both label and value.
    [[nodiscard]] static Provider containsProvider(QStringList names);

    void setSuggestionProvider(Provider provider);
    // Asks the provider again (its names changed); updates an open list.
    void refreshSuggestions();

    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    void setPlaceholderText(const QString &text);
    // The icon at the left; a null icon removes it.
    void setLeadingIcon(KitIcon icon);

    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }
    [[nodiscard]] bool isListOpen() const;
    // The labels listed while open.
    [[nodiscard]] QStringList listedLabels() const;
    [[nodiscard]] QListWidget *listWidget() const;

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void textChanged(const QString &text);
    void suggestionChosen(const AutoSuggestBox::Suggestion &suggestion);
    void submitted(const QString &text);
    void cleared();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void onEdited(const QString &text);
    void openList();
    void closeList();
    void placeList();
    void choose(int row);
    void clearText();
    void updateClearButton();
    void updateMargins();

    QLineEdit *m_edit;
    IconButton *m_clear;
    QPointer<QListWidget> m_list; // a child of the window while open
    Provider m_provider;
    QList<Suggestion> m_suggestions;
    KitIcon m_leading;
};

Q_DECLARE_METATYPE(AutoSuggestBox::Suggestion)
