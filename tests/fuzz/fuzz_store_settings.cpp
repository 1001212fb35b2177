// The two files of the configuration folder, as the program reads them at
// start: store.json (the sign-in and the preferences, each narrowed to the
// range its control takes) and settings.json (the addresses). A store that
// was read is saved and read back the same.

#include "fuzz_support.h"
#include "model/photog.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "utils/clamped_int.h"

#include <QCoreApplication>
#include <QFuture>
#include <QProcessEnvironment>

namespace {

// Every key the program keeps in its store.
const QStringList &storeKeys()
{
    static const QStringList keys{QStringLiteral("desc"),
                                  QStringLiteral("festivityDialogShowed"),
                                  QStringLiteral("filterToolDesType"),
                                  QStringLiteral("hasShowFilterToolDialog"),
                                  QStringLiteral("isHomeDrawerOpen"),
                                  QStringLiteral("isProjectDrawerOpen"),
                                  QStringLiteral("lastLoginMobileNum"),
                                  QStringLiteral("photog"),
                                  QStringLiteral("planId"),
                                  QStringLiteral("sliderPosition"),
                                  QStringLiteral("title"),
                                  QStringLiteral("version"),
                                  QStringLiteral("versionName"),
                                  QStringLiteral("platform"),
                                  QStringLiteral("draftCompressQuality"),
                                  QStringLiteral("draftCompressSize"),
                                  QStringLiteral("finalCompressQuality"),
                                  QStringLiteral("finalCompressSize"),
                                  QStringLiteral("portCompressQuality"),
                                  QStringLiteral("portCompressSize"),
                                  QStringLiteral("comboCompressQuality"),
                                  QStringLiteral("comboCompressSize")};
    return keys;
}

void readStore(const QString &path)
{
    KvStore store;
    if (!store.open(path))
        return;
    for (const QString &key : storeKeys()) {
        (void)store.text(key);
        (void)store.flag(key, false);
        const int narrowed = clampedInt(store.number(key, 0), 0, 100);
        FUZZ_CHECK(narrowed >= 0 && narrowed <= 100, "a stored number is narrowed into its range");
    }
    // The sign-in as it is kept (its secret fields sealed, read here as they are).
    if (const QJsonValue photog = store.value(QStringLiteral("photog")); photog.isObject())
        (void)Photog::fromJson(photog.toObject());

    const QString marker = QStringLiteral("fuzzSaved");
    store.setValue(marker, true);
    // Awaited to its end, not flushed: a flush gives up after a bound meant
    // for closing, which a loaded machine can pass.
    QFuture<bool> saved = store.saveNow();
    while (!saved.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    FUZZ_CHECK(saved.result(), "a store that was read can be saved");
    KvStore again;
    FUZZ_CHECK(again.open(path), "a saved store opens");
    FUZZ_CHECK(again.flag(marker, false), "a saved store holds what was set");
    for (const QString &key : storeKeys())
        FUZZ_CHECK(again.value(key) == store.value(key), "a saved store reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    readStore(FuzzSupport::writeScratch(QStringLiteral("store.json"), bytes));

    const QString settingsPath = FuzzSupport::writeScratch(QStringLiteral("settings.json"), bytes);
    const AppSettings settings = AppSettings::load(settingsPath, QProcessEnvironment());
    FUZZ_CHECK(settings.apiBaseUrl.isEmpty() || AppSettings::isAllowedApiOrigin(settings.apiBaseUrl),
               "the service is reached only at an allowed origin");
    for (const AppSettings::WebPage page : {AppSettings::WebPage::Website, AppSettings::WebPage::HelpCenter,
                                            AppSettings::WebPage::QuickStart, AppSettings::WebPage::CustomerService})
        (void)settings.webPage(page, QStringLiteral("/a"));
    return 0;
}
