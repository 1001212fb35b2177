#pragma once

// What the SVG module (libqingyouce-svg.so) and the program share. Qt Svg is
// linked by the module alone, loaded with the first icon drawn from its art:
// the sign-in page's first frame draws none (its slogan is drawn at build
// time), so the start does not pay the loader for it. Its entry points take
// Qt's types only; both sides carry kBuildId (see platform/program_module.h).

#include "svg_module_id.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace SvgModule {

inline constexpr char kBuildId[] = QYC_SVG_MODULE_ID;
inline constexpr char kFileName[] = "libqingyouce-svg.so";
inline constexpr char kBuildIdName[] = "qingyouce_svg_build_id"; // a C string
inline constexpr char kEntryName[] = "qingyouce_svg_entry";

struct Entry
{
    // The document's view box; empty when it cannot be read.
    QSizeF (*viewBox)(const QByteArray &document);
    // Draws the document into `painter`, its view box at place(view box, box);
    // false (nothing drawn) when it cannot be read.
    bool (*draw)(const QByteArray &document, QPainter &painter, const QRectF &box,
                 QRectF (*place)(const QSizeF &art, const QRectF &box));
};

} // namespace SvgModule

using SvgModuleEntryFn = const SvgModule::Entry *(*)();
