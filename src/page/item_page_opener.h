#pragma once

#include "model/combo.h"
#include "model/portfolio.h"

class HomeController;
class QWidget;

// How the cards, the create flows and the showcase open a portfolio's or a
// package's page, and the panes their global watermark presets: a page is
// pushed on the root navigator as an unnamed page route. `context` is the
// view that asks; nothing opens once it has left the screen. `home` goes to
// the page (its share card names the photographer).
void openPortfolioPage(QWidget *context, const Portfolio &portfolio, HomeController *home);
void openComboPage(QWidget *context, const Combo &combo, HomeController *home);
// "水印预设" of the portfolio and the package panes.
void openPortfolioPresets(QWidget *context);
void openComboPresets(QWidget *context);
