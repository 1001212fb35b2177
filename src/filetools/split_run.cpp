#include "filetools/split_run.h"

#include "filetools/plain_folder.h"

int runSplit(const SplitRun &run, const std::function<void(const QString &, const SafeFileOps::Result &)> &onFile)
{
    const QString folderError = ensurePlainFolder(run.targetDir);
    int count = 0;
    for (const QString &name : run.files) {
        SafeFileOps::Result result{SafeFileOps::Status::Failed, folderError};
        if (folderError.isEmpty()) {
            const QString target = run.rename ? SplitRename::targetName(name, run.records) : name;
            result = transferFile(run.srcPath, name, run.targetDir, target, run.mode);
        }
        if (result.ok())
            ++count;
        onFile(name, result);
    }
    return count;
}
