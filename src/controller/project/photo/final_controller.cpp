/*
 * Adapts finished photos to the shared pane, which works with PhotoDraft. The overrides fetch and
 * delete through PhotoFinalService and pass each final through asPhoto(), so the base class never
 * sees a PhotoFinal. A removal counts as done only on the ok code; there is no partial outcome
 * here.
 */
#include "controller/project/photo/final_controller.h"

#include "service/photo_final_service.h"

#include <QJsonObject>

FinalController::FinalController(qint64 projectId, QObject *context)
    : PhotoPaneController(projectId, context)
{}

// Copies the fields listed below; the rest of the PhotoDraft keeps its defaults.
PhotoDraft FinalController::asPhoto(const PhotoFinal &final)
{
    PhotoDraft p;
    p.id = final.id;
    p.projectId = final.projectId;
    p.url = final.url;
    p.originalName = final.originalName;
    p.size = final.size;
    p.exif = final.exif;
    p.uploadTime = final.uploadTime;
    return p;
}

QCoro::Task<std::optional<RecordList<PhotoDraft>>> FinalController::fetchPage(qint64 offset)
{
    const std::optional<RecordList<PhotoFinal>> page = co_await PhotoFinalService::getPage(projectId, offset);
    // Nothing is returned for a failed request, which keeps it apart from a page that is merely
    // empty.
    if (!page)
        co_return std::nullopt;
    RecordList<PhotoDraft> out;
    // Carried over by hand, since the list is rebuilt record by record.
    out.unreadable = page->unreadable;
    out.reserve(page->size());
    for (const PhotoFinal &f : *page)
        out.append(asPhoto(f));
    co_return out;
}

QCoro::Task<Result<bool>> FinalController::removeCall(QList<qint64> ids)
{
    return PhotoFinalService::remove(projectId, std::move(ids));
}

void FinalController::reportRemoval(const Result<bool> &result)
{
    if (result.code == ResultCode::ok)
        shell().notify(context(), {.title = QStringLiteral("已删除"), .severity = Shell::Severity::Success});
    else
        shell().notify(context(), {.title = QStringLiteral("删除失败")});
}

bool FinalController::removalLanded(const QString &code) const
{
    return code == ResultCode::ok;
}

// Accepts a final as a typed value, a JSON object or a map. Nothing is returned if the value has
// another form or does not parse.
std::optional<PhotoDraft> FinalController::photoOf(const QVariant &value) const
{
    if (value.metaType() == QMetaType::fromType<PhotoFinal>())
        return asPhoto(value.value<PhotoFinal>());
    if (value.metaType() == QMetaType::fromType<QJsonObject>()) {
        if (const auto f = PhotoFinal::fromJson(value.toJsonObject()))
            return asPhoto(*f);
        // Ends here, so an object that failed to parse is not tried again as a map.
        return std::nullopt;
    }
    if (value.canConvert<QVariantMap>()) {
        if (const auto f = PhotoFinal::fromJson(QJsonObject::fromVariantMap(value.toMap())))
            return asPhoto(*f);
    }
    return std::nullopt;
}
