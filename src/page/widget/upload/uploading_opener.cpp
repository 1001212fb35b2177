/*
 * Turns a request to upload into an open dialog. open() hands it to the test handler if one is
 * set, opens at once when the caller already holds the right project, and otherwise starts a
 * coroutine that fetches the record first. The cover path always fetches and does not consult the
 * handler. Since the page may vanish during a fetch, the context is held weakly and checked again
 * before it is used.
 */
#include "page/widget/upload/uploading_opener.h"

#include "controller/controller.h"
#include "controller/upload/photo_upload_controller.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/upload/combo_cover_dialog.h"
#include "page/widget/upload/uploading_dialog.h"
#include "service/combo_service.h"
#include "service/portfolio_service.h"
#include "service/project_service.h"

#include <QPointer>
#include <QWidget>

namespace UploadingOpener {

namespace {

Handler &testHandler()
{
    static Handler handler;
    return handler;
}

// The dialog keeps the reference it is given, so this must name an object that outlives the
// dialog, never a temporary.
const UploadKind &kindOf(Kind kind)
{
    switch (kind) {
    case Kind::Final:
        return UploadKind::final();
    case Kind::Portfolio:
        return UploadKind::port();
    case Kind::Combo:
        return UploadKind::combo();
    case Kind::Draft:
        break;
    }
    return UploadKind::draft();
}

// The record the photos go to, when its page has not got it at hand.
QCoro::Task<std::optional<UploadTarget>> fetchTarget(Kind kind, qint64 id)
{
    // Drafts and finals both belong to a project and share the fetch after the switch; an empty
    // result means the record could not be had.
    switch (kind) {
    case Kind::Portfolio: {
        const std::optional<Portfolio> p = co_await PortfolioService::getInfo(id);
        co_return p ? std::optional(UploadTarget::of(*p)) : std::nullopt;
    }
    case Kind::Combo: {
        const std::optional<Combo> c = co_await ComboService::getInfo(id);
        co_return c ? std::optional(UploadTarget::of(*c)) : std::nullopt;
    }
    case Kind::Draft:
    case Kind::Final:
        break;
    }
    const std::optional<Project> p = co_await ProjectService::getInfo(id);
    co_return p ? std::optional(UploadTarget::of(*p)) : std::nullopt;
}

// The parameters are taken by value because the caller does not wait: references could dangle once
// the coroutine is suspended.
QCoro::Task<> openFetched(QPointer<QWidget> context, Kind kind, qint64 id, QStringList files)
{
    const std::optional<UploadTarget> target = co_await fetchTarget(kind, id);
    // This check comes before the failure notice too, since that also needs a live context; a page
    // that has gone ends the request silently.
    if (!context || !Controller::isShown(context))
        co_return;
    if (!target) {
        ViewUtil::showInfoBar(context, {.title = QStringLiteral("加载失败，请稍后重试")});
        co_return;
    }
    UploadingDialog::open(context, kindOf(kind), *target, files);
}

QCoro::Task<> openCoverFetched(QPointer<QWidget> context, qint64 id, QString path)
{
    const std::optional<UploadTarget> target = co_await fetchTarget(Kind::Combo, id);
    if (!context || !Controller::isShown(context))
        co_return;
    if (!target) {
        ViewUtil::showInfoBar(context, {.title = QStringLiteral("加载失败，请稍后重试")});
        co_return;
    }
    ComboCoverDialog::open(context, *target, path);
}

} // namespace

void openComboCover(QWidget *context, qint64 comboId, const QString &path)
{
    if (context && !path.isEmpty())
        openCoverFetched(context, comboId, path);
}

void setForTests(Handler handler)
{
    testHandler() = std::move(handler);
}

void open(QWidget *context, Kind kind, qint64 ownerId, const QStringList &files)
{
    // Without a known project the request goes through the fetch.
    open(context, kind, ownerId, files, nullptr);
}

void open(QWidget *context, Kind kind, qint64 ownerId, const QStringList &files, const Project *known)
{
    // Asked before the checks below, so a test also receives requests with no files or a null
    // context.
    if (testHandler()) {
        testHandler()(kind, ownerId, files);
        return;
    }
    if (files.isEmpty() || !context)
        return;
    // Drafts and finals take the project from the page that holds it.
    if ((kind == Kind::Draft || kind == Kind::Final) && known && known->id == ownerId) {
        // The kind is tested along with the id because portfolio 7 and project 7 are different
        // records.
        UploadingDialog::open(context, kindOf(kind), UploadTarget::of(*known), files);
        return;
    }
    openFetched(context, kind, ownerId, files);
}

} // namespace UploadingOpener
