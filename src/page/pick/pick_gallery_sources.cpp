/*
 * Supplies the gallery page with two kinds of source, one over a project's drafts and one over the
 * photos of a local run, each serving the full list or the picks according to a flag. The run's
 * controller is looked up in ControllerRegistry and held through a QPointer, so a missing or
 * destroyed run reads as an empty list. Reads go through list() and at(), and a controller's
 * change signal is passed on as the source's own. The project picks also need a controller of
 * their own, registered and removed with the source.
 */
#include "controller/controller_registry.h"
#include "controller/pick/project_local_select_controller.h"
#include "controller/pick/project_local_selected_controller.h"
#include "controller/tools/pick/select_controller.h"
#include "page/pick/pick_gallery_source.h"
#include "page/widget/pick/photo_remark_dialog.h"
#include "utils/common_util.h"

namespace {

// Reads the size out of the text that getSizeStr() finds for the address: "6000x4000" splits into
// two parts and becomes 6000 by 4000. Any other number of parts gives an invalid QSize, the same
// answer the base class gives for an unknown size.
QSize sizeOfUrl(const QString &url)
{
    const QStringList wh = CommonUtil::getSizeStr(url).split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh.at(0).toInt(), wh.at(1).toInt()) : QSize();
}

// The drafts of an on-site run: all of them (the run's list) or the picks
// (the gallery's own ProjectLocalSelectedController).
class ProjectSource final : public PickGallerySource
{
public:
    ProjectSource(const Project &project, bool picksOnly, QObject *parent)
        : PickGallerySource(parent)
        , m_project(project)
        , m_picksOnly(picksOnly)
        , m_tag(idTag(project.id))
    {
        auto &registry = ControllerRegistry::instance();
        // May find nothing, so each later use of m_run checks it for null.
        m_run = registry.find<ProjectLocalSelectController>(m_tag);
        if (m_picksOnly) {
            // The registry takes ownership, and the QPointer only watches the controller, turning
            // null if it is deleted elsewhere.
            m_picks = registry.put(std::make_unique<ProjectLocalSelectedController>(project), m_tag);
            connect(m_picks, &Controller::changed, this, &PickGallerySource::changed);
        }
        if (m_run)
            connect(m_run, &Controller::changed, this, &PickGallerySource::changed);
    }
    ~ProjectSource() override
    {
        auto &registry = ControllerRegistry::instance();
        // Another gallery of the same project may have registered its own controller under this
        // tag in the meantime. Comparing the pointers makes sure this source removes just the one
        // it put there.
        if (m_picks && registry.find<ProjectLocalSelectedController>(m_tag) == m_picks)
            registry.remove<ProjectLocalSelectedController>(m_tag);
    }

    [[nodiscard]] const QList<PhotoDraft> &list() const
    {
        // The function returns a reference, so the empty list must outlive the call, hence the
        // static.
        static const QList<PhotoDraft> none;
        if (m_picksOnly)
            return m_picks ? m_picks->photoList() : none;
        return m_run ? m_run->photoList() : none;
    }
    // Does no range check of its own: the index must be from 0 to count() - 1 at the moment of the
    // call.
    [[nodiscard]] const PhotoDraft &at(int i) const { return list().at(i); }

    int count() const override { return int(list().size()); }
    QString key(int i) const override { return QString::number(at(i).id); }
    bool isLocal() const override { return false; }
    QString picture(int i) const override { return at(i).url; }
    // The 500 here must match thumbnailWidth(), which tells the page how wide these thumbnails
    // are.
    QString thumbnail(int i) const override { return CommonUtil::scaleImage(at(i).url, 500); }
    int thumbnailWidth() const override { return 500; }
    QSize naturalSize(int i) const override { return sizeOfUrl(at(i).url); }
    QString badge(int i) const override { return at(i).isRecommend > 0 ? QStringLiteral("推荐") : QString(); }
    QString name(int i) const override { return at(i).originalName; }
    bool picked(int i) const override { return at(i).status == 1; }
    bool picksOnly() const override { return m_picksOnly; }

    QCoro::Task<bool> select(QObject *context, int i) override
    {
        // Copied, not referenced, because the list can change while the check is awaited, and a
        // reference into it or the index could then be stale.
        const PhotoDraft draft = at(i);
        if (m_picksOnly && m_picks)
            co_return co_await m_picks->check(context, draft);
        if (!m_picksOnly && m_run)
            co_return co_await m_run->check(context, draft);
        co_return false;
    }
    void openRemark(QObject *context, int i) override
    {
        // Prefers the project held by the run and falls back on the copy taken at construction
        // when the run is gone.
        const Project project = m_run ? m_run->project() : m_project;
        PhotoRemarkDialog::open(
            new PhotoRemarkDialog(at(i), project, m_run, m_picksOnly ? m_picks.data() : nullptr, context));
    }
    void dropUnpicked(const QString &key) override
    {
        // Reverses key(), which writes the draft's id as decimal text: id 42 becomes "42" and is
        // turned back into 42 here.
        if (m_picks)
            m_picks->removePhoto(key.toLongLong());
    }

    bool loadsMore() const override { return true; }
    bool isLoading() const override
    {
        if (m_picksOnly)
            return m_picks && m_picks->isLoading();
        return m_run && m_run->isLoading();
    }
    QCoro::Task<> loadMore() override
    {
        if (m_picksOnly) {
            if (m_picks)
                co_await m_picks->loadMore();
        } else if (m_run) {
            co_await m_run->loadMore();
        }
    }
    bool isWaiting() const override { return m_picksOnly && count() == 0 && !hasFailed(); }
    // Counts as failed only while there is nothing to show. With 3 photos already listed, a failed
    // load leaves this false, so the photos stay on view.
    bool hasFailed() const override { return m_picksOnly && m_picks && m_picks->loadFailed() && count() == 0; }
    void retry() override
    {
        // Does nothing in the gallery of all drafts, where m_picks is never set.
        if (m_picks)
            m_picks->loadPhotos();
    }

private:
    Project m_project;
    bool m_picksOnly;
    QString m_tag;
    QPointer<ProjectLocalSelectController> m_run;
    QPointer<ProjectLocalSelectedController> m_picks;
};

// The photos of a local run: all of them or the picked ones, worked out
// afresh from the run's list each time.
class LocalSource final : public PickGallerySource
{
public:
    LocalSource(bool picksOnly, QObject *parent)
        : PickGallerySource(parent)
        , m_picksOnly(picksOnly)
        , m_run(ControllerRegistry::instance().find<SelectController>())
    {
        if (m_run) {
            connect(m_run, &Controller::changed, this, [this] {
                // The cache must go before the signal is sent, since a listener that reads the
                // list in response would otherwise get the old picks.
                m_cache.reset();
                Q_EMIT changed();
            });
        }
    }

    [[nodiscard]] const QList<LocalPhoto> &list() const
    {
        static const QList<LocalPhoto> none;
        // Tested ahead of the cache, so picks worked out earlier are not served once the run is
        // gone.
        if (!m_run)
            return none;
        if (!m_picksOnly)
            return m_run->photoList();
        // The picks are built on first use and kept until the run reports a change, so the many
        // at() calls of one repaint do not filter the list again. A reference from here is valid
        // only until that reset.
        if (!m_cache)
            m_cache = m_run->selectedPhotoList();
        return *m_cache;
    }
    [[nodiscard]] const LocalPhoto &at(int i) const { return list().at(i); }

    int count() const override { return int(list().size()); }
    QString key(int i) const override { return at(i).path; }
    bool isLocal() const override { return true; }
    QString picture(int i) const override { return at(i).path; }
    QString thumbnail(int i) const override { return at(i).path; }
    int thumbnailWidth() const override { return 200; }
    QString badge(int i) const override { return at(i).rating == 5 ? QStringLiteral("5星") : QString(); }
    QString name(int i) const override { return at(i).fileName(); }
    bool picked(int i) const override { return at(i).selected == 1; }
    bool picksOnly() const override { return m_picksOnly; }

    QCoro::Task<bool> select(QObject *context, int i) override
    {
        // The run's check gives a plain bool, so unlike the project source nothing is awaited
        // here. Without a run the pick counts as unchanged.
        co_return m_run ? m_run->check(context, at(i)) : false;
    }
    void openRemark(QObject *context, int i) override
    {
        PhotoRemarkDialog::open(new PhotoRemarkDialog(at(i), m_run, context));
    }

private:
    bool m_picksOnly;
    QPointer<SelectController> m_run;
    // Mutable because list() is const yet fills it on demand. An empty optional means not worked
    // out yet, which differs from a stored list with no picks.
    mutable std::optional<QList<LocalPhoto>> m_cache;
};

} // namespace

namespace PickGallerySources {

// The caller gets a new object that the parent deletes, as usual for QObject. With a null parent
// the caller has to delete it.
PickGallerySource *projectAll(const Project &project, QObject *parent)
{
    return new ProjectSource(project, false, parent);
}

PickGallerySource *projectPicks(const Project &project, QObject *parent)
{
    return new ProjectSource(project, true, parent);
}

PickGallerySource *localAll(QObject *parent)
{
    return new LocalSource(false, parent);
}

PickGallerySource *localPicks(QObject *parent)
{
    return new LocalSource(true, parent);
}

} // namespace PickGallerySources
