#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/item_photo.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// One photo of a portfolio or a package, as the photo grid and the viewers
// show it (`ownerId` is the portfolio's or the package's id).
struct ItemPhoto
{
    qint64 id = 0;
    qint64 ownerId = 0;
    QString url;
    QString originalName;
    qint64 size = 0;
    qint64 uploadTime = 0;
    qint64 orderNum = 0;

    static ItemPhoto from(const PhotoPort &p)
    {
        return {p.id, p.portId, p.url, p.originalName, p.size, p.uploadTime, p.orderNum};
    }
    static ItemPhoto from(const PhotoCombo &p)
    {
        return {p.id, p.comboId, p.url, p.originalName, p.size, p.uploadTime, p.orderNum};
    }
};

// Photos are shared objects: the selection holds the very photos of the list
// (membership by identity). The list itself is never edited in place: every
// change makes a new list and swaps it in, so a viewer that holds an older
// list keeps valid indexes into it.
using ItemPhotoPtr = std::shared_ptr<ItemPhoto>;
using ItemPhotoList = QList<ItemPhotoPtr>;
using SharedPhotoList = std::shared_ptr<const ItemPhotoList>;

// The photos of one open portfolio or package: pages of 50, the selection,
// delete, the order-number move and pin, and the duplicate filter of the
// upload hand-off. PhotoPortController and PhotoComboController are its two
// kinds (each registered under "id-" and the item's id).
class ItemPhotoController : public Controller
{
    Q_OBJECT
public:
    enum class Kind
    {
        Portfolio,
        Combo
    };
    enum class Modifier
    {
        None,
        Ctrl, // the left Ctrl or left Windows key
        Shift // the left Shift key
    };
    static constexpr int kDoubleTapMs = 300;
    static constexpr int kDefaultColumns = 5;

    ItemPhotoController(Kind kind, qint64 id, QObject *view = nullptr);
    ~ItemPhotoController() override;

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] const SharedPhotoList &photos() const { return m_photos; }
    [[nodiscard]] int count() const { return int(m_photos->size()); }
    [[nodiscard]] const ItemPhotoList &selectedPhotos() const { return m_selected; }
    [[nodiscard]] bool isSelected(const ItemPhotoPtr &photo) const { return m_selected.contains(photo); }
    [[nodiscard]] QList<int> selectedIndexes() const;
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isLoadingMore() const { return m_loadingMore; }
    [[nodiscard]] bool isCtrlKeyPressed() const { return m_ctrl; }
    [[nodiscard]] int columnNum() const { return m_columnNum; }
    [[nodiscard]] int viewIndex() const { return m_viewIndex; }

    void onInit() override;
    void onClose() override;

    // The first page replaces the list (a reload supersedes pages in flight).
    QCoro::Task<> loadPhotos();
    // The next page, appended; one at a time.
    QCoro::Task<> loadMore();
    void addPhotoItem(const ItemPhoto &photo);

    void select(int index);
    void selectMulti(int index);
    void selectContinuously(int index);
    void selectRange(int start, int end);
    void selectAll();
    void clearSelect();
    void changeCtrlKeyPressed(bool pressed);
    // A tap on the tile at `index`: a second tap on the same photo within
    // 300 ms selects it alone and returns its index, for the view to open the
    // viewer there; otherwise the selection follows the modifier.
    std::optional<int> tap(int index, Modifier modifier);
    // Enter: the lowest selected index, where the viewer opens.
    [[nodiscard]] std::optional<int> firstSelectedIndex() const;

    // Deletes the whole selection after a confirmation over `context`.
    QCoro::Task<> deletePhotos(QObject *context);
    // Drops photos from the list at once (a viewer deleted them).
    void removeLocally(const QList<qint64> &ids);
    // A viewer's delete of one photo, once confirmed: on success the
    // selection empties, the photo leaves the list, the first page reloads
    // and the item's event goes out (its page reloads the record on it).
    QCoro::Task<bool> deleteOne(ItemPhotoPtr photo);
    void reorder(int from, int to);
    void reorderToTop(qint64 photoId);
    // Portfolios only.
    QCoro::Task<bool> setCover(QObject *context, ItemPhotoPtr photo);
    QCoro::Task<> reorderByName(QObject *context);
    void changeViewIndex(int index);
    void updateColumnNum(int position);
    // The column count of a slider position (0..100).
    [[nodiscard]] static int columnsFor(int position);

    // The files that go on to the upload dialog: each once, in order,
    // without those named like a loaded photo; `duplicates` counts the
    // distinct files left out.
    struct Filtered
    {
        QStringList files;
        int duplicates = 0;
    };
    [[nodiscard]] Filtered filterDuplicates(const QStringList &files) const;

    [[nodiscard]] QString itemEvent() const;

private:
    void swapIn(ItemPhotoList list);
    QCoro::Task<QList<ItemPhoto>> fetch(qint64 offset) const;

    const Kind m_kind;
    const qint64 m_id;
    SharedPhotoList m_photos;
    ItemPhotoList m_selected;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_ctrl = false;
    int m_columnNum = kDefaultColumns;
    int m_viewIndex = 0;
    std::optional<qint64> m_lastTapTime;
    std::optional<qint64> m_lastTapPhotoId;
    quint64 m_generation = 0;
    EventBus::Listener m_uploadSuccessCallback;
    EventBus::Listener m_columnNumChangedCallback;
};

class PhotoPortController final : public ItemPhotoController
{
    Q_OBJECT
public:
    explicit PhotoPortController(qint64 portfolioId, QObject *view = nullptr)
        : ItemPhotoController(Kind::Portfolio, portfolioId, view)
    {}
};

class PhotoComboController final : public ItemPhotoController
{
    Q_OBJECT
public:
    explicit PhotoComboController(qint64 comboId, QObject *view = nullptr)
        : ItemPhotoController(Kind::Combo, comboId, view)
    {}
};
