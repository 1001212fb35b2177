#include "page/widget/upload/stack_picture.h"

#include "iconfont/icon_art.h"
#include "platform/image_loader.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

QCoro::Task<> fetch(QPointer<StackPicture> view, QString path, quint64 request,
                    std::function<void(StackPicture *, const QImage &, quint64)> deliver)
{
    const QImage image = co_await ImageLoader::instance().loadFile(path, QSize(StackPicture::kDecodeWidth, 0));
    if (view)
        deliver(view, image, request);
}

} // namespace

StackPicture::StackPicture(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stackPicture"));
    setFixedSize(kSide, kSide);
}

void StackPicture::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_picture = QImage();
    const quint64 request = ++m_request;
    update();
    if (path.isEmpty())
        return;
    fetch(this, path, request, [](StackPicture *view, const QImage &image, quint64 asked) {
        if (asked != view->m_request)
            return;
        view->m_picture = image;
        view->update();
    });
}

void StackPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(),
                 iconfont::pixmap(IconNames::xuanzeduozhang, kSide, QStringLiteral("#6E6E72"), devicePixelRatioF()));
    if (m_picture.isNull())
        return;
    const QRectF box((width() - kPicture.width()) / 2.0, (height() - kPicture.height()) / 2.0, kPicture.width(),
                     kPicture.height());
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    p.setClipPath(clip);
    const QSizeF s = m_picture.size();
    const qreal scale = std::max(box.width() / s.width(), box.height() / s.height());
    const QSizeF shown = s * scale;
    p.drawImage(QRectF(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2, shown.width(),
                       shown.height()),
                m_picture);
}
