// The SVG module: the program's one caller of Qt Svg, built as its own shared
// object and loaded with the first icon drawn (iconfont/icon_art.cpp).
#include "iconfont/svg_module.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

QSizeF viewBox(const QByteArray &document)
{
    QSvgRenderer svg(document);
    return svg.isValid() ? svg.viewBoxF().size() : QSizeF();
}

bool draw(const QByteArray &document, QPainter &painter, const QRectF &box,
          QRectF (*place)(const QSizeF &art, const QRectF &box))
{
    QSvgRenderer svg(document);
    if (!svg.isValid())
        return false;
    svg.render(&painter, place(svg.viewBoxF().size(), box));
    return true;
}

constexpr SvgModule::Entry kEntry{viewBox, draw};

} // namespace

extern "C" __attribute__((visibility("default"))) const char qingyouce_svg_build_id[] = QYC_SVG_MODULE_ID;

extern "C" __attribute__((visibility("default"))) const SvgModule::Entry *qingyouce_svg_entry()
{
    return &kEntry;
}
