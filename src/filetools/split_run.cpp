#include "filetools/split_run.h"

SplitEnd runSplit(const SplitRun &run, const std::function<void(const QString &, const SafeFileOps::Result &)> &onFile)
{
    SplitEnd end;
    // Both folders are held for the whole run: every file of it is read from
    // and written to these, whatever takes their paths' places meanwhile.
    const FolderOpening source = run.source ? reopenListed(*run.source) : FolderOpening{};
    if (!source.ok()) {
        end.refusal = !run.source || source.replaced ? SplitEnd::SourceReplaced : SplitEnd::SourceUnreadable;
        end.refusalText = source.error;
        return end;
    }
    // Moving the originals onto themselves would rename them in place.
    if (SafeFileOps::sameEntry(run.targetDir, run.source->path)) {
        end.refusal = SplitEnd::SourceIsTarget;
        return end;
    }
    const FolderOpening target = openOutputFolder(run.targetDir);
    // Asked before each original goes: a card pulled out (or unmounted
    // lazily), or the folder moved or replaced, takes it away from its path.
    // A copy removes nothing: it goes on in the folder opened, and the end
    // tells where its files are, or that they are lost.
    const bool moving = run.mode == TransferMode::Move;
    const SafeFileOps::TargetCheck reachable =
        moving ? SafeFileOps::TargetCheck([&target] { return stillAtItsPath(*target.folder); })
               : SafeFileOps::TargetCheck();
    const QString untouched = QStringLiteral("分片已停止，原文件仍在原处");
    for (const SplitFile &file : run.files) {
        SafeFileOps::Result result{SafeFileOps::Status::Failed, target.error};
        if (target.ok() && !end.stopped.isEmpty()) {
            result = {SafeFileOps::Status::Failed, untouched};
        } else if (target.ok()) {
            const QString name = run.rename ? SplitRename::targetName(file.name, run.records) : file.name;
            result = transferFile(*source.folder, file.native, *target.folder,
                                  name == file.name ? file.native : name.toUtf8(), run.mode, reachable);
            if (moving && !result.ok() && result.atTarget) {
                const QString gone = outputsMissing(*target.folder);
                end.stopped = gone.isEmpty() ? result.message : gone;
            }
        }
        if (result.ok())
            ++end.count;
        onFile(file.name, result);
    }
    if (target.ok() && (end.count > 0 || !end.stopped.isEmpty())) {
        end.outputLost = outputsMissing(*target.folder);
        end.outputFound = !end.outputLost.isEmpty() && target.folder->currentPath().has_value();
    }
    return end;
}
