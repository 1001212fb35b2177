#include "controller/tools/watermark_tool_controller.h"

#include "controller/tools/tool_choices.h"
#include "filetools/file_names.h"
#include "filetools/folder_listing.h"
#include "filetools/plain_folder.h"
#include "filetools/watermark_output.h"
#include "imaging/compress_image.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_segments.h"
#include "imaging/picture_guard.h"
#include "imaging/png_codec.h"
#include "imaging/watermark_marks.h"
#include "imaging/watermark_pattern.h"
#include "imaging/work_pools.h"
#include "platform/file_dialogs.h"
#include "platform/native_file.h"
#include "utils/color_util.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <sys/stat.h>

namespace {

constexpr int kPatternPngLevel = 1;
constexpr int kFailureNoticeSeconds = 5;

// The size a viewer shows (EXIF orientation applied), from the header alone:
// the size the guard read, turned by a JPEG's EXIF as every path reads it (a
// PNG or another format is not turned).
QSizeF uprightSize(const QByteArray &bytes)
{
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
    if (seen.refusal == PictureGuard::Refusal::NotAPicture || seen.size.isEmpty())
        return {};
    QSize size = seen.size;
    if (seen.format == PictureGuard::Format::Jpeg && ImageGeometry::swapsAxes(JpegSegments::orientation(bytes)))
        size.transpose();
    return QSizeF(size);
}

// The mark picture: a regular file of at most 2 MiB, by its name's own bytes.
std::optional<QByteArray> readMark(const QString &path)
{
    return NativeFile::readRegular(NativeFile::pathBytes(path), WatermarkToolController::kMaxMarkBytes);
}

// Why a chosen mark picture cannot be used, or nothing: it would fail every
// photo of a run. Looked at by its kind and length first, so a FIFO or a
// device is never opened, then by its header.
QString markRefusal(const QString &path)
{
    struct stat st;
    if (::stat(NativeFile::pathBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return WatermarkMarks::kMarkUnreadable;
    if (st.st_size > WatermarkToolController::kMaxMarkBytes)
        return QStringLiteral("水印图片不能大于2MB");
    const std::optional<QByteArray> bytes = readMark(path);
    if (!bytes)
        return WatermarkMarks::kMarkUnreadable;
    // As every photo of a run will tell it, from the same guard.
    if (QString refusal = WatermarkMarks::markRefusal(*bytes); !refusal.isEmpty())
        return refusal;
    return uprightSize(*bytes).isEmpty() ? WatermarkMarks::kMarkUnreadable : QString();
}

struct Pattern
{
    QByteArray png;
    QImage image;
};

// The pattern as PNG (what the tool keeps) and as a picture for the view.
Pattern finish(const QImage &pattern)
{
    if (pattern.isNull())
        return {};
    Pattern out;
    out.png = PngCodec::encode(pattern, kPatternPngLevel);
    out.image = pattern.width() > WatermarkToolController::kPatternMaxWidth
                    ? pattern.scaledToWidth(WatermarkToolController::kPatternMaxWidth, Qt::SmoothTransformation)
                    : pattern;
    return out;
}

// Built outside the coroutines: g++ 12 mishandles temporaries in a co_await's operand.
Shell::Confirmation replaceQuestion(int earlier)
{
    return {.title = QStringLiteral("导出位置已有同名照片"),
            .content = QStringLiteral("“水印”文件夹中已有%1张同名照片，继续导出将替换它们").arg(earlier),
            .cancelText = QStringLiteral("取消"),
            .confirmText = QStringLiteral("替换")};
}

QString failureLine(const QString &shown, const QString &reason)
{
    return shown + QStringLiteral("：") + reason;
}

// What the end of a run says: the photos that got no file, and the ones
// whose name an earlier photo of the run had taken.
std::optional<Shell::Notice> endNotice(const QStringList &failures, const QStringList &renamed)
{
    const QString renamedNote = QStringLiteral("%1张因重名另存为带编号的文件名").arg(renamed.size());
    if (!failures.isEmpty()) {
        return Shell::Notice{.title = QStringLiteral("有%1张照片未能添加水印").arg(failures.size()),
                             .content = renamed.isEmpty() ? failures.constFirst()
                                                          : failures.constFirst() + QStringLiteral("；") + renamedNote,
                             .severity = Shell::Severity::Warning,
                             .seconds = kFailureNoticeSeconds};
    }
    if (!renamed.isEmpty()) {
        return Shell::Notice{.title = QStringLiteral("导出完成，") + renamedNote,
                             .content = renamed.constFirst(),
                             .severity = Shell::Severity::Info,
                             .seconds = kFailureNoticeSeconds};
    }
    return std::nullopt;
}

QString outputFolder(const QString &destination)
{
    return QDir(destination).filePath(kWatermarkFolderName);
}

const QString kNoFolder = QStringLiteral("无法创建导出文件夹");
const QString kOutputGone = QStringLiteral("“水印”文件夹已不在原位置");

QByteArray outputBytes(const QString &photo)
{
    return NativeFile::pathBytes(WatermarkToolController::outputName(photo));
}

// The identity of the file a photo of a run is (or, for a link, leads to).
std::optional<FileIdentity> identityIn(const SourcePhoto &photo)
{
    const std::optional<struct stat> st = photo.folder ? photo.folder->entry(photo.name, true) : std::nullopt;
    return st ? std::optional<FileIdentity>(identityOf(*st)) : std::nullopt;
}

const QString kPhotosFolderReplaced = QStringLiteral("照片所在") + kFolderReplaced + QStringLiteral("，请重新导入照片");

// The "水印" folder before a run, read on a worker: why the run cannot
// start (a photo's folder replaced since it was listed, or the outputs'
// folder unusable), the photos (which no output may replace), and how many
// outputs would replace a file an earlier run left. The photos' folders are
// opened for this look and let go again: the run opens them anew.
struct OutputsBefore
{
    QString refusal;
    Listed refused; // the photos' folder that is not the one listed, or cannot be read now
    std::shared_ptr<QSet<FileIdentity>> inputs = std::make_shared<QSet<FileIdentity>>();
    int earlier = 0;
};

// Why a run does not start when a photos' folder is not as listed.
QString sourcesRefusal(const OpenedPhotos &sources)
{
    return sources.replaced ? kPhotosFolderReplaced : sources.refusal;
}

OutputsBefore inspectOutputs(const QString &outDir, const QList<ListedPhoto> &photos)
{
    OutputsBefore out;
    const OpenedPhotos sources = openPhotos(photos);
    if (!sources.ok()) {
        out.refusal = sourcesRefusal(sources);
        out.refused = sources.refused;
        return out;
    }
    out.refusal = plainFolderRefusal(outDir);
    if (!out.refusal.isEmpty())
        return out;
    for (const SourcePhoto &p : sources.photos) {
        if (const std::optional<FileIdentity> id = identityIn(p))
            out.inputs->insert(*id);
    }
    // Only regular files are ever replaced: a link or folder of an output's
    // name stays, and that output gets a number.
    QSet<QByteArray> names;
    const QByteArray folder = NativeFile::pathBytes(outDir);
    struct stat st;
    for (const ListedPhoto &p : photos) {
        const QByteArray name = outputBytes(p.file.text());
        if (names.contains(name))
            continue;
        names.insert(name);
        const QByteArray path = folder + '/' + name;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && !out.inputs->contains(identityOf(st)))
            ++out.earlier;
    }
    return out;
}

// The name a photo shows under: its folder's listing's, which tells a name
// in GBK from the same name in UTF-8.
QString shownName(const ListedPhoto &photo)
{
    return FileNames::fileName(photo.file.path);
}

// Why a chosen photo is not taken: a FIFO or a device would hold its reader.
QString notTaken(const QList<ListedPhoto> &refused)
{
    const QString first = shownName(refused.constFirst());
    return refused.size() == 1 ? QStringLiteral("“%1”不是普通文件，未添加").arg(first)
                               : QStringLiteral("“%1”等%2个文件不是普通文件，未添加").arg(first).arg(refused.size());
}

ChosenPhotos gatherFileList(const QStringList &files)
{
    ChosenPhotos out;
    out.refusal = lostNameRefusalAmong(files);
    if (out.refusal.isEmpty())
        out.photos = listFiles(files);
    return out;
}

ChosenPhotos gatherChosen(const QStringList &paths)
{
    ChosenPhotos out;
    out.refusal = lostNameRefusalAmong(paths);
    if (!out.refusal.isEmpty())
        return out;
    // A single folder that cannot be read says why, not that it holds no photo.
    if (paths.size() == 1 && QFileInfo(paths.constFirst()).isDir()) {
        const ListedPhotos listed = listPhotosIn(paths.constFirst());
        if (!listed.error.isEmpty()) {
            out.refusal = listed.error;
            return out;
        }
    }
    out.photos = listChosenPhotos(paths);
    return out;
}

} // namespace

WatermarkToolController::WatermarkToolController(QObject *context)
{
    setContext(context);
}

WatermarkToolController::~WatermarkToolController() = default;

std::optional<QString> WatermarkToolController::currentPhoto() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_photos.size())
        return std::nullopt;
    return m_photos.at(m_currentIndex);
}

QStringList WatermarkToolController::shownPhotos() const
{
    QStringList out;
    out.reserve(m_held.size());
    for (const ListedPhoto &photo : m_held)
        out << photo.file.path;
    return out;
}

QString WatermarkToolController::photoName(int index) const
{
    return index >= 0 && index < m_held.size() ? shownName(m_held.at(index)) : QString();
}

MarkColor WatermarkToolController::markColor(const QString &text)
{
    const std::optional<quint64> value = ColorUtil::hexToInt(text);
    if (!value)
        return {255, 255, 255};
    return {int((*value >> 16) & 0xFF), int((*value >> 8) & 0xFF), int(*value & 0xFF)};
}

QColor WatermarkToolController::displayColor(const QString &text)
{
    const std::optional<quint64> value = ColorUtil::hexToInt(text);
    if (!value)
        return QColor(255, 255, 255);
    return QColor::fromRgba(QRgb(*value & 0xFFFFFFFFu));
}

QString WatermarkToolController::outputName(const QString &photoPath)
{
    const QFileInfo info(photoPath);
    if (info.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return info.completeBaseName() + QStringLiteral(".jpg");
    return info.fileName();
}

QFuture<ChosenPhotos> WatermarkToolController::gatherPhotos(QStringList paths)
{
    return onFilePool(&gatherChosen, std::move(paths));
}

QFuture<ChosenPhotos> WatermarkToolController::gatherFiles(QStringList files)
{
    return onFilePool(&gatherFileList, std::move(files));
}

void WatermarkToolController::onClose()
{
    if (m_status == Running)
        m_status = Closed;
    ++m_previewGeneration; // a pattern still being made is dropped
    areaKey.detach();
    photoKey.detach();
    markKey.detach();
}

void WatermarkToolController::changeWaterType(int type)
{
    m_waterType = type == ImageMark ? ImageMark : TextMark;
    update();
    updateWatermarkData();
}

void WatermarkToolController::changeDisplayType(int type)
{
    const int display = type == Tiled ? Tiled : Single;
    if (!isEditable() || display == m_displayType)
        return;
    m_displayType = display;
    update();
    updateWatermarkData();
}

void WatermarkToolController::changeWaterText(const QString &text)
{
    if (!isEditable() || text == m_waterText)
        return;
    m_waterText = text;
    update();
}

void WatermarkToolController::changeWaterTextColor(const QString &text)
{
    if (!isEditable())
        return;
    m_waterTextColor = text;
    update();
}

void WatermarkToolController::changeWaterTextSize(int size)
{
    if (!isEditable())
        return;
    m_waterTextSize = size;
    update();
}

void WatermarkToolController::setScale(int scale)
{
    if (!isEditable())
        return;
    m_scale = scale;
    update();
}

void WatermarkToolController::setRotate(int degrees)
{
    if (!isEditable())
        return;
    m_rotate = degrees;
    update();
}

void WatermarkToolController::setOpacity(int percent)
{
    if (!isEditable())
        return;
    m_opacity = percent;
    update();
}

void WatermarkToolController::changeIndex(int index)
{
    if (index == m_currentIndex || index < 0 || index >= m_photos.size())
        return;
    m_currentIndex = index;
    update();
}

void WatermarkToolController::addPhotos(const QStringList &paths)
{
    if (isEditable() && !paths.isEmpty())
        addListed(listFiles(paths));
}

void WatermarkToolController::addListed(const QList<ListedPhoto> &photos)
{
    if (!isEditable() || photos.isEmpty())
        return;
    QList<ListedPhoto> refused;
    for (const ListedPhoto &photo : photos) {
        if (!photo.readable) {
            refused << photo;
            continue;
        }
        m_photos << photo.file.text();
        m_held << photo;
    }
    update();
    if (!refused.isEmpty())
        notice(notTaken(refused), true);
}

void WatermarkToolController::removeCurrent()
{
    if (!isEditable() || m_photos.isEmpty())
        return;
    const int index = std::clamp(m_currentIndex, 0, int(m_photos.size()) - 1);
    m_photos.removeAt(index);
    m_held.removeAt(index);
    if (m_photos.isEmpty())
        m_currentIndex = 0;
    else if (m_currentIndex >= m_photos.size())
        m_currentIndex = int(m_photos.size()) - 1;
    update();
}

void WatermarkToolController::setWaterOffset(std::optional<QPointF> offset)
{
    m_waterOffset = offset;
    update();
}

void WatermarkToolController::moveWaterOffset(QPointF delta)
{
    m_waterOffset = m_waterOffset.value_or(QPointF()) + delta;
    update();
}

QCoro::Task<> WatermarkToolController::selectDesPath()
{
    if (!isEditable())
        co_return;
    QPointer<WatermarkToolController> self(this);
    QCoro::Task<std::optional<QString>> choosing = chooseFolder(this, [this] { return isEditable(); });
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!self || !folder)
        co_return;
    self->m_desPath = QDir::cleanPath(*folder);
    self->update();
}

QCoro::Task<> WatermarkToolController::chooseWaterImage()
{
    if (!isEditable())
        co_return;
    QPointer<WatermarkToolController> self(this);
    QCoro::Task<std::optional<QString>> choosing =
        chooseFile(this, FileFilter::images(), [this] { return isEditable(); });
    const std::optional<QString> file = co_await std::move(choosing);
    if (self && file)
        co_await self->setWaterImage(*file);
}

QCoro::Task<bool> WatermarkToolController::setWaterImage(QString path)
{
    QPointer<WatermarkToolController> self(this);
    const QString refusal = co_await onFilePool(&markRefusal, path);
    if (!self || !self->isEditable())
        co_return false;
    if (!refusal.isEmpty()) {
        self->notice(refusal);
        co_return false;
    }
    self->m_waterImage = path;
    self->update();
    self->updateWatermarkData();
    co_return true;
}

QSizeF WatermarkToolController::tiledMarkSize(const QByteArray &picture, int scale)
{
    const QSizeF size = uprightSize(picture);
    if (size.isEmpty())
        return {};
    const qreal width = kTiledMarkWidth * scale / 100.0;
    return {width, width * size.height() / size.width()};
}

QCoro::Task<> WatermarkToolController::updateWatermarkData()
{
    if (m_displayType != Tiled)
        co_return;
    const QSizeF canvas = photoKey.size();
    m_previewSize = canvas;
    if (!(canvas.width() > 0))
        co_return;
    const quint64 generation = ++m_previewGeneration;
    m_previewData.clear();
    m_previewImage = QImage();
    m_previewLoading = true;
    update();

    QFuture<Pattern> job;
    if (m_waterType == TextMark) {
        if (m_waterText.isEmpty()) {
            m_previewLoading = false;
            update();
            co_return;
        }
        job = onPicturePool([color = markColor(m_waterTextColor), text = m_waterText, size = m_waterTextSize,
                             opacity = m_opacity / 100.0, canvas, rotation = m_rotate] {
            return finish(WaterMarkUtil::textPattern(color, text, size, opacity, canvas, rotation));
        });
    } else {
        // The picture is read here, at most 2 MiB; its size is learnt on the
        // worker (a first decoder lookup can take a while).
        const std::optional<QByteArray> bytes = m_waterImage ? readMark(*m_waterImage) : std::nullopt;
        if (!bytes || bytes->isEmpty()) {
            m_previewLoading = false;
            update();
            co_return;
        }
        job = onPicturePool([bytes = *bytes, scale = m_scale, opacity = m_opacity / 100.0,
                             canvas = canvas * kTiledCanvasTimes, rotation = m_rotate] {
            const QSizeF mark = tiledMarkSize(bytes, scale);
            return mark.isEmpty() ? Pattern{}
                                  : finish(WaterMarkUtil::imagePattern(bytes, mark, opacity, canvas, rotation));
        });
    }
    QPointer<WatermarkToolController> self(this);
    Pattern pattern = co_await job;
    if (!self || generation != self->m_previewGeneration)
        co_return; // a later call owns the preview now
    self->m_previewData = std::move(pattern.png);
    self->m_previewImage = std::move(pattern.image);
    self->m_previewLoading = false;
    self->update();
}

std::optional<QString> WatermarkToolController::startRefusal() const
{
    if (m_photos.isEmpty())
        return QStringLiteral("没有需要添加水印的照片");
    if (m_waterType == TextMark && m_waterText.trimmed().isEmpty())
        return QStringLiteral("请输入水印文字");
    if (m_waterType == ImageMark && !m_waterImage)
        return QStringLiteral("请添加水印图片");
    if (!m_desPath)
        return QStringLiteral("请选择照片导出的位置");
    return std::nullopt;
}

void WatermarkToolController::startExport()
{
    if (const std::optional<QString> refusal = startRefusal()) {
        notice(*refusal);
        return;
    }
    addWatermark();
}

std::optional<WatermarkJob> WatermarkToolController::jobFor(const QString &photo, const RunValues &values,
                                                            QString *refusal) const
{
    WatermarkJob job;
    job.photoPath = photo;
    job.layout = m_displayType == Tiled ? WatermarkJob::Layout::Tiled : WatermarkJob::Layout::Single;
    job.offset = m_waterOffset;
    job.opacity = m_opacity / 100.0;
    job.rotation = m_rotate;
    job.reference = values.reference;
    job.patterns = values.patterns;
    if (m_waterType == TextMark) {
        if (m_waterText.trimmed().isEmpty()) {
            *refusal = QStringLiteral("未输入水印文字");
            return std::nullopt;
        }
        job.kind = WatermarkJob::Kind::Text;
        job.text = m_waterText;
        job.color = values.color;
        job.fontSize = m_waterTextSize;
        return job;
    }
    // The kind can be switched during a run: without a picture there is nothing to draw.
    if (!m_waterImage) {
        *refusal = QStringLiteral("未添加水印图片");
        return std::nullopt;
    }
    job.kind = WatermarkJob::Kind::Image;
    job.markPath = *m_waterImage;
    if (job.layout == WatermarkJob::Layout::Single) {
        job.markSize = QSizeF(values.singleMark.width() * m_scale / 100.0, 0);
    } else {
        job.markSize = values.tiledMark;
        job.reference = values.reference * kTiledCanvasTimes;
    }
    return job;
}

QCoro::Task<> WatermarkToolController::addWatermark()
{
    if (m_status != Idle || !m_desPath || m_photos.isEmpty())
        co_return;
    QPointer<WatermarkToolController> self(this);
    m_status = Running;
    m_count = 0;
    m_failures.clear();
    m_renamed.clear();
    m_outputsLost = false;
    update();

    const QString outDir = outputFolder(*m_desPath);
    const QList<ListedPhoto> photos = m_held; // adding and removing wait for the run
    // The folder is read and prepared on the workers that write the outputs.
    const OutputsBefore before = co_await onFilePool(&inspectOutputs, outDir, photos);
    if (!self || self->m_status != Running)
        co_return;
    if (!before.refusal.isEmpty()) {
        m_status = Idle;
        dropPhotosOf(before.refused);
        notice(before.refusal);
        co_return;
    }
    // Files that an earlier export left under the same names are replaced
    // only when the photographer says so; inputs are never written over.
    bool replace = false;
    if (before.earlier > 0) {
        Shell::Confirmation question = replaceQuestion(before.earlier);
        replace = co_await shell().confirm(context(), std::move(question));
        if (!self || self->m_status != Running)
            co_return;
        if (!replace) {
            self->m_status = Idle;
            self->update();
            co_return;
        }
    }
    // Opened once: every photo of the run is read from its folder as
    // opened now, and written into this folder; a link put in the place of
    // either meanwhile leads nowhere.
    QFuture<RunFolders> opening = onFilePool(&openRunFolders, outDir, photos);
    RunFolders folders = co_await opening;
    if (!self || self->m_status != Running)
        co_return;
    if (!folders.sources.ok()) {
        m_status = Idle;
        dropPhotosOf(folders.sources.refused);
        notice(sourcesRefusal(folders.sources));
        co_return;
    }
    const FolderOpening opened = std::move(folders.out);
    if (!opened.ok()) {
        m_status = Idle;
        update();
        shell().notify(context(), {.title = kNoFolder, .content = opened.error});
        co_return;
    }
    const QList<SourcePhoto> sources = std::move(folders.sources.photos);

    RunValues values;
    values.reference = areaKey.size();
    values.color = markColor(m_waterTextColor);
    values.singleMark = markKey.size();
    values.patterns = std::make_shared<WatermarkPatterns>();
    if (m_waterImage) {
        QFuture<QSizeF> measuring = onFilePool([path = *m_waterImage, scale = m_scale] {
            const std::optional<QByteArray> bytes = readMark(path);
            return bytes ? tiledMarkSize(*bytes, scale) : QSizeF();
        });
        values.tiledMark = co_await measuring;
        if (!self)
            co_return;
    }

    // Names this run has written: a second photo of the same output name
    // gets a number, never the first one's file; the same photo twice
    // writes its own file again.
    QSet<QByteArray> written;
    QHash<QPair<FileIdentity, QByteArray>, QByteArray> writtenFor; // by folder and entry
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (self->m_status == Closed)
            break;
        const ListedPhoto &held = photos.at(i);
        const QString photo = held.file.text();
        const QString shown = shownName(held);
        // The same photo twice (however it was chosen) is the same entry of the same folder.
        const SourcePhoto &source = sources.at(i);
        const QPair<FileIdentity, QByteArray> input{
            FileIdentity{quint64(source.folder->device()), quint64(source.folder->inode())}, source.name};
        WatermarkOutput output{opened.folder, outputBytes(photo), SafeFileOps::IfTaken::Number, before.inputs};
        if (writtenFor.contains(input)) {
            output.name = writtenFor.value(input);
            output.ifTaken = SafeFileOps::IfTaken::ReplaceFile;
        } else if (replace && !written.contains(output.name)) {
            output.ifTaken = SafeFileOps::IfTaken::ReplaceFile;
        }
        QString reason;
        if (std::optional<WatermarkJob> job = self->jobFor(photo, values, &reason)) {
            // A named future: GCC 12 may destroy a temporary of a co_await
            // expression twice, and the output holds the run's folders.
            QFuture<WatermarkOutcome> writing = watermarkIntoAsync(std::move(*job), source, output);
            const WatermarkOutcome outcome = co_await writing;
            if (!self)
                co_return; // the dialog went; the photo in progress has been written
            reason = outcome.error;
            if (outcome.ok()) {
                written.insert(outcome.writtenName);
                writtenFor.insert(input, outcome.writtenName);
                if (outcome.writtenName != output.name)
                    self->m_renamed << shown + QStringLiteral(" → ") + NativeFile::readable(outcome.writtenName);
            }
        }
        if (!reason.isEmpty())
            self->m_failures << failureLine(shown, reason);
        ++self->m_count;
        self->update();
    }
    // Where the outputs are, looked at on a worker: "水印" may have gone
    // with its card while the run wrote into it.
    QFuture<OutputsAfterRun> looking = onFilePool(&outputsAfterRun, opened.folder, sources);
    const OutputsAfterRun after = co_await looking;
    if (!self)
        co_return;
    if (m_status != Closed)
        m_status = Done;
    // Written where no one will find them (the folder went with its card):
    // each told as a photo that got no file, and no result to open.
    m_outputsLost = !after.lost.isEmpty() && !after.found;
    if (m_outputsLost) {
        for (const QByteArray &name : std::as_const(written))
            m_failures << failureLine(NativeFile::readable(name), kOutputGone);
    }
    update();
    if (!after.lost.isEmpty()) {
        shell().notify(context(), {.title = kOutputGone,
                                   .content = after.lost,
                                   .severity = Shell::Severity::Warning,
                                   .seconds = kFailureNoticeSeconds});
    } else if (const std::optional<Shell::Notice> end = endNotice(m_failures, m_renamed)) {
        shell().notify(context(), *end);
    }
}

QString WatermarkToolController::endSummary() const
{
    if (m_status != Done || m_failures.isEmpty())
        return {};
    return QStringLiteral("%1张照片未能添加水印").arg(m_failures.size());
}

void WatermarkToolController::dropPhotosOf(const Listed &folder)
{
    // The photos of a folder that is not the one listed, or cannot be read,
    // leave: chosen again, they are listed anew.
    for (qsizetype i = m_held.size() - 1; i >= 0; --i) {
        if (!folder || m_held.at(i).folder == folder) {
            m_held.removeAt(i);
            m_photos.removeAt(i);
        }
    }
    m_currentIndex = std::clamp(m_currentIndex, 0, std::max(0, int(m_photos.size()) - 1));
    update();
}

void WatermarkToolController::markClosed()
{
    if (m_status == Running) {
        m_status = Closed;
        update();
    }
}

void WatermarkToolController::openResult()
{
    if (m_desPath)
        openResultFolder(*this, *m_desPath, outputFolder(*m_desPath));
}

void WatermarkToolController::notice(const QString &title, bool warning)
{
    shell().notify(context(),
                   {.title = title, .severity = warning ? Shell::Severity::Warning : Shell::Severity::Error});
}
