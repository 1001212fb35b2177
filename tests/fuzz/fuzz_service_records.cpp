// A reply of the service, read as the client reads it (one JSON object with
// a text "code"), into every record kind by each reduction rule; a record
// that has a toJson comes back the same from it, in memory and through its
// text (as the sign-in's user and wallet are kept in the store).

#include "fuzz_support.h"
#include "model/back_music.h"
#include "model/combo.h"
#include "model/festivity.h"
#include "model/item_photo.h"
#include "model/noti.h"
#include "model/photo_draft.h"
#include "model/photo_final.h"
#include "model/photog.h"
#include "model/photog_home.h"
#include "model/photog_mp.h"
#include "model/plan.h"
#include "model/portfolio.h"
#include "model/project.h"
#include "model/project_log.h"
#include "model/project_order.h"
#include "model/project_setting.h"
#include "model/project_simple.h"
#include "model/reservation.h"
#include "model/result.h"
#include "model/schedule.h"
#include "model/storage_pack.h"
#include "model/user.h"
#include "model/user_footprint.h"
#include "model/version_info.h"
#include "utils/add_service_price.h"
#include "utils/money.h"

#include <QJsonDocument>

namespace {

template <class T>
concept RoundTrips = requires(const T &t)
{
    {
        t.toJson()
        } -> std::same_as<QJsonObject>;
};

template <class T> void roundTrip(const T &record)
{
    if constexpr (RoundTrips<T>) {
        const QJsonObject written = record.toJson();
        const std::optional<T> again = T::fromJson(written);
        FUZZ_CHECK(again, "a record's toJson reads back");
        FUZZ_CHECK(again->toJson() == written, "a record's toJson reads back as the same record");
        const QByteArray text = QJsonDocument(written).toJson(QJsonDocument::Compact);
        const std::optional<T> stored = T::fromJson(QJsonDocument::fromJson(text).object());
        FUZZ_CHECK(stored && stored->toJson() == written, "a record's toJson text reads back as the same record");
    }
}

// The extra-photo prices a project carries as text: what the settings show
// of them is what they show again once this program has written them.
template <class T> void readPrices(const T &record)
{
    if constexpr (requires { record.addServicePrice; }) {
        const AddServiceOffer offer =
            AddServicePrice::read(record.addServiceType, record.addServicePrice.value_or(QString()));
        const std::optional<qint64> single = offer.singlePrice.isEmpty() ? std::nullopt : yuanToFen(offer.singlePrice);
        FUZZ_CHECK(offer.singlePrice.isEmpty() || single, "a single price shown is a price");
        const AddServiceOffer again =
            AddServicePrice::read(AddServicePrice::kMixedType, AddServicePrice::write(single, offer.packages));
        FUZZ_CHECK(again.singlePrice == offer.singlePrice && again.packages == offer.packages,
                   "extra-photo prices written back read the same");
    }
}

template <class T> void readAs(const QJsonObject &reply)
{
    const RecordList<T> list = Reduce::list<T>(reply);
    FUZZ_CHECK(
        list.sent() ==
            (reply.value(QLatin1String("data")).isArray() ? reply.value(QLatin1String("data")).toArray().size() : 0),
        "a list counts every entry it was sent");
    for (const T &record : list) {
        roundTrip(record);
        readPrices(record);
    }
    const std::optional<RecordList<T>> page = Reduce::page<T>(reply);
    FUZZ_CHECK(!page || Reduce::success(reply), "a page is read only from a reply that succeeded");
    if (const std::optional<T> record = Reduce::record<T>(reply)) {
        roundTrip(*record);
        readPrices(*record);
    }
    const Result<T> envelope = Reduce::envelope<T>(reply);
    FUZZ_CHECK(!(envelope.data && envelope.unreadable), "data is either read or unreadable");
}

template <class... T> void readAsEach(const QJsonObject &reply)
{
    (readAs<T>(reply), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(FuzzSupport::bytesOf(data, size));
    // As the client takes a reply: anything else is "系统繁忙" before a record is read.
    if (!doc.isObject() || !doc.object().value(QLatin1String("code")).isString())
        return 0;
    const QJsonObject reply = doc.object();
    readAsEach<BackMusic, ComboCategory, ComboSimple, Combo, ComboSetting, Festivity, PhotoPort, PhotoCombo, Noti,
               PhotoDraft, PhotoFinal, Wallet, Photog, SimplePortfolio, HomeTab, PhotogHome, PhotogMp, Plan,
               PortfolioCategory, Portfolio, PortfolioSetting, Project, ProjectLog, ProjectOrder, ProjectSetting,
               ProjectSimple, Reservation, OpenTime, ScheduleDay, ScheduleSetting, StoragePack, MyStoragePack, User,
               UserProject, FootTarget, UserFootprint, Version>(reply);
    (void)Reduce::text(reply);
    (void)Reduce::count(reply);
    (void)Reduce::flag(reply);
    return 0;
}
