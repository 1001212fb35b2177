#pragma once

#include "controller/controller.h"
#include "event_bus.h"

// What the three photo panes of a project page share: the grid's column
// count, which follows the page's slider ("columnNumChanged"), and the reload
// on "refreshProject" for their own project. Registered under idTag(project id).
class PhotoPaneController : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoPaneController)
public:
    static constexpr int kDefaultColumnNum = 5;

    const qint64 projectId;
    [[nodiscard]] int columnNum() const { return m_columnNum; }
    // How often the photos were asked for again.
    [[nodiscard]] int reloadCount() const { return m_reloadCount; }

    void onInit() override;
    // Takes the page's current slider position.
    void onReady() override;
    void onClose() override;

    // The slider position (0..100) as a column count, 2 to 8.
    [[nodiscard]] static int columnNumFor(int position);
    void updateColumnNum(int position);

    // "refreshProject" for this project: the drafts also drop their selection.
    virtual void clearSelect() {}
    virtual void loadPhotos();

protected:
    explicit PhotoPaneController(qint64 projectId, QObject *context = nullptr);
    // Whether a refresh clears the selection before reloading.
    [[nodiscard]] virtual bool clearsSelectionOnRefresh() const { return false; }

private:
    int m_columnNum = kDefaultColumnNum;
    int m_reloadCount = 0;
    EventBus::Listener m_columnNumChanged;
    EventBus::Listener m_refresh;
};
