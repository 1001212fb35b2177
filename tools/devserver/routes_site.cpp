#include "dev_server.h"

// Plain pages standing in for the service's website, help centre, quick-start
// guide and customer-service chat, so every address setting of the program
// can point somewhere while it runs against this server.
namespace {

struct Page
{
    const char *path; // under "/site"
    const char *title;
};

const Page kPages[] = {
    {"", "官网"},
    {"/", "官网"},
    {"/agreement", "用户协议"},
    {"/help", "帮助中心"},
    {"/quick-start", "快速上手"},
    {"/service", "客服"},
};

MiniHttp::Response sitePage(const MiniHttp::Request &request)
{
    const QString rest = request.path.mid(int(qstrlen("/site")));
    for (const Page &page : kPages) {
        if (rest != QLatin1String(page.path))
            continue;
        const QString title = QString::fromUtf8(page.title);
        const QString html = QStringLiteral("<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                                            "<title>青柚册 · %1</title></head><body><h1>%1</h1>"
                                            "<p>本地替身服务的示例页面（%2）。</p></body></html>")
                                 .arg(title, request.path.toHtmlEscaped());
        return {200, html.toUtf8(), "text/html; charset=utf-8"};
    }
    return {404, "<!doctype html><title>404</title>", "text/html; charset=utf-8"};
}

} // namespace

DEV_ROUTES(site)
{
    server.rawPrefix(QStringLiteral("/site"), &sitePage);
}
