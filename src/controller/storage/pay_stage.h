#pragma once

#include "controller/recheck.h"

// Where a storage payment stands, as its dialog shows it.
enum class PayStage
{
    Waiting,     // the pay code is on its way
    Code,        // the pay code is shown
    CodeFailed,  // the pay code did not come: say so and offer to ask again
    Confirming,  // a payment notice came: the held packs are read until they show it
    Unconfirmed, // they did not show it in time: the payment is being confirmed
    Paid,        // the held packs show the payment
};

// The stage from where the payment's confirmation stands (it comes first: a
// paid code is not shown again) and from the code.
[[nodiscard]] inline PayStage payStageOf(Recheck::State confirmation, bool hasCode, bool codeFailed)
{
    switch (confirmation) {
    case Recheck::State::Confirmed:
        return PayStage::Paid;
    case Recheck::State::Checking:
        return PayStage::Confirming;
    case Recheck::State::GaveUp:
        return PayStage::Unconfirmed;
    case Recheck::State::Idle:
        break;
    }
    return hasCode ? PayStage::Code : codeFailed ? PayStage::CodeFailed : PayStage::Waiting;
}
