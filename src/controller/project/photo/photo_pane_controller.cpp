#include "controller/project/photo/photo_pane_controller.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"

#include <QPointer>

PhotoPaneController::PhotoPaneController(qint64 id, QObject *context)
    : projectId(id)
{
    setContext(context);
}

void PhotoPaneController::onInit()
{
    Controller::onInit();
    QPointer<PhotoPaneController> self(this);
    m_columnNumChanged = EventBus::listener([self](const QVariant &argument) {
        if (self && !self->isClosed())
            self->updateColumnNum(argument.toMap().value(QStringLiteral("position")).toInt());
    });
    m_refresh = EventBus::listener([self](const QVariant &argument) {
        bool ok = false;
        const qint64 id = argument.toLongLong(&ok);
        if (!self || self->isClosed() || !ok || id != self->projectId)
            return;
        if (self->clearsSelectionOnRefresh())
            self->clearSelect();
        self->loadPhotos();
    });
    bus().on(Events::columnNumChanged, m_columnNumChanged);
    bus().on(Events::refreshProject, m_refresh);
}

void PhotoPaneController::onReady()
{
    if (const auto *detail = ControllerRegistry::instance().find<ProjectDetailController>(idTag(projectId)))
        updateColumnNum(detail->position());
}

void PhotoPaneController::onClose()
{
    bus().off(Events::columnNumChanged, m_columnNumChanged);
    bus().off(Events::refreshProject, m_refresh);
}

int PhotoPaneController::columnNumFor(int position)
{
    const int v = 100 - position;
    if (v < 14)
        return 2;
    if (v < 30)
        return 3;
    if (v < 44)
        return 4;
    if (v < 59)
        return 5;
    if (v < 73)
        return 6;
    if (v < 87)
        return 7;
    return 8;
}

void PhotoPaneController::updateColumnNum(int position)
{
    const int n = columnNumFor(position);
    if (n == m_columnNum)
        return;
    m_columnNum = n;
    update();
}

void PhotoPaneController::loadPhotos()
{
    ++m_reloadCount;
    update();
}
