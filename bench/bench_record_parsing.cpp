// Turning replies into records: a page of 50 drafts (what the drafts pane
// loads per scroll) and a list of 2,000 projects (a large account's whole
// list), from the reply's bytes and from an already decoded map.

#include "../tests/support/sample_json.h"
#include "model/photo_draft.h"
#include "model/project.h"
#include "model/result.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

// Wraps the records in the envelope that `Reduce::list` is handed whole; the templates below also
// read `data` back from it to know how many records to expect.
QJsonObject reply(const QJsonArray &data)
{
    return {{QStringLiteral("code"), QStringLiteral("0000")},
            {QStringLiteral("message"), QStringLiteral("成功")},
            {QStringLiteral("data"), data}};
}

QJsonObject draftPage(int n)
{
    QJsonArray page;
    for (int i = 0; i < n; ++i) {
        QJsonObject d = SampleJson::draft(1000 + i);
        d.insert(QStringLiteral("originalName"), QStringLiteral("IMG_%1.jpg").arg(1000 + i));
        // Mixes both shapes of the field in one page: with 50 drafts, i = 0, 3, ... 48 keep the
        // sample's own value (17 drafts) and the other 33 carry an explicit null.
        if (i % 3)
            d.insert(QStringLiteral("selectUser"), QJsonValue::Null);
        page.append(d);
    }
    return reply(page);
}

QJsonObject projectList(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        QJsonObject p = SampleJson::project(1 + i);
        p.insert(QStringLiteral("title"), QStringLiteral("项目 %1").arg(i));
        list.append(p);
    }
    return reply(list);
}

// Times decoding and reduction together. The body is serialised once, ahead of the loop, so
// building the JSON stays out of the figure.
template <class T> void fromBytes(benchmark::State &state, const QJsonObject &body)
{
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const auto n = body.value(QStringLiteral("data")).toArray().size();
    for (auto _ : state) {
        const QList<T> records = Reduce::list<T>(QJsonDocument::fromJson(bytes).object());
        // A dropped record would mean less work and a flattering time, so a count that differs
        // from the input marks the run as failed.
        if (records.size() != n)
            state.SkipWithError("a record was refused");
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Throughput counts the compact UTF-8 text, so it is comparable only with other compact
    // replies.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Reduces the same decoded object on each pass; the gap to `fromBytes` is roughly the cost of
// decoding the JSON.
template <class T> void fromMap(benchmark::State &state, const QJsonObject &body)
{
    const auto n = body.value(QStringLiteral("data")).toArray().size();
    for (auto _ : state) {
        const QList<T> records = Reduce::list<T>(body);
        if (records.size() != n)
            state.SkipWithError("a record was refused");
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DraftPage50_FromBytes(benchmark::State &state)
{
    // The page is built as the argument, before the timed loop starts.
    fromBytes<PhotoDraft>(state, draftPage(50));
}
void BM_DraftPage50_FromMap(benchmark::State &state)
{
    fromMap<PhotoDraft>(state, draftPage(50));
}
void BM_Projects2000_FromBytes(benchmark::State &state)
{
    fromBytes<Project>(state, projectList(2000));
}
void BM_Projects2000_FromMap(benchmark::State &state)
{
    fromMap<Project>(state, projectList(2000));
}

} // namespace

BENCHMARK(BM_DraftPage50_FromBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DraftPage50_FromMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Projects2000_FromBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Projects2000_FromMap)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
