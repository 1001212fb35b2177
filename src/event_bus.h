#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// The process-wide map from an event name to its listeners. Listeners are held
// by identity: keep the Listener in a member, pass the same one to on() and off().
class EventBus
{
public:
    using Fn = std::function<void(const QVariant &)>;
    using Listener = std::shared_ptr<const Fn>;

    static Listener listener(Fn fn) { return std::make_shared<const Fn>(std::move(fn)); }

    void on(const QString &name, const Listener &listener);
    void off(const QString &name, const Listener &listener);
    // Calls the listeners from the last that joined to the first. It walks a
    // copy taken at the start: listeners added meanwhile wait for the next
    // emit, and ones removed meanwhile are still called by this one.
    void emit(const QString &name, const QVariant &argument = {}) const;

    [[nodiscard]] int listenerCount(const QString &name) const;

private:
    QHash<QString, QList<Listener>> m_listeners;
};

// The single bus.
EventBus &bus();

// The events of the program.
namespace Events {
inline const QString projectCreated = QStringLiteral("projectCreated");
inline const QString projectDeleted = QStringLiteral("projectDeleted");
inline const QString projectUnDeleted = QStringLiteral("projectUnDeleted");
inline const QString projectUpdated = QStringLiteral("projectUpdated");
inline const QString projectSettingUpdated = QStringLiteral("projectSettingUpdated");
inline const QString refreshProject = QStringLiteral("refreshProject");
inline const QString columnNumChanged = QStringLiteral("columnNumChanged");
inline const QString portColumnNumChanged = QStringLiteral("portColumnNumChanged");
inline const QString uploadDraftSuccess = QStringLiteral("uploadDraftSuccess");
inline const QString uploadFinalSuccess = QStringLiteral("uploadFinalSuccess");
inline const QString uploadPortSuccess = QStringLiteral("uploadPortSuccess");
inline const QString uploadComboSuccess = QStringLiteral("uploadComboSuccess");
inline const QString storageUpdated = QStringLiteral("storageUpdated");
inline const QString photogUpdated = QStringLiteral("photogUpdated");
inline const QString notificationCreated = QStringLiteral("notificationCreated");
inline const QString planUpdated = QStringLiteral("planUpdated");
inline const QString reservationHandled = QStringLiteral("reservationHandled");
inline const QString portfolioUpdated = QStringLiteral("portfolioUpdated");
inline const QString portfolioDeleted = QStringLiteral("portfolioDeleted");
inline const QString comboUpdated = QStringLiteral("comboUpdated");
inline const QString comboDeleted = QStringLiteral("comboDeleted");
inline const QString catChanged = QStringLiteral("catChanged");
inline const QString catComboChanged = QStringLiteral("catComboChanged");
inline const QString representativeWorkUpdated = QStringLiteral("representativeWorkUpdated");

// {"value": id}, the argument of the record events.
inline QVariant valueArg(qint64 id)
{
    return QVariantMap{{QStringLiteral("value"), id}};
}
} // namespace Events
