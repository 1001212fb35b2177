#pragma once

#include "filetools/folder_listing.h"
#include "filetools/safe_file_ops.h"
#include "imaging/watermark_export.h"

#include <QByteArray>
#include <QFuture>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>

// A file by its device and inode: the same file under any name.
using FileIdentity = QPair<quint64, quint64>;
[[nodiscard]] FileIdentity identityOf(const struct stat &st);

// Where one photo of a batch watermark run goes: a name in the "水印"
// folder the run holds open, and what to do when that name is taken.
struct WatermarkOutput
{
    SafeFileOps::Folder folder;
    QByteArray name;
    SafeFileOps::IfTaken ifTaken = SafeFileOps::IfTaken::Number;
    // The run's photos: an output name that leads to one of them is skipped.
    std::shared_ptr<const QSet<FileIdentity>> inputs;
};

// What became of one photo: `error` is empty when its file was written.
struct WatermarkOutcome
{
    QString error;
    QByteArray writtenName; // the name it was written under
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Draws, encodes and writes one photo of a run with the no-replace writes
// of the other tools: the photo is read relative to the folder the run
// opened (through a link where its entry is one), nothing is written
// through a link, a link or folder in the way is kept (the output
// numbered), and no photo of the run is ever replaced. Runs on a worker.
[[nodiscard]] WatermarkOutcome watermarkInto(WatermarkJob job, const SourcePhoto &photo, const WatermarkOutput &output);
// That in the imaging pool, for the UI loop to co_await.
[[nodiscard]] QFuture<WatermarkOutcome> watermarkIntoAsync(WatermarkJob job, SourcePhoto photo, WatermarkOutput output);

// The folder a watermark run writes into: "水印" inside the destination.
inline const QString kWatermarkFolderName = QStringLiteral("水印");
