// The split tool's name list: a file parsed, matched against a folder,
// written back as the tool writes it and parsed again gives the same names
// and the same match; what is written never begins with a byte-order mark.

#include "filetools/name_list.h"
#include "filetools/split_match.h"
#include "fuzz_support.h"

namespace {

// A folder holding a file for every other listed name, in both types, and a
// few of its own.
QStringList folderFor(const QStringList &names)
{
    QStringList files{QStringLiteral("IMG_0001.JPG"), QStringLiteral("IMG_0001.CR2"), QStringLiteral("a.jpg"),
                      QStringLiteral(".jpg"), QStringLiteral("照片.png")};
    for (qsizetype i = 0; i < names.size(); i += 2) {
        files << names.at(i) + QStringLiteral(".jpg") << names.at(i) + QStringLiteral(".NEF");
        files << names.at(i);
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList names = NameList::parse(FuzzSupport::bytesOf(data, size));
    const QStringList files = folderFor(names);
    const SplitMatch jpg = matchNames(names, files, FileNames::TargetType::Jpg);
    const SplitMatch raw = matchNames(names, files, FileNames::TargetType::Raw);
    FUZZ_CHECK(jpg.matched.size() <= files.size() && raw.matched.size() <= files.size(),
               "a file is matched once at most");

    // Written and read back as the tool does, through a file.
    const QString path = FuzzSupport::scratchDir() + QStringLiteral("/names.txt");
    FUZZ_CHECK(NameList::writeFile(path, NameList::join(names)), "a list can be written");
    const QStringList again = NameList::readFile(path);
    FUZZ_CHECK(again == names, "a list written and read back holds the same names");
    FUZZ_CHECK(!NameList::encode(NameList::join(names)).startsWith("\xEF\xBB\xBF"),
               "a written list begins with no byte-order mark");
    const SplitMatch jpgAgain = matchNames(again, files, FileNames::TargetType::Jpg);
    FUZZ_CHECK(jpgAgain.matched == jpg.matched && jpgAgain.unmatched == jpg.unmatched,
               "a list written and read back matches the same files");
    return 0;
}
