#pragma once

#include "model/photog.h"

#include <QString>

#include <optional>

// Shared helpers of the whole program.
namespace CommonUtil {

// Key of the stored sign-in.
inline const QString kPhotogKey = QStringLiteral("photog");

// The stored photographer, or nothing. A stored token that cannot be opened
// with this user's key (a store copied from elsewhere) reads as "not signed in".
std::optional<Photog> getLocalPhotog();
// Keeps the photographer as the sign-in in the store, saved soon: the token
// and the payout account fields protected for this user, no password. False
// when they could not be protected. A caller that must know the sign-in is
// on disk awaits the store's saveNow().
bool storeLocalPhotog(const Photog &photog);
// Drops the sign-in from the store and has it saved at once, without waiting.
void removeLocalPhotog();

// Thumbnail address: the cloud store scales the photo proportionally to
// `width` (fraction cut). Views pass their width times the pixel ratio.
[[nodiscard]] QString scaleImage(const QString &url, double width);

// Storage figures (KB) as "921.59MB", "117.73GB", "1.0TB": cut, never rounded,
// after two decimals, so a quota never looks larger than it is.
[[nodiscard]] QString getStorageSize(qint64 kb);
// Local file sizes (bytes): "488KB" below 0.9 MB, else "1.18MB" (rounded).
[[nodiscard]] QString getFileSize(qint64 bytes);
// Yuan without needless zeros: 12.50 -> "12.5", 100.0 -> "100".
[[nodiscard]] QString formatPrice(double yuan);

// "138 0013 8000": groups of 3, 4, 4 and the rest.
[[nodiscard]] QString formatMobile(const QString &mobile);
// "138****8000": the middle four characters of an 11-character number masked.
[[nodiscard]] QString formatStarMobile(const QString &mobile);

// A photo's pixel size from its object key ("…-1920x1080-.jpg"), "720x720" when absent.
[[nodiscard]] QString getSizeStr(const QString &url);
// The height at which a photo shown `width` wide keeps its proportions, which
// are held within 1:100 and 100:1.
[[nodiscard]] double getPhotoHeight(const QString &url, double width);
// Whether a file name is a photo the program uploads (jpg, jpeg, png; hidden files never).
[[nodiscard]] bool isValidJpgFile(const QString &fileName);

} // namespace CommonUtil
