/*
 * Keeps a window of decoded pictures around one list index. A change of index, count or sizes ends
 * in pump(), which takes the wants from reach(), keeps what is held or cached and starts fetch()
 * for the rest; a finished fetch() records its result and pumps again, so waiting wants get their
 * turn. Held, in-flight and failed pictures share one key of source and pixel size, so a new size
 * counts as a new picture.
 */
#include "imaging/picture_lookahead.h"

#include "imaging/image_loader.h"

PictureLookahead::PictureLookahead(RequestFor requestFor, QObject *parent)
    : QObject(parent)
    , m_requestFor(std::move(requestFor))
{}

QString PictureLookahead::keyOf(const Request &request)
{
    return (request.localFile ? QStringLiteral("file:") : QString()) + request.source + QLatin1Char('#') +
           QString::number(request.px.width()) + QLatin1Char('x') + QString::number(request.px.height());
}

void PictureLookahead::setCount(int count)
{
    m_count = std::max(0, count);
    pump();
}

void PictureLookahead::show(int index)
{
    // With no earlier index the direction stays as it is; after that a jump from 5 to 4 sets -1
    // and one from 5 to 9 sets 1.
    if (index != m_current && m_current >= 0)
        m_direction = index < m_current ? -1 : 1;
    if (index != m_current && index >= 0 && index < m_count) {
        // Shown anew, a photo that failed before is tried again.
        m_failed.remove(keyOf(m_requestFor(index, Size::Shown)));
    }
    m_current = index;
    pump();
}

QImage PictureLookahead::picture(int index, Size size) const
{
    if (index < 0 || index >= m_count)
        return {};
    const Request request = m_requestFor(index, size);
    if (request.source.isEmpty() || request.px.isEmpty())
        return {};
    const QImage held = m_held.value(keyOf(request));
    return held.isNull() ? cachedFor(request) : held;
}

QImage PictureLookahead::cachedFor(const Request &request)
{
    return ImageLoader::instance().cachedSource(request.source, request.localFile, request.px);
}

bool PictureLookahead::hasFailed(int index) const
{
    if (index < 0 || index >= m_count)
        return false;
    const Request request = m_requestFor(index, Size::Shown);
    // Having no source counts as failed, while an empty size only means it is too early to tell.
    if (request.source.isEmpty())
        return true;
    return !request.px.isEmpty() && m_failed.contains(keyOf(request));
}

QList<PictureLookahead::Want> PictureLookahead::reach() const
{
    QList<Want> out;
    if (m_current < 0 || m_current >= m_count)
        return out;
    // Offsets follow the direction, so at index 5 when stepping back the order is 5, 4, 6, 3, 7,
    // 2, then 5 in detail; indices past either end are dropped, not wrapped.
    const auto add = [&](int offset, Size size = Size::Shown) {
        const int i = m_current + offset * m_direction;
        if (i >= 0 && i < m_count)
            out.append({i, size});
    };
    add(0);
    add(1);
    add(-1);
    for (int k = 2; k <= std::max(kAhead, kBehind); ++k) {
        if (k <= kAhead)
            add(k);
        if (k <= kBehind)
            add(-k);
    }
    add(0, Size::Detail);
    return out;
}

void PictureLookahead::pump()
{
    QList<std::pair<Request, QString>> missing;
    QHash<QString, QImage> held;
    for (const Want &want : reach()) {
        const Request request = m_requestFor(want.index, want.size);
        if (request.source.isEmpty() || request.px.isEmpty())
            continue;
        const QString key = keyOf(request);
        QImage image = m_held.value(key);
        if (image.isNull())
            image = cachedFor(request);
        if (!image.isNull())
            held.insert(key, image);
        else if (!m_inFlight.contains(key) && !m_failed.contains(key))
            missing.append({request, key});
    }
    // What left the reach is let go (the cache may still keep it).
    m_held = std::move(held);
    for (const auto &[request, key] : missing) {
        // What does not fit now is not queued: the pump() after a finished fetch works the list
        // out anew around the photo shown by then.
        if (int(m_inFlight.size()) >= kMaxInFlight)
            return;
        m_inFlight.insert(key);
        ++m_started;
        fetch(QPointer<PictureLookahead>(this), request, key);
    }
}

// Static, with arguments taken by value, because the coroutine can outlive both its caller and the
// object; self is tested after the wait and after each signal, as a slot may delete the object.
QCoro::Task<> PictureLookahead::fetch(QPointer<PictureLookahead> self, Request request, QString key)
{
    const QImage image = co_await ImageLoader::instance().loadSource(request.source, request.localFile, request.px);
    if (!self)
        co_return;
    self->m_inFlight.remove(key);
    if (image.isNull())
        self->m_failed.insert(key);
    else
        self->m_held.insert(key, image); // until it leaves the reach, whatever the cache drops
    // Whichever photo of the reach this picture stands for hears of it.
    for (const Want &want : self->reach()) {
        if (keyOf(self->m_requestFor(want.index, want.size)) == key)
            Q_EMIT self->arrived(want.index);
        if (!self)
            co_return;
    }
    self->pump();
}
