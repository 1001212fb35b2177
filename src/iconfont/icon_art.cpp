/*
 * Turns a stored SVG icon into a picture in a chosen colour. The art is read from the program's
 * resources and rewritten as XML with new path fills. It then goes to a separately loaded SVG
 * module, which paints it into a transparent image. Art that cannot be read gives an empty
 * document, and a module that cannot be loaded leaves the image blank, so callers get no exception
 * or error code from here.
 */
#include "iconfont/icon_art.h"

#include "iconfont/svg_module.h"
#include "platform/program_module.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <optional>

// The art lives in the ui library's resources; a static library's resources
// are only linked in when something asks for them by name.
static void initIconResources()
{
    // The macro declares a function at the scope where it stands, so it must be used outside any
    // namespace; that is why this helper sits above `iconfont`.
    Q_INIT_RESOURCE(icons);
}

// A null and an empty string count alike as "no colour given".
QString getColor(const QString &color, const QString &defaultColor)
{
    return color.isEmpty() ? defaultColor : color;
}

namespace iconfont {

namespace {

struct SplitColour
{
    QString rgb;
    double alpha = 1.0;
};

// "rgba(r,g,b,a)" -> "rgb(r,g,b)" and a; anything else is left alone.
std::optional<SplitColour> splitRgba(const QString &value)
{
    // Takes just the comma form with four parts. The parts are not checked as numbers here, except
    // the alpha below.
    static const QRegularExpression rgba(
        QStringLiteral(R"(^\s*rgba\s*\(\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s)]+)\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = rgba.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    QString a = m.captured(4);
    const bool percent = a.endsWith(QLatin1Char('%'));
    if (percent)
        a.chop(1);
    bool ok = false;
    double alpha = a.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // "50%" becomes 0.5; the clamp below then holds values such as 1.7 or -0.2 to 1 and 0.
    if (percent)
        alpha /= 100.0;
    return SplitColour{QStringLiteral("rgb(%1,%2,%3)").arg(m.captured(1), m.captured(2), m.captured(3)),
                       std::clamp(alpha, 0.0, 1.0)};
}

// The attributes whose colours the renderer must not see in rgba() form, with
// the opacity attribute that carries their alpha instead.
struct ColourAttribute
{
    QLatin1StringView colour;
    QLatin1StringView opacity;
};
constexpr ColourAttribute kColourAttributes[] = {
    {QLatin1StringView("fill"), QLatin1StringView("fill-opacity")},
    {QLatin1StringView("stroke"), QLatin1StringView("stroke-opacity")},
    {QLatin1StringView("stop-color"), QLatin1StringView("stop-opacity")},
};

using Attributes = QList<std::pair<QString, QString>>;

// The pointer aims into the list, so an append may leave it dangling; callers write through it
// before they append.
QString *find(Attributes &attrs, QLatin1StringView name)
{
    for (auto &[key, value] : attrs) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

// An alpha already present is multiplied, not replaced: fill "rgba(0,0,0,0.5)" with fill-opacity
// "0.8" gives "rgb(0,0,0)" and "0.4". An opacity that does not parse as a number counts as 1.
void splitColours(Attributes &attrs)
{
    for (const auto &ca : kColourAttributes) {
        QString *colour = find(attrs, ca.colour);
        if (!colour)
            continue;
        const auto split = splitRgba(*colour);
        if (!split)
            continue;
        *colour = split->rgb;
        if (QString *existing = find(attrs, ca.opacity)) {
            bool ok = false;
            const double was = existing->toDouble(&ok);
            *existing = QString::number((ok ? was : 1.0) * split->alpha, 'g', 4);
        } else {
            attrs.append({QString(ca.opacity), QString::number(split->alpha, 'g', 4)});
        }
    }
}

// Qt Svg, in the module that alone links it; loaded with the first icon
// drawn. Without it icons stay empty (said once on the terminal).
const SvgModule::Entry *svgModule()
{
    // A function-local static, so loading is tried once even with several threads drawing; a
    // failure is kept too and not retried.
    static const SvgModule::Entry *const entry = [] {
        constexpr ProgramModule::Kind kind{SvgModule::kFileName, SvgModule::kBuildIdName, SvgModule::kBuildId,
                                           SvgModule::kEntryName};
        const std::string path = ProgramModule::path(kind);
        std::string why;
        const auto *loaded = ProgramModule::load<SvgModule::Entry>(kind, path, &why);
        if (!loaded)
            std::fprintf(stderr, "qingyouce: icons are not drawn: cannot load %s (%s)\n",
                         path.empty() ? SvgModule::kFileName : path.c_str(), why.c_str());
        return loaded;
    }();
    return entry;
}

} // namespace

QByteArray artDocument(IconNames name)
{
    // The comma expression runs the registration once, before the first resource is opened.
    static const bool loaded = (initIconResources(), true);
    Q_UNUSED(loaded);
    QFile file(QStringLiteral(":/iconfont/%1.svg").arg(iconNameText(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray build(IconNames name, const QString &color)
{
    // Rewritten through an XML reader and writer rather than by text
    // substitution, so a colour text can only ever land inside its attribute.
    QXmlStreamReader in(artDocument(name));
    // Keeps prefixed names and xmlns declarations as plain attributes, so the loop copies them
    // through; otherwise the reader would report the declarations apart from the attributes and
    // they would be lost.
    in.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter w(&out);
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement: {
            Attributes attrs;
            for (const auto &a : in.attributes())
                attrs.append({a.qualifiedName().toString(), a.value().toString()});
            if (in.qualifiedName() == QLatin1StringView("path")) {
                // A given colour replaces any fill, "none" included; without one, a path lacking a
                // fill is given black.
                if (QString *fill = find(attrs, QLatin1StringView("fill")))
                    *fill = getColor(color, *fill);
                else
                    attrs.append({QStringLiteral("fill"), getColor(color, QStringLiteral("#000000"))});
            }
            // Must follow the recolouring, so that an rgba() colour passed by the caller is split
            // as well.
            splitColours(attrs);
            w.writeStartElement(in.qualifiedName().toString());
            for (const auto &[key, value] : attrs)
                w.writeAttribute(key, value);
            break;
        }
        case QXmlStreamReader::EndElement:
            w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (!in.isWhitespace())
                w.writeCharacters(in.text().toString());
            break;
        // Comments, the XML declaration and other tokens are dropped.
        default:
            break;
        }
    }
    // A parse error discards the partial output; empty input ends here too, as a premature end of
    // document.
    if (in.hasError())
        return {};
    return out;
}

// The smaller ratio wins, so both sides fit: art of 200x100 in a 50x50 box gives k = 0.25, a drawn
// size of 50x25 and a top left corner of (0, 12.5). The empty check also prevents a division by
// zero.
QRectF fittedRect(const QSizeF &artSize, const QRectF &box)
{
    if (artSize.isEmpty() || box.isEmpty())
        return {};
    const qreal k = std::min(box.width() / artSize.width(), box.height() / artSize.height());
    const QSizeF drawn(artSize.width() * k, artSize.height() * k);
    return QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
}

QImage render(IconNames name, const QString &color, const QSize &pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage holds uninitialised pixels, so it is cleared before any return that hands it
    // out.
    image.fill(Qt::transparent);
    const SvgModule::Entry *svg = svgModule();
    if (!svg)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(pixels));
    painter.setClipRect(box);
    // The placement rule is passed in as a function, so the module needs no copy of it.
    svg->draw(build(name, color), painter, box, fittedRect);
    return image;
}

QSizeF artSize(IconNames name)
{
    const SvgModule::Entry *svg = svgModule();
    return svg ? svg->viewBox(artDocument(name)) : QSizeF();
}

} // namespace iconfont
