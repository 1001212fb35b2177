#pragma once

#include "controller/controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>

#include <functional>

// Asks where to save a name list (offering `suggested`), takes the names from
// `names` once a place is chosen, writes the file off the UI loop and tells
// the outcome on `view`. Nothing happens once `owner` is gone.
QCoro::Task<> exportNameList(QPointer<Controller> owner, QPointer<QObject> view, QString suggested,
                             std::function<QStringList()> names);
