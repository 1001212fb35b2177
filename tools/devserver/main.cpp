#include "dev_data.h"
#include "dev_data_business.h"
#include "dev_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <ctime>

// The local stand-in of the service. Prints its origin as the first line of
// standard output, then serves until stopped.
int main(int argc, char *argv[])
{
    // The service keeps its days and months in China's time whatever the
    // machine's zone; so does its stand-in (a month's plans, a day's bookings).
    // Without the zone data China's fixed offset (no summer time) does the same.
    qputenv("TZ", QFile::exists(QStringLiteral("/usr/share/zoneinfo/Asia/Shanghai")) ? "Asia/Shanghai" : "CST-8");
    tzset();
    // Gui for drawing the sample pictures; offscreen so it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the qingyouce service"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks one)."),
                                        QStringLiteral("N"), QStringLiteral("8765"));
    parser.addOption(portOption);
    parser.process(app);

    DevServer server;
    const quint16 port = server.listen(parser.value(portOption).toUShort());
    if (port == 0) {
        std::fprintf(stderr, "devserver: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    // Build the sample data now, so the first requests answer at once.
    DevData::instance();
    DevBusiness::instance();
    std::printf("%s\n", qPrintable(server.origin()));
    std::fflush(stdout);
    return app.exec();
}
