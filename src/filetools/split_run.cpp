#include "filetools/split_run.h"

#include "filetools/plain_folder.h"

SplitEnd runSplit(const SplitRun &run, const std::function<void(const QString &, const SafeFileOps::Result &)> &onFile)
{
    // Both folders are held for the whole run: every file of it is read from
    // and written to these, whatever takes their paths' places meanwhile.
    const FolderOpening target = run.source ? openOutputFolder(run.targetDir) : FolderOpening{};
    const QString folderError = !run.source ? QStringLiteral("无法读取底片文件夹") : target.error;
    SplitEnd end;
    for (const SplitFile &file : run.files) {
        SafeFileOps::Result result{SafeFileOps::Status::Failed, folderError};
        if (folderError.isEmpty()) {
            const QString name = run.rename ? SplitRename::targetName(file.name, run.records) : file.name;
            result = transferFile(*run.source, file.native, *target.folder,
                                  name == file.name ? file.native : name.toUtf8(), run.mode);
        }
        if (result.ok())
            ++end.count;
        onFile(file.name, result);
    }
    if (target.ok() && end.count > 0)
        end.outputLost = outputsMissing(*target.folder);
    return end;
}
