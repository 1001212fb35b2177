#pragma once

struct Portfolio;
class QWidget;

// What the showcase opens of other features: the reservation list of the
// schedule and a portfolio's page. Each is one line to point at the real
// dialog or page once it is there.
void openReservationListDialog(QWidget *context);
void openPortfolioPage(QWidget *context, const Portfolio &portfolio);
