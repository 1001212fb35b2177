#pragma once

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>

// The pictures of a viewer that shows one photo of a list at a time (the
// project gallery, the portfolio and package viewer, the picking gallery).
// The photo shown comes first, then its neighbours on both sides, more of
// them in the way the user steps, each decoded on the imaging pool at the
// size it is shown and kept in the image loader's cache: a step, the first
// one after opening and a held arrow key alike, finds its picture ready and
// draws it as it is. Last comes the photo shown in more detail, for zooming.
//
// A few requests run at a time; a neighbour that leaves the reach before its
// turn is never asked for. The viewer says which picture stands for a photo
// (its address or file and the size to decode it to fit) and hears when one
// came in.
class PictureLookahead final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureLookahead)
public:
    struct Request
    {
        QString source; // a web address, or a file with localFile; empty: there is no picture
        bool localFile = false;
        QSize px; // decoded to fit this many device pixels; empty: not yet (the view is not laid out)
    };
    enum class Size
    {
        Shown, // as large as the view shows it
        Detail // larger, for a close look when zoomed in
    };
    using RequestFor = std::function<Request(int index, Size size)>;

    static constexpr int kAhead = 3;  // neighbours decoded in the way the user steps
    static constexpr int kBehind = 2; // and the other way
    static constexpr int kMaxInFlight = 3;

    explicit PictureLookahead(RequestFor requestFor, QObject *parent = nullptr);

    // The length of the list; the photo shown (a step also tells the way the
    // user goes). Each asks for what is missing around the photo shown.
    void setCount(int count);
    void show(int index);
    // The sizes changed (the view was laid out or resized): asks anew.
    void refresh() { pump(); }

    // The picture of photo `index` when the cache holds it, else null.
    [[nodiscard]] QImage picture(int index, Size size = Size::Shown) const;
    // The picture of photo `index` at the size shown could not be had.
    [[nodiscard]] bool hasFailed(int index) const;
    [[nodiscard]] int current() const { return m_current; }
    // Requests started so far, and those still running (tests and benchmarks).
    [[nodiscard]] int started() const { return m_started; }
    [[nodiscard]] int inFlight() const { return int(m_inFlight.size()); }

signals:
    // A picture of photo `index` came in, or failed.
    void arrived(int index);

private:
    struct Want
    {
        int index = 0;
        Size size = Size::Shown;
    };
    [[nodiscard]] static QString keyOf(const Request &request);
    [[nodiscard]] static QImage cachedFor(const Request &request);
    // What the reach around the photo shown asks for, first things first.
    [[nodiscard]] QList<Want> reach() const;
    void pump();
    static QCoro::Task<> fetch(QPointer<PictureLookahead> self, Request request, QString key);

    RequestFor m_requestFor;
    int m_count = 0;
    int m_current = -1;
    int m_direction = 1;
    // The pictures of the reach, held while they are in it.
    QHash<QString, QImage> m_held;
    QSet<QString> m_inFlight;
    QSet<QString> m_failed;
    int m_started = 0;
};
