#include "service/combo_service.h"

#include "service/create_lookup.h"

QJsonObject ComboSettingForm::toBody() const
{
    QJsonObject body{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("watermarkCheck"), watermarkCheck ? 1 : 0},
        {QStringLiteral("captureCheck"), 0},
        {QStringLiteral("isPublic"), isPublic},
        {QStringLiteral("downEnable"), 0},
        {QStringLiteral("displayMode"), 1},
        {QStringLiteral("categoryId"), categoryId},
        {QStringLiteral("price"), price},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("draftCount"), draftCount},
        {QStringLiteral("draftFree"), draftFree},
        {QStringLiteral("finalCount"), finalCount},
        {QStringLiteral("isOfferClothing"), isOfferClothing},
        {QStringLiteral("isOfferMake"), isOfferMake},
        {QStringLiteral("isOfferAlbum"), isOfferAlbum},
        {QStringLiteral("status"), status},
    };
    if (clothingNum)
        body.insert(QStringLiteral("clothingNum"), *clothingNum);
    if (watermarkCheck) {
        body.insert(QStringLiteral("watermarkType"), watermarkType);
        body.insert(QStringLiteral("watermarkOpacity"), watermarkOpacity);
        if (watermark)
            body.insert(QStringLiteral("watermark"), *watermark);
    }
    const auto putTrimmed = [&body](const QString &key, const QString &text) {
        const QString t = text.trimmed();
        if (!t.isEmpty())
            body.insert(key, t);
    };
    putTrimmed(QStringLiteral("address"), address);
    putTrimmed(QStringLiteral("desc"), desc);
    putTrimmed(QStringLiteral("tips"), tips);
    return body;
}

QCoro::Task<RecordList<Combo>> ComboService::getList(qint64 catId, qint64 offset, qint64 limit,
                                                     std::optional<qint64> status)
{
    Query query{{QStringLiteral("catId"), catId}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), limit}};
    if (status)
        query.append({QStringLiteral("status"), *status});
    const QJsonObject reply = co_await getData(QStringLiteral("/combo/list"), query);
    co_return Reduce::list<Combo>(reply);
}

QCoro::Task<qint64> ComboService::getCount()
{
    const QJsonObject reply = co_await getData(QStringLiteral("/combo/count"));
    co_return Reduce::count(reply);
}

QCoro::Task<std::optional<Combo>> ComboService::getInfo(qint64 id)
{
    const Query query{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await getData(QStringLiteral("/combo/info"), query);
    co_return Reduce::record<Combo>(reply);
}

QCoro::Task<Result<ComboSimple>> ComboService::create(QString title, qint64 catId)
{
    QJsonObject body{{QStringLiteral("title"), title}, {QStringLiteral("catId"), catId}};
    CreateLookup<ComboSimple> lookup;
    // A listed package holds every field of the summary the create answers with.
    lookup.page = [catId](qint64 offset) {
        const Query query{
            {QStringLiteral("catId"), catId}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
        return CreateLookups::listPage<ComboSimple>(QStringLiteral("/combo/list"), query);
    };
    lookup.pageSize = kPageSize;
    lookup.isAsSent = [title](const ComboSimple &c) { return CreateLookups::sameText(c.title, title); };
    return CreateLookups::create(QStringLiteral("/combo/create"), std::move(body), std::move(lookup));
}

QCoro::Task<std::optional<Combo>> ComboService::update(qint64 id, QString title)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/update"), body);
    co_return Reduce::record<Combo>(reply);
}

QCoro::Task<bool> ComboService::reorder(qint64 oldId, qint64 newId)
{
    const QJsonObject body{{QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/reorder"), body);
    co_return Reduce::flag(reply);
}

QCoro::Task<Result<bool>> ComboService::removeComboForever(qint64 id)
{
    const QJsonObject body{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/remove/forever"), body);
    co_return Reduce::envelope<bool>(reply);
}

QCoro::Task<bool> ComboService::uploadCover(qint64 pid, QString key)
{
    const QJsonObject body{{QStringLiteral("pid"), pid}, {QStringLiteral("key"), key}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/cover/upload"), body);
    co_return Reduce::success(reply);
}

QCoro::Task<Result<Combo>> ComboService::updateSetting(QJsonObject body)
{
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/setting/save"), body);
    co_return Reduce::envelope<Combo>(reply);
}

QCoro::Task<std::optional<ComboSetting>> ComboService::getGlobalSetting()
{
    const QJsonObject reply = co_await getData(QStringLiteral("/combo/global/setting"));
    co_return Reduce::record<ComboSetting>(reply);
}

QCoro::Task<Result<ComboSetting>> ComboService::updateGlobalSetting(QJsonObject body)
{
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/global/setting/save"), body);
    co_return Reduce::envelope<ComboSetting>(reply);
}

QCoro::Task<std::optional<QString>> ComboService::getMiniCode(qint64 pid)
{
    const QJsonObject body{{QStringLiteral("width"), kMiniCodeWidth}, {QStringLiteral("pid"), pid}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/mini/code"), body);
    co_return Reduce::data<QString>(reply);
}

QCoro::Task<std::optional<QString>> ComboService::getListMiniCode(qint64 tab)
{
    const QJsonObject body{{QStringLiteral("width"), kMiniCodeWidth}, {QStringLiteral("tab"), tab}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/list/mini/code"), body);
    co_return Reduce::data<QString>(reply);
}
