/*
 * Turns the program's service calls into plain return values: each query waits for its reply with
 * await, then copies out ids, titles or strings, so callers never hold a service record. Lists of
 * photos pass through pageOf and namesOf, and the watermark getters share watermarkOf. Nothing is
 * cached between calls, so a query made after a user's action asks the service again. A missing
 * record ends as nullopt or an empty string, not as an error.
 */
#include "ui_journey_service.h"

#include "service/combo_service.h"
#include "service/item_photo_service.h"
#include "service/photo_draft_service.h"
#include "service/photo_final_service.h"
#include "service/photog_service.h"
#include "service/portfolio_service.h"
#include "service/project_service.h"
#include "test_env.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace JourneyService {

namespace {

template <class Photo> QStringList namesOf(const QList<Photo> &photos)
{
    QStringList out;
    for (const Photo &p : photos)
        out << p.originalName;
    return out;
}

// Reads one page of names, starting at `offset`; photoNames strings the pages together. A new kind
// of photo needs its own case here, or it falls through to the empty list and looks like an item
// without photos.
QStringList pageOf(Photos kind, qint64 id, qint64 offset)
{
    switch (kind) {
    case Photos::Drafts:
        return namesOf(await(PhotoDraftService::getList(id, offset)));
    case Photos::Finals:
        return namesOf(await(PhotoFinalService::getList(id, offset)));
    case Photos::Portfolio:
        return namesOf(await(PhotoPortService::getList(id, offset)));
    case Photos::Package:
        return namesOf(await(PhotoComboService::getList(id, offset)));
    }
    return {};
}

// Two absences become the same empty string: no record at all, and a record whose watermark is
// unset.
template <class Record> QString watermarkOf(const std::optional<Record> &record)
{
    return record ? record->watermark.value_or(QString()) : QString();
}

} // namespace

std::optional<Item> project(bool submitted)
{
    for (const Project &p : await(ProjectService::search(QString(), 0, 0))) {
        // The conditional splits the whole test: submitted asks for status 3 or more and no lock,
        // otherwise any status below 3 will do. A locked project at status 3 therefore matches
        // neither.
        if (submitted ? p.status >= 3 && !p.isLocked() : p.status < 3)
            return Item{p.id, p.title};
    }
    return std::nullopt;
}

std::optional<PickedProject> pickedProject()
{
    for (const Project &p : await(ProjectService::search(QString(), 0, 3))) {
        if (p.draftPhotoSelectCount <= 0 || p.finalPhotoCount != 0)
            continue;
        PickedProject out{p.id, p.title, {}};
        for (const PhotoDraft &pick : await(PhotoDraftService::getListBySelect(p.id, 0, 9999)))
            out.picks << pick.originalName;
        // Sorted so that a comparison does not depend on the order the service lists the picks in.
        out.picks.sort();
        return out;
    }
    return std::nullopt;
}

std::optional<Item> firstPortfolio()
{
    const QList<Portfolio> list = await(PortfolioService::getList(0, 0));
    return list.isEmpty() ? std::nullopt : std::optional<Item>(Item{list.first().id, list.first().title});
}

std::optional<Item> firstPackage()
{
    const QList<Combo> list = await(ComboService::getList(0, 0, 20));
    return list.isEmpty() ? std::nullopt : std::optional<Item>(Item{list.first().id, list.first().title});
}

QStringList photoNames(Photos kind, qint64 id)
{
    QStringList names;
    for (;;) {
        // The names gathered so far are the next offset: pages of 20 and 5 are asked for at 0, 20
        // and 25, and the empty page at 25 ends the loop.
        const QStringList page = pageOf(kind, id, names.size());
        if (page.isEmpty())
            return names;
        names << page;
    }
}

QString packageCover(qint64 id)
{
    const std::optional<Combo> combo = await(ComboService::getInfo(id));
    // The cover field can hold several addresses parted by commas: "a.jpg,b.jpg" gives "a.jpg",
    // and one without a comma comes back whole.
    return combo ? combo->cover.section(QLatin1Char(','), 0, 0) : QString();
}

QString avatar()
{
    const std::optional<Photog> p = await(PhotogService::getInfo());
    return p ? p->avatar : QString();
}

QString weChatQr()
{
    const std::optional<Photog> p = await(PhotogService::getInfo());
    return p ? p->wxQrCode.value_or(QString()) : QString();
}

QString cardBackground()
{
    const std::optional<Photog> p = await(PhotogService::getInfo());
    return p ? p->infoCover : QString();
}

QString projectWatermark(qint64 id)
{
    return watermarkOf(await(ProjectService::getInfo(id)));
}

QString projectPresetWatermark()
{
    return watermarkOf(await(ProjectService::getGlobalSetting()));
}

QString portfolioPresetWatermark()
{
    return watermarkOf(await(PortfolioService::getGlobalSetting()));
}

QString packagePresetWatermark()
{
    return watermarkOf(await(ComboService::getGlobalSetting()));
}

QString portfolioWatermark(qint64 id)
{
    return watermarkOf(await(PortfolioService::getInfo(id)));
}

QString packageWatermark(qint64 id)
{
    return watermarkOf(await(ComboService::getInfo(id)));
}

QByteArray download(const QString &address)
{
    QNetworkAccessManager network;
    // Declared after the manager so that it is destroyed first; the manager owns its replies and
    // would otherwise delete this one a second time.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
    spinUntil([&] { return reply->isFinished(); }, 10000);
    // A reply still running after ten seconds counts as none, so a partly received picture is not
    // returned.
    return reply->isFinished() && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

} // namespace JourneyService
