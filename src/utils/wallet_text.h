#pragma once

#include <QString>

// The texts every wallet view and the order export use for amounts, the
// withdrawal fee, order kinds and payout accounts.
namespace WalletText {

// An amount in fen as yuan, shortest exact form, no sign: 12340 -> "123.4".
[[nodiscard]] QString money(qint64 fen);
// The fee rate (tenths of a percent) with one decimal and "%": 6 -> "0.6%".
[[nodiscard]] QString feeRate(qint64 tenths);
// "加片收入", "底片下载收入", "精修片下载收入" for 1 to 3; empty otherwise.
[[nodiscard]] QString orderType(qint64 type);
// "待收账" for 0, "已收账" for any other status.
[[nodiscard]] QString withdrawStatus(qint64 statusWithdraw);

// A holder's name as it may be shown: first character, "*", last character
// (A -> A*A, ABC -> A*C); empty for an empty name.
[[nodiscard]] QString maskName(const QString &name);
// A payout account as it may be shown: an e-mail keeps its first character
// and its domain (a***@example.com); an 11-digit mobile its first three and
// last four digits (138****8000); other texts their first three and last four
// characters around "****" when longer than seven, else first and last
// around "***" (one or two characters: the first and "*").
[[nodiscard]] QString maskAccount(const QString &account);

// Pay ways of a withdrawal.
inline constexpr int kPayWayWx = 1;
inline constexpr int kPayWayAli = 2;
// "微信" or "支付宝".
[[nodiscard]] QString payWayName(int payWay);

} // namespace WalletText
