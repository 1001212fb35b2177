#include "app/program.h"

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
#include <QMessageBox>

#include <cstdio>
#include <malloc.h>
#include <thread>
#include <unistd.h>

namespace Program {

namespace {

// From the window's close on, the end is bounded: a thread that waits
// kEndBound and then ends the process, whatever it still waits on (a
// destructor that joins a thread stuck in the keyring, in a name look-up, in
// a file on a card gone bad). Never joined: the process's end takes it.
void boundTheEnd()
{
    static bool started = false;
    if (std::exchange(started, true))
        return;
    std::thread([] {
        std::this_thread::sleep_for(kEndBound);
        ::_exit(0);
    }).detach();
}

// A later start whose first copy holds the folder but does not answer:
// said in a window of its own (the terminal is seldom seen), which ends this
// start with 1 once read.
int tellNotAnswering(QApplication &app, const QString &problem)
{
    std::fprintf(stderr, "qingyouce: %s\n", problem.toUtf8().constData());
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("青柚册"), problem, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("notAnsweringBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    app.exec();
    return 1;
}

} // namespace

int run(int argc, char *argv[])
{
    QtTranslations::useChineseLocale(); // before the application reads the machine's
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("qingyouce"));
    QCoreApplication::setApplicationName(QStringLiteral("qingyouce"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QYC_VERSION_NAME));

    // A later start on the same configuration folder hands its arguments to
    // the first, and ends unseen once the first has raised its window,
    // before it reads the store or asks the keyring for anything.
    SingleInstance guard(AppPaths::configDir(),
                         qEnvironmentVariable("QYC_INSTANCE_NAME", QString::fromLatin1(SingleInstance::kName)));
    if (!guard.ensureSingle(QCoreApplication::arguments().mid(1))) {
        if (guard.problem().isEmpty())
            return 0;
        Theme::apply(app);
        QtTranslations::install(app);
        return tellNotAnswering(app, guard.problem());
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
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &boundTheEnd);
    frame.start(); // opens the stored sign-in, asking the keyring off this thread
    window.prepareAndShow();
    if (!problems.isEmpty())
        tellWindow(&window, problems);
    const int status = app.exec();
    boundTheEnd(); // however the loop ended
    store.flush();
    return status;
}

} // namespace Program
