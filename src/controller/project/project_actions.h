#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

// The project requests that a project card and a project page both make,
// each with its announcement on the event bus, so that every list and open
// page follows. A refusal shows the service's message over `context` while
// that view is on screen. Each returns true when the service did it.
namespace ProjectActions {

// "projectUpdated" on success.
QCoro::Task<bool> rename(QPointer<QObject> context, qint64 id, QString title);
// To the recycle bin; "projectDeleted".
QCoro::Task<bool> remove(QPointer<QObject> context, qint64 id);
// Back from the recycle bin; "projectUnDeleted".
QCoro::Task<bool> restore(QPointer<QObject> context, qint64 id);
// For ever: the photographer's storage is reloaded, then "projectDeleted"
// and "storageUpdated".
QCoro::Task<bool> removeForever(QPointer<QObject> context, qint64 id);
// Lifts the lock; "projectUpdated". A refusal shows nothing.
QCoro::Task<bool> unlock(qint64 id);

} // namespace ProjectActions
