#pragma once

#include "model/photog.h"

#include <optional>

// Shared helpers of the whole program.
namespace CommonUtil {

// Key of the stored sign-in.
inline const QString kPhotogKey = QStringLiteral("photog");

// The stored photographer, or nothing. A stored token that cannot be opened
// with this user's key (a store copied from elsewhere) reads as "not signed in".
std::optional<Photog> getLocalPhotog();
// Stores the photographer as the sign-in: the token and the payout account
// fields protected for this user, no password. False when it could not be saved.
bool storeLocalPhotog(const Photog &photog);
void removeLocalPhotog();

} // namespace CommonUtil
