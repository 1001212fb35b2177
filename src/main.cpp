#include "app/main_window.h"
#include "app/my_app.h"
#include "app/startup_probe.h"
#include "page/widget/navigation/view_util.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "platform/qt_translations.h"
#include "platform/single_instance.h"
#include "platform/start_problems.h"
#include "version.h"
#include "widget/theme.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <malloc.h>

int main(int argc, char *argv[])
{
    QtTranslations::useChineseLocale(); // before the application reads the machine's
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("qingyouce"));
    QCoreApplication::setApplicationName(QStringLiteral("qingyouce"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QYC_VERSION_NAME));

    // A later start on the same configuration folder hands its arguments to
    // the first and ends unseen, before it reads the store or asks the
    // keyring for anything.
    SingleInstance guard(AppPaths::configDir(),
                         qEnvironmentVariable("QYC_INSTANCE_NAME", QString::fromLatin1(SingleInstance::kName)));
    if (!guard.ensureSingle(QCoreApplication::arguments().mid(1))) {
        if (guard.problem().isEmpty())
            return 0;
        std::fprintf(stderr, "qingyouce: %s\n", guard.problem().toUtf8().constData());
        return 1;
    }

    KvStore &store = KvStore::instance();
    store.open(QDir(AppPaths::configDir()).filePath(QStringLiteral("store.json")));
    store.holdSaves(true); // until the window shows
    store.setValue(QStringLiteral("version"), QStringLiteral(QYC_BUILD_NUMBER));
    store.setValue(QStringLiteral("versionName"), QStringLiteral(QYC_VERSION_NAME));
    store.setValue(QStringLiteral("platform"), QStringLiteral("windows"));

    // Told on the terminal and over the window.
    const QStringList problems = StartProblems::collect(AppSettings::instance(), store);
    const auto tellTerminal = [](const QStringList &told) {
        for (const QString &problem : told)
            std::fprintf(stderr, "qingyouce: %s\n", problem.toUtf8().constData());
    };
    const auto tellWindow = [](QWidget *window, const QStringList &told) {
        ViewUtil::showInfoBar(window, {.title = QStringLiteral("设置有误"),
                                       .content = told.join(QLatin1Char('\n')),
                                       .severity = ViewUtil::Severity::Warning,
                                       .seconds = 60,
                                       .position = ViewUtil::BarPosition::TopCenter});
    };
    tellTerminal(problems);

    Theme::apply(app);
    QtTranslations::install(app);
    MainWindow window;
    QObject::connect(&guard, &SingleInstance::secondStart, &window, [&window] { window.restoreAndFocus(); });
    MyApp frame(&window);
    StartupProbe::attach(&window);
    // What this start changed in the store is saved once the window shows (a
    // sign-in saves on its own, and everything pending is saved at exit); a
    // store that cannot be saved is told then.
    StartupProbe::afterFirstFrame(&window, [&store, &window, problems, tellTerminal, tellWindow] {
        store.holdSaves(false);
        if (!store.flush() && !store.problem().isEmpty() && !problems.contains(store.problem())) {
            tellTerminal({store.problem()});
            tellWindow(&window, {store.problem()});
        }
        // What the start-up freed (the font configuration's parse, the style
        // sheet's, the page's construction) lies in holes of the heap that
        // malloc keeps; the idle window gives them back.
        malloc_trim(0);
    });
    frame.start(); // opens the stored sign-in, asking the keyring off this thread
    window.prepareAndShow();
    if (!problems.isEmpty())
        tellWindow(&window, problems);
    const int status = app.exec();
    store.flush();
    return status;
}
