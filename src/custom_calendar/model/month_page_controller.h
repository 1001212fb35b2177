#pragma once

#include <QObject>

// The page controller of the month pager: the page shown and the jumps asked
// for. It works once exactly one pager has attached itself.
class MonthPageController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonthPageController)
public:
    explicit MonthPageController(int initialPage, QObject *parent = nullptr)
        : QObject(parent)
        , m_initialPage(initialPage)
        , m_page(initialPage)
    {}

    [[nodiscard]] int initialPage() const { return m_initialPage; }
    // The page shown (kept while no pager is attached, so a new pager resumes it).
    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] bool hasClients() const { return m_clients == 1; }

    // Shows `page` at once, without animation; nothing without a pager.
    void jumpToPage(int page)
    {
        if (hasClients())
            Q_EMIT jumpRequested(page);
    }

    // The pager's side.
    void attach() { ++m_clients; }
    void detach() { --m_clients; }
    void setPage(int page) { m_page = page; }

signals:
    void jumpRequested(int page);

private:
    int m_initialPage = 0;
    int m_page = 0;
    int m_clients = 0;
};
