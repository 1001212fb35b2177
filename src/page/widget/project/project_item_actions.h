#pragma once

#include "model/project.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

// What a project card's menu and unlock button do. Each takes the project as
// it was when the action started, so a list that changes under an open
// dialog does not change whom the request is for; `card` is only where
// messages are shown, while it is still on screen. Successes are announced
// on the event bus; the lists update themselves.
namespace ProjectItemActions {

// The dialogs come first; the requests and their events are ProjectActions'.
// "重命名": asks for the new name, then renames; "projectUpdated" on success.
QCoro::Task<> rename(QPointer<QWidget> card, Project project);
// "删除": asks, then moves the project to the recycle bin; "projectDeleted".
QCoro::Task<> remove(QPointer<QWidget> card, Project project);
// "恢复": restores at once; "projectUnDeleted".
QCoro::Task<> restore(QPointer<QWidget> card, Project project);
// "彻底删除": asks, then deletes for ever; reloads the photographer,
// "projectDeleted", then "storageUpdated".
QCoro::Task<> removeForever(QPointer<QWidget> card, Project project);
// The unlock button: asks, then unlocks; true when the service did
// ("projectUpdated" already announced).
QCoro::Task<bool> unlock(QPointer<QWidget> card, qint64 id);

} // namespace ProjectItemActions
