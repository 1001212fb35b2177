#include "ui_viewer_steps.h"

#include "page/widget/custom/viewer_pictures.h"
#include "page/widget/custom/zoom_image_view.h"
#include "test_env.h"

#include <QDebug>

bool stepShowsReadyPicture(ViewerPictures *pictures, ZoomImageView *view, const std::function<void()> &step,
                           int timeoutMs)
{
    PictureLookahead *lookahead = pictures->lookahead();
    if (!spinUntil([lookahead] { return lookahead->inFlight() == 0; }, timeoutMs)) {
        qWarning() << "the look-ahead never settled";
        return false;
    }
    const int from = lookahead->current();
    step(); // no turn of the event loop from here on: what shows was ready before the step
    const int to = lookahead->current();
    const QImage ready = lookahead->picture(to);
    const QImage detail = lookahead->picture(to, PictureLookahead::Size::Detail);
    if (to == from || ready.isNull()) {
        qWarning() << "the step went from" << from << "to" << to << "with a picture ready:" << !ready.isNull();
        return false;
    }
    // The picture at the size shown, or the detail (zoomed in on) with it for no zoom.
    const qint64 shown = view->image().cacheKey();
    if (!view->hasImage() || (shown != ready.cacheKey() && shown != detail.cacheKey()) || !view->isFittedToBox()) {
        qWarning() << "the view shows" << view->image().size() << "fitted to its box:" << view->isFittedToBox();
        return false;
    }
    return true;
}
