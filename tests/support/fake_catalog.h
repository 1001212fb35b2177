/*
 * Answers the catalogue requests of a portfolio or package list from two plain lists that a test
 * fills and may edit directly. serve passes each request to answer, which builds the reply from
 * the lists as they stand at that moment, and then asks hold whether to delay it. Requests do not
 * write back: create, update, reorder and remove are confirmed without touching categories or
 * items, and nextId is the one member they move. A test that wants a change to show in a later
 * list has to edit the lists itself. kind selects both the path prefix and the sample records.
 */
#pragma once

#include "business_samples.h"
#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

// The portfolios ("portfolio") or the packages ("combo") of a photographer in
// memory, answered through a FakeService: categories and their changes, the
// total, pages by category, one item, create, rename, reorder, delete and
// the codes. Replies that `hold` picks wait until the test releases them;
// paths in `refuse` answer with a failure.
struct FakeCatalog
{
    QString kind; // "portfolio" or "combo"
    QList<QJsonObject> categories;
    QList<QJsonObject> items; // in list order
    qint64 total = -1;        // the count the service tells; -1: the number of items
    bool reorderAnswer = true;
    QString codePicture; // the data address of the codes; none when empty
    // Full request paths, compared exactly, such as "/portfolio/create"; path() builds them for
    // the current kind.
    QStringList refuse;
    std::function<bool(const FakeService::Recorded &)> hold;
    // Created records count up from 900, clear of the ids 1..n that fill hands out as long as n
    // stays below 900.
    qint64 nextId = 900;

    explicit FakeCatalog(QString k = QStringLiteral("portfolio"))
        : kind(std::move(k))
    {}

    [[nodiscard]] bool isCombo() const { return kind == QLatin1String("combo"); }
    [[nodiscard]] QString path(const QString &tail) const { return QLatin1Char('/') + kind + tail; }
    [[nodiscard]] QString infoPath() const
    {
        return path(isCombo() ? QStringLiteral("/info") : QStringLiteral("/info/v2"));
    }

    [[nodiscard]] QJsonObject category(qint64 id, const QString &title, qint64 count, qint64 orderNum) const
    {
        // Only the three fields below are replaced; the others keep the values of the sample
        // record.
        QJsonObject c = isCombo() ? Samples::comboCategory(id) : Samples::portfolioCategory(id);
        c.insert(QStringLiteral("title"), title);
        c.insert(QStringLiteral("count"), count);
        c.insert(QStringLiteral("orderNum"), orderNum);
        return c;
    }

    // An item without a cover in category `categoryId` (0: none).
    [[nodiscard]] QJsonObject item(qint64 id, qint64 orderNum, qint64 categoryId = 0) const
    {
        QJsonObject o = isCombo() ? Samples::combo(id) : Samples::portfolio(id);
        o.insert(QStringLiteral("title"), QStringLiteral("条目%1").arg(id));
        o.insert(QStringLiteral("orderNum"), orderNum);
        o.insert(QStringLiteral("cover"), QString());
        // The category goes in as a full copy, or as null when no category has that id. So
        // categories must be filled before items are made, and a later edit to a category does not
        // reach the copies.
        QJsonValue cat = QJsonValue::Null;
        for (const QJsonObject &c : categories) {
            if (c.value(QStringLiteral("id")).toInteger() == categoryId)
                cat = c;
        }
        o.insert(QStringLiteral("category"), cat);
        return o;
    }

    // Three categories (ids 11, 12, 13) and `n` items (ids 1..n, numbered n..1)
    // spread over them in turn, every fourth without one.
    void fill(int n)
    {
        categories = {category(11, QStringLiteral("婚纱"), 0, 3), category(12, QStringLiteral("写真"), 0, 2),
                      category(13, QStringLiteral("毕业照"), 0, 1)};
        items.clear();
        // i % 4 picks the category: ids 1, 5, 9 go to 11, ids 2, 6, 10 to 12, ids 3, 7 to 13, and
        // ids 4, 8 get none. With n = 10 the counts below come to 3, 3 and 2.
        for (int i = 0; i < n; ++i)
            items.append(item(i + 1, n - i, i % 4 == 3 ? 0 : 11 + i % 4));
        // The counts can be taken only now, as the items needed the categories to exist first. The
        // category copies inside the items therefore still say 0.
        for (QJsonObject &c : categories) {
            qint64 count = 0;
            for (const QJsonObject &o : std::as_const(items))
                count += o.value(QStringLiteral("category")).toObject().value(QStringLiteral("id")).toInteger() ==
                         c.value(QStringLiteral("id")).toInteger();
            c.insert(QStringLiteral("count"), count);
        }
    }

    [[nodiscard]] static qint64 idOf(const QJsonObject &o) { return o.value(QStringLiteral("id")).toInteger(); }

    [[nodiscard]] QJsonArray page(const FakeService::Recorded &r) const
    {
        // Values that do not parse as numbers read as 0. For catId that means no filter, so items
        // without a category are listed too; for limit it means an empty page.
        const qint64 catId = r.queryValue(QStringLiteral("catId")).toLongLong();
        const qsizetype offset = r.queryValue(QStringLiteral("offset")).toLongLong();
        const qsizetype limit = r.queryValue(QStringLiteral("limit")).toLongLong();
        QList<QJsonObject> hits;
        for (const QJsonObject &o : items) {
            const qint64 cat = o.value(QStringLiteral("category")).toObject().value(QStringLiteral("id")).toInteger();
            if (catId == 0 || cat == catId)
                hits.append(o);
        }
        QJsonArray out;
        // The window is cut after filtering, so offset counts matching items only. With 45 hits,
        // offset 40 and limit 20 give the last 5, and an offset past the end gives an empty page.
        for (qsizetype i = offset; i < hits.size() && i < offset + limit; ++i)
            out.append(hits.at(i));
        return out;
    }

    [[nodiscard]] std::optional<FakeService::Reply> answer(const FakeService::Recorded &r)
    {
        const auto is = [&](const QString &tail) { return r.path == path(tail); };
        // Checked before the paths below, so a refused path fails whatever it would otherwise
        // answer, and a refused create uses up no id.
        if (refuse.contains(r.path))
            return FakeService::envelope(QStringLiteral("0500"), QStringLiteral("服务拒绝了"));
        const QJsonObject body = r.json();
        if (is(QStringLiteral("/category/list"))) {
            QJsonArray list;
            for (const QJsonObject &c : std::as_const(categories))
                list.append(c);
            return FakeService::ok(list);
        }
        // The default argument is evaluated even when the body has an id: an update of 11 is
        // answered with id 11, yet nextId still goes from 900 to 901. The reply has count 0 and
        // orderNum 1 whatever was asked.
        if (is(QStringLiteral("/category/create")) || is(QStringLiteral("/category/update")))
            return FakeService::ok(category(body.value(QStringLiteral("id")).toInteger(nextId++),
                                            body.value(QStringLiteral("title")).toString(), 0, 1));
        if (is(QStringLiteral("/category/remove")))
            return FakeService::ok(true);
        if (is(QStringLiteral("/category/reorder")))
            return FakeService::ok(reorderAnswer);
        if (is(QStringLiteral("/count")))
            return FakeService::ok(total >= 0 ? total : items.size());
        if (is(QStringLiteral("/list")))
            return FakeService::ok(page(r));
        if (r.path == infoPath()) {
            const qint64 id = r.queryValue(QStringLiteral("id")).toLongLong();
            for (const QJsonObject &o : std::as_const(items)) {
                if (idOf(o) == id)
                    return FakeService::ok(o);
            }
            return FakeService::envelope(QStringLiteral("0004"), QStringLiteral("不存在"));
        }
        if (is(QStringLiteral("/create"))) {
            // orderNum 1000 lies above the numbers n..1 that fill gives for any n below 1000. A
            // body without catId yields 0, hence no category.
            QJsonObject o = item(nextId++, 1000, body.value(QStringLiteral("catId")).toInteger());
            o.insert(QStringLiteral("title"), body.value(QStringLiteral("title")));
            // Packages answer a create with the simple record, carrying just the new id and title
            // over its sample; portfolios answer with the whole item.
            return FakeService::ok(isCombo() ? Samples::with(Samples::comboSimple(idOf(o)), QStringLiteral("title"),
                                                             body.value(QStringLiteral("title")))
                                             : o);
        }
        if (is(QStringLiteral("/update"))) {
            // The reply is a fresh sample with the requested id and title, not the entry in items,
            // so it has orderNum 1 and a null category.
            QJsonObject o = item(body.value(QStringLiteral("id")).toInteger(), 1);
            o.insert(QStringLiteral("title"), body.value(QStringLiteral("title")));
            return FakeService::ok(o);
        }
        if (is(QStringLiteral("/mini/code")) || is(QStringLiteral("/list/mini/code")))
            return codePicture.isEmpty() ? FakeService::ok() : FakeService::ok(codePicture);
        if (is(QStringLiteral("/reorder")) || is(QStringLiteral("/remove/forever")))
            return FakeService::ok(true);
        // Any other path gets no reply from here, and serve hands that back without asking hold.
        return std::nullopt;
    }

    // Installs the handler; this object must outlive the service's use of it.
    void serve(FakeService &service)
    {
        service.setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            // The reply is made before hold is asked, so a held one carries the lists as they were
            // when the request came in, not as they are on release.
            std::optional<FakeService::Reply> reply = answer(r);
            if (reply && hold && hold(r))
                reply = FakeService::held(*reply);
            return reply;
        });
    }
};
