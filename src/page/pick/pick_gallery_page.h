/*
 * Declares a widget that moves by index through the photos of one PickGallerySource. The source
 * answers for the content and carries out picks, remarks and loading, while the page holds the
 * view state: current index, zoom scale, strip visibility and the comparison list. That list
 * doubles as the mode switch, since the page counts as comparing whenever it is not empty. An
 * index can come to mean another photo when the source's list changes, so work that outlasts such
 * a change goes by key, as unpick() does.
 */
#pragma once

#include "page/pick/pick_gallery_source.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class PickCompareView;

class PickToggle;
class ProgressRing;
class ViewerFrame;
class ViewerPictures;
class ViewerStrip;
class QAbstractButton;
class QLabel;
class ZoomImageView;

// The full-window gallery of a picking run: one photo at a time at full
// size in the viewers' frame (arrows, zoom, the thumbnail strip with the
// picks marked on it), its keys, its pick and its remark dialog, and the
// comparison of two to four photos. The four twins (all drafts, picked
// drafts, all local photos, picked local photos) differ only in their source.
class PickGalleryPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickGalleryPage)
public:
    static constexpr int kTitleHeight = 44;
    static constexpr int kBottomHeight = 40;
    static constexpr int kStripSpace = 20;
    static constexpr int kStripHeight = 86; // its tiles over a thin scroll bar
    // Out of the 86 pixels of kStripHeight the tiles take 70, which leaves 16 for the scroll bar
    // and the space around it. Change the two together.
    static constexpr int kStripTileHeight = 70;
    static constexpr int kCompareBox = 19;
    static constexpr int kStripShowDelayMs = 150;

    ~PickGalleryPage() override;

    // Gives null once the source has been destroyed, because m_source is a QPointer. The
    // conversion needs the full class, which is why the source's header is included here and not
    // just forward declared.
    [[nodiscard]] PickGallerySource *source() const { return m_source; }
    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] qreal scale() const { return m_scale; }
    [[nodiscard]] bool showThumbnails() const { return m_showThumbnails; }
    // This is a reference to the live member, so it follows later changes to the comparison. Copy
    // the list to keep a snapshot.
    [[nodiscard]] const QStringList &compareList() const { return m_compare; }
    [[nodiscard]] ZoomImageView *viewer() const;
    [[nodiscard]] ViewerPictures *pictures() const;
    [[nodiscard]] ViewerStrip *strip() const;
    [[nodiscard]] PickCompareView *compareView() const { return m_compareView; }
    [[nodiscard]] QLabel *positionLabel() const { return m_position; }
    [[nodiscard]] QLabel *nameLabel() const { return m_name; }
    [[nodiscard]] QLabel *badgeLabel() const { return m_badge; }
    [[nodiscard]] QLabel *compareTitle() const { return m_compareTitle; }
    [[nodiscard]] PickToggle *pickToggle() const { return m_toggle; }
    [[nodiscard]] QAbstractButton *zoomInButton() const { return m_zoomIn; }
    [[nodiscard]] QAbstractButton *zoomOutButton() const { return m_zoomOut; }
    [[nodiscard]] QAbstractButton *bottomZoomInButton() const { return m_bottomZoomIn; }
    [[nodiscard]] QAbstractButton *bottomZoomOutButton() const { return m_bottomZoomOut; }
    [[nodiscard]] QAbstractButton *previousButton() const;
    [[nodiscard]] QAbstractButton *nextButton() const;
    [[nodiscard]] QAbstractButton *stripToggle() const { return m_stripToggle; }
    [[nodiscard]] QAbstractButton *backButton() const { return m_back; }
    [[nodiscard]] QAbstractButton *retryButton() const { return m_retry; }
    [[nodiscard]] ProgressRing *ring() const { return m_ring; }
    [[nodiscard]] QWidget *failedView() const { return m_failed; }

    // As a coroutine this may suspend and finish after the call has returned, so await the task
    // before relying on the new index.
    QCoro::Task<> toNext();
    void toPrev();
    void zoom(bool zoomIn);
    void thumbnailTap(int index);
    void toggleStrip();
    void checkToCompare(int index);
    void endCompare();
    // The select action of this gallery on the photo at `index`.
    QCoro::Task<> select(QObject *context, int index);
    void openRemark(QObject *context, int index);
    void close();

protected:
    // Protected, so other code cannot create the page directly: a derived class has to pass in the
    // source that makes it one of the four galleries.
    PickGalleryPage(PickGallerySource *source, int startIndex, bool showThumbnails, QWidget *parent);

    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildTitle();
    void buildBottom();
    void buildFrame();
    [[nodiscard]] bool compareShown(int index) const;
    [[nodiscard]] static QRect compareBox(const QRect &tile);
    void scrollStripTo(int index, bool animated = true);
    void refresh();
    void place();
    void showPhoto();
    // The key is taken by value because a coroutine keeps its own copy of such a parameter, while
    // a reference could dangle after the first suspension. It also still names the same photo when
    // indexes have shifted.
    QCoro::Task<> unpick(QObject *context, QString key);
    void loadMoreQuietly();
    [[nodiscard]] int indexOfKey(const QString &key) const;
    [[nodiscard]] bool comparing() const { return !m_compare.isEmpty(); }
    void releaseSource();

    QPointer<PickGallerySource> m_source;
    // Must stay below the source's count(), and that can shrink: at index 3 of 4 photos, dropping
    // one leaves a count of 3 and puts this index past the end.
    int m_current = 0;
    qreal m_scale = 1;
    bool m_showThumbnails = true;
    QStringList m_compare;
    bool m_firstShow = true;

    // The widget pointers from here on start as null, so code that can run before they are set,
    // such as an event handler, must not assume they exist.
    QWidget *m_single = nullptr;
    QWidget *m_compareBar = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_name = nullptr;
    QWidget *m_middle = nullptr;
    QAbstractButton *m_remark = nullptr;
    QAbstractButton *m_zoomOut = nullptr;
    QAbstractButton *m_zoomIn = nullptr;
    PickToggle *m_toggle = nullptr;
    QAbstractButton *m_back = nullptr;
    QLabel *m_compareTitle = nullptr;
    ViewerFrame *m_frame = nullptr;
    PickCompareView *m_compareView = nullptr;
    ProgressRing *m_ring = nullptr;
    QWidget *m_bottom = nullptr;
    QAbstractButton *m_stripToggle = nullptr;
    QAbstractButton *m_bottomZoomOut = nullptr;
    QAbstractButton *m_bottomZoomIn = nullptr;
    QWidget *m_failed = nullptr;
    QAbstractButton *m_retry = nullptr;
    QWidget *m_windowBar = nullptr;
};
