#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// A polled notification: a kind (`type`), the event within it (`action`) and
// the object concerned. Type 1 is a project's status change.
struct Noti
{
    qint64 id = 0;
    qint64 type = 0;
    QString targetId; // decimal id of the object (the project for type 1)
    qint64 action = 0;
    std::optional<QString> message;

    static std::optional<Noti> fromJson(const QJsonObject &json);

    // Whether a batch holds a notification of this type and action (the
    // feature controllers react to their own pair once per batch).
    [[nodiscard]] static bool contains(const QList<Noti> &batch, qint64 type, qint64 action);
    // The notifications an event argument carries: a list of Noti, or a list
    // of QVariants holding them.
    [[nodiscard]] static QList<Noti> listOf(const QVariant &argument);
};

Q_DECLARE_METATYPE(Noti)
Q_DECLARE_METATYPE(QList<Noti>)
