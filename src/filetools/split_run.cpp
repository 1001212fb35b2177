#include "filetools/split_run.h"

SplitEnd runSplit(const SplitRun &run, const std::function<void(const QString &, const SafeFileOps::Result &)> &onFile)
{
    SplitEnd end;
    // Both folders are held for the whole run: every file of it is read from
    // and written to these, whatever takes their paths' places meanwhile.
    const FolderOpening source = run.source ? reopenListed(*run.source) : FolderOpening{};
    if (!source.ok()) {
        end.refusal = SplitEnd::SourceReplaced;
        return end;
    }
    // Moving the originals onto themselves would rename them in place.
    if (SafeFileOps::sameEntry(run.targetDir, run.source->path)) {
        end.refusal = SplitEnd::SourceIsTarget;
        return end;
    }
    const FolderOpening target = openOutputFolder(run.targetDir);
    for (const SplitFile &file : run.files) {
        SafeFileOps::Result result{SafeFileOps::Status::Failed, target.error};
        if (target.ok()) {
            const QString name = run.rename ? SplitRename::targetName(file.name, run.records) : file.name;
            result = transferFile(*source.folder, file.native, *target.folder,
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
