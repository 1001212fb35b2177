#pragma once

#include "controller/controller.h"
#include "filetools/folder_listing.h"
#include "imaging/watermark_export.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

// A handle by which the tool reads the laid-out size of a part of its view
// (the preview area, the photo shown in it, the single picture mark) without
// knowing the widget: the view attaches a probe. Zero while none is attached.
// What the photographer chose or dropped, gathered on a worker: the photos,
// or why they cannot be taken (a name the dialog lost, a folder gone).
struct ChosenPhotos
{
    QList<ListedPhoto> photos;
    QString refusal;
};

class LayoutKey
{
public:
    using Probe = std::function<QSizeF()>;
    void attach(Probe probe) { m_probe = std::move(probe); }
    void detach() { m_probe = {}; }
    [[nodiscard]] QSizeF size() const { return m_probe ? m_probe() : QSizeF(); }

private:
    Probe m_probe;
};

// The batch watermark tool ("批量加水印"): the photos, the mark and where it
// sits, the destination, the tiled preview pattern and the export run, which
// draws the mark onto every photo in turn and writes JPEGs into "水印" under
// the destination. Local files only: no service, no events, no stored
// settings; every dialog starts from the defaults. Registered without a tag
// by its dialog, which removes it when it closes.
class WatermarkToolController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkToolController)
public:
    enum WaterType
    {
        TextMark = 1,
        ImageMark = 2
    };
    enum DisplayType
    {
        Single = 1,
        Tiled = 2
    };
    enum Status
    {
        Closed = -1,
        Idle = 0,
        Running = 1,
        Done = 2
    };

    static constexpr qint64 kMaxMarkBytes = 2'097'152; // 2 MiB
    // A single picture mark is laid out this wide in the preview, then scaled.
    static constexpr int kPreviewMarkWidth = 200;
    // Tiled picture marks: this wide (times scale / 100) on a canvas three
    // times the preview, so a third of it on the preview.
    static constexpr int kTiledMarkWidth = 360;
    static constexpr int kTiledCanvasTimes = 3;
    // The pattern is handed to the view at most this wide.
    static constexpr int kPatternMaxWidth = 1920;

    explicit WatermarkToolController(QObject *context = nullptr);
    ~WatermarkToolController() override;

    // Laid-out sizes of the view, read when the pattern is made and once per run.
    LayoutKey areaKey;  // the preview area: the reference size R
    LayoutKey photoKey; // the photo as shown: the pattern's canvas P
    LayoutKey markKey;  // the single picture mark, 200 wide before scaling

    [[nodiscard]] const QStringList &photos() const { return m_photos; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] std::optional<QString> currentPhoto() const;
    // The photos' paths as shown, in the same order.
    [[nodiscard]] QStringList shownPhotos() const;
    // The name the photo at `index` shows under (as its folder's listing
    // names it: a name in GBK beside the same name in UTF-8 is numbered).
    [[nodiscard]] QString photoName(int index) const;
    [[nodiscard]] int waterType() const { return m_waterType; }
    [[nodiscard]] int displayType() const { return m_displayType; }
    [[nodiscard]] const QString &waterText() const { return m_waterText; }
    [[nodiscard]] const QString &waterTextColor() const { return m_waterTextColor; }
    [[nodiscard]] int waterTextSize() const { return m_waterTextSize; }
    [[nodiscard]] int scale() const { return m_scale; }
    [[nodiscard]] int rotate() const { return m_rotate; }
    [[nodiscard]] int opacity() const { return m_opacity; }
    [[nodiscard]] const std::optional<QString> &waterImage() const { return m_waterImage; }
    [[nodiscard]] const std::optional<QPointF> &waterOffset() const { return m_waterOffset; }
    [[nodiscard]] const std::optional<QString> &desPath() const { return m_desPath; }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] const QByteArray &previewData() const { return m_previewData; }
    // The pattern of previewData as a picture, at most kPatternMaxWidth wide.
    [[nodiscard]] const QImage &previewImage() const { return m_previewImage; }
    [[nodiscard]] bool isPreviewLoading() const { return m_previewLoading; }
    [[nodiscard]] const std::optional<QSizeF> &previewSize() const { return m_previewSize; }
    // How many patterns have been asked for; only the latest one is shown.
    [[nodiscard]] quint64 previewGeneration() const { return m_previewGeneration; }
    // "name：reason" for each photo of the run that got no file.
    [[nodiscard]] const QStringList &failures() const { return m_failures; }
    // "photo → output" for each photo of the run whose output name was taken
    // (by another photo of the run, or a link or folder left there), so it
    // was written under a number.
    [[nodiscard]] const QStringList &renamed() const { return m_renamed; }
    // Whether the last run's outputs are where the photographer will look:
    // not when "水印" went away with its card while the run wrote into it.
    [[nodiscard]] bool outputsReachable() const { return !m_outputsLost; }
    // The result page's word on a run in which photos got no file (lost
    // with their folder among them); empty after one in which all did.
    [[nodiscard]] QString endSummary() const;
    // Whether settings, photos and the destination may change (idle only).
    [[nodiscard]] bool isEditable() const { return m_status == Idle; }

    // The renderer's colour for a colour text: "FF" + text read as hex, its
    // three low bytes; white when that is no number.
    [[nodiscard]] static MarkColor markColor(const QString &text);
    // The colour swatches and the preview show: the same value read as
    // alpha, red, green, blue (a short text is nearly or wholly clear), opaque
    // white when it is no number.
    [[nodiscard]] static QColor displayColor(const QString &text);
    // The output's file name: the photo's own, a PNG's with ".jpg" (it holds JPEG data).
    [[nodiscard]] static QString outputName(const QString &photoPath);
    // The photos among chosen or dropped files and folders, gathered on a
    // worker: a folder's are read by their names' bytes, so a name that is
    // not UTF-8 is there too, and each one's folder is noted as listed.
    [[nodiscard]] static QFuture<ChosenPhotos> gatherPhotos(QStringList paths);
    // Files chosen in the dialog, each taken as it is (addListed refuses the
    // ones that are no file), looked at on a worker.
    [[nodiscard]] static QFuture<ChosenPhotos> gatherFiles(QStringList files);

    void onClose() override;

    void changeWaterType(int type);
    void changeDisplayType(int type);
    void changeWaterText(const QString &text);
    void changeWaterTextColor(const QString &text);
    void changeWaterTextSize(int size);
    void setScale(int scale);
    void setRotate(int degrees);
    void setOpacity(int percent);
    void changeIndex(int index);
    // Chosen files by their paths (looked at here, blocking; the views
    // gather on a worker). Only files are taken, or links that lead to one:
    // a FIFO or a device is refused at once, with a word.
    void addPhotos(const QStringList &paths);
    // Photos gathered with their folders (gatherPhotos), refused as above.
    void addListed(const QList<ListedPhoto> &photos);
    void removeCurrent();
    // The single mark's offset from the centre in preview units (nothing: centred).
    void setWaterOffset(std::optional<QPointF> offset);
    void moveWaterOffset(QPointF delta);

    QCoro::Task<> selectDesPath();
    // Asks for the mark picture; one the tool cannot use is refused.
    QCoro::Task<> chooseWaterImage();
    // Takes `path` as the mark picture, looked at on a worker, unless it is
    // no regular file, larger than 2 MiB, no picture or one of more pixels
    // than a mark may have; false (and a notice saying why) when refused.
    QCoro::Task<bool> setWaterImage(QString path);

    // Makes the tiled pattern again for the current settings and the shown
    // photo's size. Overlapping calls may finish in any order; the pattern
    // of the latest call is the one kept.
    QCoro::Task<> updateWatermarkData();

    // The first refusal of the export button, or nothing when it may start.
    [[nodiscard]] std::optional<QString> startRefusal() const;
    // The export button: shows the refusal, or starts the run without waiting.
    void startExport();
    // The run: every photo in turn, while the dialog is open.
    QCoro::Task<> addWatermark();
    // The close button confirmed while running: the photo in progress is
    // finished, no other is started.
    void markClosed();
    // "已完成，查看结果": opens the chosen folder, or says in the window
    // where the outputs are when nothing opens it.
    void openResult();

private:
    struct RunValues
    {
        QSizeF reference;
        MarkColor color;
        QSizeF singleMark;
        QSizeF tiledMark;
        std::shared_ptr<WatermarkPatterns> patterns; // drawn once, for every photo of the run
    };
    [[nodiscard]] std::optional<WatermarkJob> jobFor(const QString &photo, const RunValues &values,
                                                     QString *refusal) const;
    // A tiled picture mark's size in preview units for `scale` percent.
    [[nodiscard]] static QSizeF tiledMarkSize(const QByteArray &picture, int scale);
    void notice(const QString &title, bool warning = false);
    // Takes out the photos listed in `folder` (every photo when it is none).
    void dropPhotosOf(const Listed &folder);

    QStringList m_photos;      // as NativeFile::pathText gives them: for showing
    QList<ListedPhoto> m_held; // the same photos with their folders: what the run reads
    int m_currentIndex = 0;
    int m_waterType = TextMark;
    int m_displayType = Single;
    QString m_waterText;
    QString m_waterTextColor = QStringLiteral("FFFFFF");
    int m_waterTextSize = 20;
    int m_scale = 100;
    int m_rotate = 45;
    int m_opacity = 50;
    std::optional<QString> m_waterImage;
    std::optional<QPointF> m_waterOffset;
    std::optional<QString> m_desPath;
    int m_status = Idle;
    int m_count = 0;
    QStringList m_failures;
    QStringList m_renamed;
    bool m_outputsLost = false;
    QByteArray m_previewData;
    QImage m_previewImage;
    bool m_previewLoading = false;
    std::optional<QSizeF> m_previewSize;
    quint64 m_previewGeneration = 0;
};
