#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the service holds, read through the program's own services: where a
// journey finds its sample records and checks what a user's action left
// there. It hides the records' types, so a test that acts through `User::`
// (which shares its name with the client record) needs no model header.
namespace JourneyService {

struct Item
{
    qint64 id = 0;
    QString title;
};

// The newest project still open for picking, or the newest one (not locked)
// whose client has submitted the picks.
std::optional<Item> project(bool submitted);
// A project whose client has submitted picks and that has no finals yet,
// with the original names of the picks, sorted.
struct PickedProject
{
    qint64 id = 0;
    QString title;
    QStringList picks;
};
std::optional<PickedProject> pickedProject();
std::optional<Item> firstPortfolio();
std::optional<Item> firstPackage();

enum class Photos
{
    Drafts,
    Finals,
    Portfolio,
    Package
};
// The original names of every photo of that kind the item holds.
QStringList photoNames(Photos kind, qint64 id);

// Picture addresses; empty when there is none (or the read failed).
QString packageCover(qint64 id);
QString avatar();
QString weChatQr();
QString cardBackground();
QString projectWatermark(qint64 id);
QString projectPresetWatermark();
QString portfolioPresetWatermark();
QString packagePresetWatermark();
QString portfolioWatermark(qint64 id);
QString packageWatermark(qint64 id);

// The bytes at an address of the service's picture host; empty when none.
QByteArray download(const QString &address);

} // namespace JourneyService
