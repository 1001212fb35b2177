// Draws the icons of iconfont/icon_rasters.h with the program's own drawing
// (iconfont::render) and writes them as a C++ source of byte arrays, which
// the program is built with. Run by the build:
//   iconraster OUTPUT.cpp
#include "iconfont/icon_art.h"
#include "iconfont/icon_rasters.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconraster OUTPUT.cpp\n");
        return 2;
    }
    QByteArray out = "// Written by tools/iconraster at build time: do not edit.\n"
                     "#include \"iconfont/icon_rasters.h\"\n\n"
                     "namespace iconfont {\n\nnamespace {\n\n"
                     "struct Raster\n{\n    IconNames name;\n    const char *color;\n    int side;\n"
                     "    const unsigned char *pixels;\n};\n\n";
    QByteArray table = "constexpr Raster kRasters[] = {\n";
    int n = 0;
    for (const iconfont::RasterWanted &wanted : iconfont::kRasterWanted) {
        // Without its art (or the renderer's module) an icon would be written empty.
        if (iconfont::artSize(wanted.name).isEmpty()) {
            std::fprintf(stderr, "iconraster: cannot read the art of %s\n", qPrintable(iconNameText(wanted.name)));
            return 1;
        }
        for (const double ratio : iconfont::kRasterRatios) {
            const int side = std::max(1, int(std::lround(wanted.logicalSize * ratio)));
            const QImage image = iconfont::render(wanted.name, QString::fromLatin1(wanted.color), QSize(side, side));
            if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) {
                std::fprintf(stderr, "iconraster: cannot draw %s at %d px\n", qPrintable(iconNameText(wanted.name)),
                             side);
                return 1;
            }
            out += "alignas(4) const unsigned char kPixels" + QByteArray::number(n) + "[] = {";
            for (int y = 0; y < side; ++y) {
                const uchar *row = image.constScanLine(y);
                for (int x = 0; x < side * 4; ++x) {
                    if (x % 32 == 0)
                        out += "\n   ";
                    out += ' ' + QByteArray::number(row[x]) + ',';
                }
            }
            out += "\n};\n\n";
            table += "    {IconNames(" + QByteArray::number(int(wanted.name)) + "), \"" + QByteArray(wanted.color) +
                     "\", " + QByteArray::number(side) + ", kPixels" + QByteArray::number(n) + "},\n";
            ++n;
        }
    }
    out += table + "};\n\n} // namespace\n\n"
                   "QImage rastered(IconNames name, const QString &color, int side)\n{\n"
                   "    for (const Raster &r : kRasters) {\n"
                   "        if (r.name == name && r.side == side && color == QLatin1StringView(r.color))\n"
                   "            return QImage(r.pixels, side, side, qsizetype(side) * 4, "
                   "QImage::Format_ARGB32_Premultiplied);\n"
                   "    }\n    return {};\n}\n\n} // namespace iconfont\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "iconraster: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
