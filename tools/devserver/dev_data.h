#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The sample data the stand-in service starts with, in memory only. Records
// are kept as the JSON the service answers with; picture addresses are
// absolute, under the running server's "/img/" (which draws a picture of the
// size named in the address).
//
// Sample ids: photographer 10086; projects 1001..1030 (newest first in the
// list); plans 7001..7006 are bound to projects (a project's extra key
// "planId"); representative works 2001..2003; clients 501..508.
struct DevData
{
    QJsonObject photog; // as "/photog/info" returns it

    QList<QJsonObject> projects;               // by id, ascending
    QHash<qint64, QList<QJsonObject>> drafts;  // project id -> drafts in upload order
    QHash<qint64, QList<QJsonObject>> finals;  // project id -> finals in upload order
    QHash<qint64, QList<QJsonObject>> logs;    // project id -> log entries, newest first
    QHash<qint64, QList<QJsonObject>> pickers; // project id -> UserProject maps
    QHash<qint64, quint32> shuffleSeeds;       // project id -> order of "random" (order type 3)
    QList<QJsonObject> users;                  // the mini-program's clients

    QJsonObject projectSetting; // the global project preset
    QJsonArray music;
    QJsonObject festivity;
    QJsonObject version;
    QJsonObject photogMp;
    QJsonObject photogHome;
    QList<QJsonObject> notifications; // waiting for the next poll

    static DevData &instance();
    static qint64 nowMs();

    // origin + "/img/" + key.
    static QString imageUrl(const QString &key);
    // "photo/draft/<32 hex>-<W>x<H>-.jpg" and the like.
    static QString photoKey(const QString &kind, int width, int height,
                            const QString &extension = QStringLiteral("jpg"));

    qint64 nextId();

    // nullptr when there is no such project.
    QJsonObject *project(qint64 id);
    // The drafts in the order the project's order type gives.
    QList<QJsonObject> orderedDrafts(qint64 projectId) const;
    // Photo counts, picked count, size and cover after photos changed; the
    // photographer's storage follows.
    void recount(qint64 projectId);
    void removeProject(qint64 projectId);
    void addLog(qint64 projectId, const QString &title, const QString &detail);

    // Queues a notification for the next poll; returns it.
    QJsonObject queueNotice(qint64 type, qint64 action, const QString &targetId, const QString &message,
                            const QString &projectTitle = {});
    // Moves a project one status on (as a client or the photographer would)
    // and queues the type-1 notice; false when none can move.
    bool advanceSomeProject();
    void setStatus(qint64 projectId, qint64 status);

private:
    DevData();
    void buildAccount();
    void buildProjects(); // dev_data_projects.cpp

    qint64 m_nextId = 5000000; // above every sample id
};
