#pragma once

struct Portfolio;
class QWidget;

#include "page/widget/schedule/reservation_list_opener.h"

// What the showcase opens of other features: the reservation list of the
// schedule and a portfolio's page.
void openPortfolioPage(QWidget *context, const Portfolio &portfolio);
