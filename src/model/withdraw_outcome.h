#pragma once

// How a request to withdraw an order ended, as far as this program can tell.
enum class WithdrawOutcome
{
    Done,      // the service took it
    Refused,   // the service said no: the photographer may choose again
    Unsettled, // the reply was lost and the orders have not told yet
    Blocked,   // nothing was sent: the order is on its way, taken, or its outcome not known
};
