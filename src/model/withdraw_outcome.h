#pragma once

#include <QString>

// How a request to withdraw an order ended, as far as this program can tell.
enum class WithdrawOutcome
{
    Done,      // the service took it
    Taken,     // the service refused it as taken already (by an earlier request)
    Refused,   // the service said no: the photographer may choose again
    Unsettled, // the reply was lost and the orders have not told yet
    Blocked,   // nothing was sent: the order is on its way, taken, or its outcome not known
    Unkept,    // nothing was sent: the store could not keep the order as on its way
};

// Where an order's withdrawal stands, as far as this program knows.
enum class WithdrawState
{
    Free,        // may be withdrawn, as far as this program knows
    Out,         // a request is on its way
    Unconfirmed, // the reply was lost and the orders have not told yet; read again by itself
    Lapsed,      // still not told long after the request: no longer read by itself, the service asked instead
    Done,        // the service took it
};

// What a view shows of an order's withdrawal, told in one answer: a row's
// action cell and its tooltip, the withdraw dialog's line and its buttons.
struct WithdrawLook
{
    WithdrawState state = WithdrawState::Free;
    bool withdrawn = false;  // 已收账: the order says so, or the service took it meanwhile
    QString label;           // the action cell: "收账", "收账中", "待确认", "待核实"
    QString note;            // what is known or why it cannot go; empty when nothing to say
    QString block;           // why it cannot be sent now; empty when it can
    bool askService = false; // lapsed: the photographer asks the service
};
