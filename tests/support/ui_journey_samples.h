#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the photographer of the devserver's samples knows of their own work
// before a journey starts, read from the service (the records themselves
// stay out of the journeys: the sample model's `User` would shadow the
// `User::` steps).
namespace JourneySamples {

// A project whose client has submitted picks, with no finals yet.
struct PickedProject
{
    qint64 id = 0;
    QString title;
    QStringList pickNames; // the `originalName` of every pick
};
std::optional<PickedProject> pickedProject();

// The title of the first portfolio, and of the first package, of the list.
QString firstPortfolioTitle();
QString firstPackageTitle();

} // namespace JourneySamples
