#pragma once

#include "controller/upload/photo_upload_controller.h"
#include "page/widget/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class PhotoSizeBox;
class StackPicture;
class TextButton;
class VirtualGrid;

// The upload dialog of one kind of photo (drafts, finals, portfolio or
// package photos): the chosen files in a grid, the quality and largest size
// (remembered per kind), and "立即上传", which hands the batch to the queue.
// Drafts add batch editing; finals add "原图", its 20 MiB limit and the
// over-limit dialog. Its controller is registered under the target's tag
// for as long as the dialog is open.
class UploadingDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadingDialog)
public:
    static constexpr int kMaxWidth = 1000;
    static constexpr int kMaxHeight = 660;
    static constexpr int kSideWidth = 300;
    static constexpr int kColumns = 5;

    UploadingDialog(const UploadKind &kind, UploadTarget target, const QStringList &files, QWidget *parent = nullptr);
    ~UploadingDialog() override;

    // Shows the dialog modally over the window of `context` (Esc does not close it).
    static RouteHandle open(QWidget *context, const UploadKind &kind, UploadTarget target, const QStringList &files);

    [[nodiscard]] PhotoUploadController *controller() const { return m_controller; }
    [[nodiscard]] QComboBox *qualityBox() const { return m_quality; }
    [[nodiscard]] QSlider *sizeSlider() const { return m_slider; }
    [[nodiscard]] PhotoSizeBox *sizeBox() const { return m_sizeBox; }
    [[nodiscard]] QLabel *sizeLabel() const { return m_sizeLabel; }
    [[nodiscard]] QWidget *sizeSection() const { return m_sizeSection; }
    [[nodiscard]] QLabel *limitNote() const { return m_limitNote; }
    [[nodiscard]] QLabel *countLabel() const { return m_count; }
    [[nodiscard]] QLabel *secondLabel() const { return m_second; }
    [[nodiscard]] QPushButton *uploadButton() const { return m_upload; }
    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }
    [[nodiscard]] TextButton *batchButton() const { return m_batch; }
    [[nodiscard]] QPushButton *cancelBatchButton() const { return m_cancelBatch; }
    [[nodiscard]] QPushButton *removeSelectedButton() const { return m_removeSelected; }
    [[nodiscard]] VirtualGrid *grid() const { return m_grid; }

    // The close button: asks first while files are left.
    void requestClose();
    // "立即上传".
    void requestUpload();
    // The remove button of the file at `index` (asks first).
    void requestRemove(int index);
    // Batch editing's "移除".
    void requestRemoveSelected();

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildSide(QWidget *parent);
    QWidget *buildSettings(QWidget *parent);
    void rebuild();
    void release();

    const UploadKind &m_kind;
    QString m_tag;
    QPointer<PhotoUploadController> m_controller;
    std::function<void()> m_unregister;
    quint64 m_shownRevision = ~quint64(0);
    VirtualGrid *m_grid = nullptr;
    StackPicture *m_stack = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_secondTitle = nullptr;
    QLabel *m_second = nullptr;
    QComboBox *m_quality = nullptr;
    QLabel *m_limitNote = nullptr;
    QWidget *m_sizeSection = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_sizeLabel = nullptr;
    PhotoSizeBox *m_sizeBox = nullptr;
    QPushButton *m_upload = nullptr;
    QAbstractButton *m_close = nullptr;
    TextButton *m_batch = nullptr;
    QWidget *m_batchActions = nullptr;
    QPushButton *m_cancelBatch = nullptr;
    QPushButton *m_removeSelected = nullptr;
};
