#include "platform/qt_translations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <array>
#include <optional>

namespace QtTranslations {

namespace {

QLocale chinese()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

// The type texts of the file dialog's list that Qt's Chinese translation
// lacks ("Folder" stood in a Chinese list). Installed before Qt's own file,
// so that file, asked first, keeps every text it has.
class FileTypeTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileDialog") != 0)
            return {};
        static const QHash<QByteArray, QString> texts{
            {"Folder", QStringLiteral("文件夹")}, {"File Folder", QStringLiteral("文件夹")},
            {"Drive", QStringLiteral("驱动器")},  {"Shortcut", QStringLiteral("快捷方式")},
            {"Unknown", QStringLiteral("未知")},
        };
        return texts.value(QByteArray(sourceText));
    }
    [[nodiscard]] bool isEmpty() const override { return false; }
};

} // namespace

void useChineseLocale()
{
    // Every variable Qt reads the system's locale from; LC_ALL rules the
    // others, LANGUAGE the languages of the interface.
    static constexpr std::array<const char *, 2> kVariables{"LC_ALL", "LANGUAGE"};
    std::array<std::optional<QByteArray>, kVariables.size()> kept;
    for (size_t i = 0; i < kVariables.size(); ++i) {
        if (qEnvironmentVariableIsSet(kVariables[i]))
            kept[i] = qgetenv(kVariables[i]);
    }
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN");
    (void)QLocale::system();
    for (size_t i = 0; i < kVariables.size(); ++i) {
        if (kept[i])
            qputenv(kVariables[i], *kept[i]);
        else
            qunsetenv(kVariables[i]);
    }
    QLocale::setDefault(chinese());
}

bool install(QCoreApplication &app)
{
    QCoreApplication::installTranslator(new FileTypeTexts(&app));
    auto *translator = new QTranslator(&app);
    if (!translator->load(chinese(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace QtTranslations
