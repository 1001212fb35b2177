#include "filetools/split_run.h"

#include "filetools/plain_folder.h"

int runSplit(const SplitRun &run, const std::function<void(const QString &, const SafeFileOps::Result &)> &onFile)
{
    const QString folderError = prepareOutputFolder(run.targetDir);
    int count = 0;
    for (const SplitFile &file : run.files) {
        SafeFileOps::Result result{SafeFileOps::Status::Failed, folderError};
        if (folderError.isEmpty()) {
            const QString target = run.rename ? SplitRename::targetName(file.name, run.records) : file.name;
            result = transferFile(run.srcPath, file.native, run.targetDir,
                                  target == file.name ? file.native : target.toUtf8(), run.mode);
        }
        if (result.ok())
            ++count;
        onFile(file.name, result);
    }
    return count;
}
