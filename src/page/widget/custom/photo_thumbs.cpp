#include "page/widget/custom/photo_thumbs.h"

#include "imaging/image_loader.h"

PhotoThumbs::PhotoThumbs(QObject *parent)
    : QObject(parent)
{}

QSize PhotoThumbs::bucket(QSize px)
{
    const auto up = [](int v) { return std::max(kSizeStep, (v + kSizeStep - 1) / kSizeStep * kSizeStep); };
    // A zero height asks for the width alone (the aspect ratio kept): it stays zero.
    return {up(px.width()), px.height() == 0 ? 0 : up(px.height())};
}

QString PhotoThumbs::keyOf(const QString &source, QSize px)
{
    return source + QLatin1Char('#') + QString::number(px.width()) + QLatin1Char('x') + QString::number(px.height());
}

QImage PhotoThumbs::get(const QString &source, bool localFile, QSize px)
{
    if (source.isEmpty())
        return {};
    const QSize size = bucket(px);
    QImage hit = ImageLoader::instance().cachedSource(source, localFile, size);
    if (!hit.isNull())
        return hit;
    const QString key = keyOf(source, size);
    if (!m_inFlight.contains(key) && !m_failed.contains(key) && !m_wantedKeys.contains(key)) {
        m_wantedKeys.insert(key);
        m_wanted.append({source, localFile, size});
    }
    return {};
}

void PhotoThumbs::flush()
{
    // What was wanted by this paint goes first, in painting order; what an
    // earlier paint wanted and this one did not is forgotten.
    while (!m_wanted.isEmpty() && int(m_inFlight.size()) < m_maxInFlight) {
        Want want = m_wanted.takeFirst();
        const QString key = keyOf(want.source, want.px);
        m_inFlight.insert(key);
        ++m_started;
        fetch(QPointer<PhotoThumbs>(this), std::move(want), key);
    }
    m_wanted.clear();
    m_wantedKeys.clear();
}

QCoro::Task<> PhotoThumbs::fetch(QPointer<PhotoThumbs> self, Want want, QString key)
{
    const QImage image = co_await ImageLoader::instance().loadSource(want.source, want.localFile, want.px);
    if (!self)
        co_return;
    self->m_inFlight.remove(key);
    if (image.isNull())
        self->m_failed.insert(key);
    Q_EMIT self->arrived();
}
