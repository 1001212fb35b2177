#pragma once

#include "controller/upload/photo_upload_controller.h"

// Finals of a project. Besides the compressed presets it offers "原图"
// (quality 100, its default): each file goes up as it lies on the disk, and
// a file over 20 MiB is left out and told about.
class PhotoFinalUploadController final : public PhotoUploadController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoFinalUploadController)
public:
    static constexpr qint64 kLimitBytes = 20 * 1024 * 1024;
    static constexpr int kOriginal = 100;
    static constexpr int kSizeAfterOriginal = 8;

    PhotoFinalUploadController(UploadTarget project, const QStringList &paths, QObject *context = nullptr)
        : PhotoUploadController(UploadKind::final(), std::move(project), paths, context)
    {}

    // Over the limit: strictly more than 20 MiB.
    [[nodiscard]] static bool isOverLimit(qint64 length) { return length > kLimitBytes; }
    [[nodiscard]] bool isOriginal() const { return m_quality >= kOriginal; }
    // Files over the limit while the quality is "原图"; 0 otherwise.
    [[nodiscard]] int limitCount() const { return m_limitCount; }
    // Whether the grid marks `path` "超过20M" (its length is known and over, at "原图").
    [[nodiscard]] bool marksOverLimit(const QString &path) const;

    void onReady() override;
    void setQuality(int quality) override;
    void deleteAt(int index) override;

    // Recounts `limitCount`; a count that a later change overtook is dropped.
    QCoro::Task<> calLimitCount();
    // The files over the limit at "原图", in order; empty otherwise.
    QCoro::Task<QList<UploadFile>> getOverList();
    // The hand-over without the files over the limit: a warning tells how
    // many were left out; with none left, "没有可上传的照片" and no hand-over.
    QCoro::Task<bool> upload() override;
    // "导出TXT" of the over-limit dialog: the names of `files` where the
    // photographer says; the outcome is told over `view`.
    QCoro::Task<> exportOverList(QList<UploadFile> files, QObject *view);

signals:
    // A count found files over the limit after "原图" was chosen.
    void overLimitWarning();

private:
    QCoro::Task<> recountAfterChoice();

    int m_limitCount = 0;
    quint64 m_countGeneration = 0;
};
