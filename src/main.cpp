#include "app/startup_probe.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("qingyouce"));
    QCoreApplication::setApplicationName(QStringLiteral("qingyouce"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QYC_VERSION_NAME));

    KvStore &store = KvStore::instance();
    store.open(QDir(AppPaths::configDir()).filePath(QStringLiteral("store.json")));
    store.setValue(QStringLiteral("version"), QStringLiteral(QYC_BUILD_NUMBER));
    store.setValue(QStringLiteral("versionName"), QStringLiteral(QYC_VERSION_NAME));
    store.setValue(QStringLiteral("platform"), QStringLiteral("windows"));

    QLabel window(QStringLiteral("青柚册"));
    window.setWindowTitle(QStringLiteral("青柚册"));
    window.resize(1280, 720);
    StartupProbe::attach(&window);
    window.show();
    return app.exec();
}
