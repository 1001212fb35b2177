/*
 * Runs the development server as a child process and signs a test in to it. start() reads the
 * server's origin from its first output line, and settings() derives the service addresses from
 * that, so it has to come after start(). signIn() asks for a login code, picks it out of the
 * server's error output with codeFor(), and sends it back. codeFor() and waitForOutput() share one
 * buffer of that output, because reading drains the pipe.
 */
#include "dev_server_process.h"

#include "model/photog.h"
#include "service/base_service.h"
#include "service/session.h"
#include "test_env.h"

#include <QCoreApplication>
#include <QRegularExpression>

DevServerProcess::~DevServerProcess()
{
    // kill() does not wait for the end, so up to two seconds are given for it before the QProcess
    // goes.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

AppSettings DevServerProcess::settings() const
{
    AppSettings s = AppSettings::instance();
    s.apiBaseUrl = QUrl(m_origin);
    s.cdnBaseUrl = QUrl(m_origin + QStringLiteral("/img"));
    s.uploadUrl = QUrl(m_origin + QStringLiteral("/upload"));
    return s;
}

bool DevServerProcess::start(const QProcessEnvironment &environment)
{
    // The tests are told where it is; a benchmark run by hand finds the one of
    // its own build folder.
    QString program = qEnvironmentVariable("QYC_DEVSERVER");
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/devserver/devserver");
    // setProcessEnvironment() replaces what the child would inherit, hence the start from the
    // system's environment. The caller's values go in last and win over the two defaults.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QYC_DEV_NOTIFY_SECONDS"), QStringLiteral("0"));
    env.insert(QStringLiteral("QYC_DEV_BIND_SECONDS"), QStringLiteral("0")); // bound by "/dev/bind" only
    env.insert(environment);
    m_process.setProcessEnvironment(env);
    // The port is given as 0, so the real one is known only from the origin the server prints.
    m_process.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
    if (!m_process.waitForStarted(5000))
        return false;
    // Until it tells its origin or ends: many sanitized tests starting side by
    // side on a busy machine may take it well past half a minute. The test's
    // own time limit stops a stand-in that hangs.
    const bool ok =
        spinUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 240000);
    // The wait also ends when the process does, so a line still has to be there.
    if (!ok || !m_process.canReadLine())
        return false;
    m_origin = QString::fromUtf8(m_process.readLine()).trimmed();
    return m_origin.startsWith(QLatin1String("http://127.0.0.1:"));
}

std::optional<QString> DevServerProcess::codeFor(const QString &mobile, int timeoutMs)
{
    // The number is escaped because a leading + would otherwise be a regex operator.
    const QRegularExpression re(QStringLiteral("code for %1: (\\d+)").arg(QRegularExpression::escape(mobile)));
    std::optional<QString> code;
    spinUntil(
        [&] {
            m_stderr += m_process.readAllStandardError();
            QRegularExpressionMatchIterator it = re.globalMatch(QString::fromUtf8(m_stderr));
            // The last match wins: after two requests for one number, the later code is returned.
            while (it.hasNext())
                code = it.next().captured(1);
            return code.has_value();
        },
        timeoutMs);
    return code;
}

// Also finds text that arrived before the call, as long as signIn() has not cleared the buffer
// since. The whole buffer is decoded each time, so a character split between two reads comes out
// right.
bool DevServerProcess::waitForOutput(const QString &text, int timeoutMs)
{
    return spinUntil(
        [&] {
            m_stderr += m_process.readAllStandardError();
            return QString::fromUtf8(m_stderr).contains(text);
        },
        timeoutMs);
}

bool DevServerProcess::startSignedIn()
{
    if (m_origin.isEmpty() && !start())
        return false;
    // Replaces the settings of the whole process before signIn() sends its requests; they are not
    // put back here.
    AppSettings::setInstance(settings());
    return signIn().has_value();
}

std::optional<QJsonObject> DevServerProcess::signIn(const QString &mobile)
{
    // Cleared before asking, so that codeFor() does not match a code collected for an earlier
    // sign-in.
    m_stderr.clear();
    const QJsonObject asked =
        await(BaseService::postData(QStringLiteral("/login/code/get"), {{QStringLiteral("mobileNum"), mobile}}));
    if (asked.value(QStringLiteral("code")).toString() != QLatin1String("0000"))
        return std::nullopt;
    const auto code = codeFor(mobile);
    if (!code)
        return std::nullopt;
    const QJsonObject reply = await(BaseService::postData(
        QStringLiteral("/login/code"), {{QStringLiteral("mobileNum"), mobile}, {QStringLiteral("code"), *code}}));
    // A reply without data gives an empty object, which is then left to Photog::fromJson() to
    // accept or reject.
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const auto photog = Photog::fromJson(data);
    if (!photog || !await(Session::instance().signIn(*photog)))
        return std::nullopt;
    return data;
}
