// Writes the icon set's SVG files and their resource list into a source tree.
#include "art_kit.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    // The preview draws text, and Qt needs a QGuiApplication for its fonts.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: iconart <source tree root> [name...]\n");
        return 2;
    }
    const QDir root(args[1]);
    QStringList only = args.mid(2);
    QString preview;
    // The switch and its file are taken out of the list, because whatever remains in it is read as
    // icon names to write.
    if (const auto at = only.indexOf(QStringLiteral("--preview")); at >= 0 && at + 1 < only.size()) {
        preview = only.at(at + 1);
        only.remove(at, 2);
    }
    QList<art::Icon> icons;
    icons += art::uiIcons();
    icons += art::windowIcons();
    icons += art::photoIcons();
    icons += art::fileIcons();
    icons += art::markIcons();
    icons += art::letteringIcons();
    icons += art::photographerIcons();

    // Names are checked over the whole set before anything is written, even when only some icons
    // are asked for: two icons of one name would share a file, and the later would overwrite the
    // earlier.
    QSet<QString> seen;
    for (const auto &icon : icons) {
        if (seen.contains(icon.name)) {
            std::fprintf(stderr, "duplicate icon %s\n", qPrintable(icon.name));
            return 1;
        }
        seen.insert(icon.name);
    }

    root.mkpath(QStringLiteral("src/iconfont/svg"));
    qint64 total = 0;
    for (const auto &icon : icons) {
        if (!only.isEmpty() && !only.contains(icon.name))
            continue;
        QFile f(root.filePath(QStringLiteral("src/iconfont/svg/%1.svg").arg(icon.name)));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
        const QByteArray svg = art::toSvg(icon);
        f.write(svg);
        total += svg.size();
        std::printf("%-50s %6lld bytes, %lld paths\n", qPrintable(icon.name), qlonglong(svg.size()),
                    qlonglong(icon.layers.size()));
    }
    std::printf("%lld icons, %lld bytes\n", qlonglong(icons.size()), qlonglong(total));
    // A preview run ends here: the SVG files above are written, but the resource list is left as
    // it was.
    if (!preview.isEmpty()) {
        QList<art::Icon> shown;
        for (const auto &icon : icons)
            if (only.isEmpty() || only.contains(icon.name))
                shown.append(icon);
        return art::writePreview(shown, preview) ? 0 : 1;
    }

    // The list is built from all names, not just the chosen ones, so a partial run does not drop
    // the others from it. A QSet has no fixed order; sorting keeps the output the same from run to
    // run.
    QStringList names(seen.begin(), seen.end());
    std::sort(names.begin(), names.end());
    QFile qrc(root.filePath(QStringLiteral("src/resources/icons.qrc")));
    root.mkpath(QStringLiteral("src/resources"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream out(&qrc);
    // The paths are relative to src/resources, where the list itself lies, hence the step up to
    // iconfont.
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/iconfont\">\n";
    for (const auto &name : names)
        out << "  <file alias=\"" << name << ".svg\">../iconfont/svg/" << name << ".svg</file>\n";
    out << "</qresource>\n</RCC>\n";
    return 0;
}
