/*
 * Builds the requests for packages and reduces their replies. toBody() only assembles the settings
 * JSON and sends nothing itself. The list, update and cover calls make one request each, while
 * create() hands its body and a paged view of /combo/list to CreateLookups, which decides whether
 * the post goes out.
 */
#include "service/combo_service.h"

#include "service/create_lookup.h"

QJsonObject ComboSettingForm::toBody() const
{
    // captureCheck, downEnable and displayMode are constants here: the form has no field for them,
    // so every save sends these values.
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
    // Tested for presence, not value: a clothingNum of 0 is sent, an unset one leaves the key out.
    if (clothingNum)
        body.insert(QStringLiteral("clothingNum"), *clothingNum);
    // With the check off, type, opacity and watermark stay out of the body even if the form holds
    // them.
    if (watermarkCheck) {
        body.insert(QStringLiteral("watermarkType"), watermarkType);
        body.insert(QStringLiteral("watermarkOpacity"), watermarkOpacity);
        if (watermark)
            body.insert(QStringLiteral("watermark"), *watermark);
    }
    // "  Main St " goes out as "Main St", while "   " adds no key at all, so a cleared text is not
    // sent as an empty one.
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
    // A status of 0 is still sent; only an absent one drops the filter.
    if (status)
        query.append({QStringLiteral("status"), *status});
    const QJsonObject reply = co_await getData(QStringLiteral("/combo/list"), query);
    co_return Reduce::list<Combo>(reply);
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
    // Must equal the limit sent above: look() takes a page with fewer entries as the last, so a
    // larger value here would end the read too early.
    lookup.pageSize = kPageSize;
    // An older package with the same title is no false match, since its id is in the read made
    // before the create.
    lookup.isAsSent = [title](const ComboSimple &c) { return CreateLookups::sameText(c.title, title); };
    return CreateLookups::create(QStringLiteral("/combo/create"), std::move(body), std::move(lookup));
}

QCoro::Task<std::optional<Combo>> ComboService::update(qint64 id, QString title)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/update"), body);
    co_return Reduce::record<Combo>(reply);
}

QCoro::Task<bool> ComboService::uploadCover(qint64 pid, QString key)
{
    const QJsonObject body{{QStringLiteral("pid"), pid}, {QStringLiteral("key"), key}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/cover/upload"), body);
    co_return Reduce::success(reply);
}
