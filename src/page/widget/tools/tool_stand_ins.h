#pragma once

class QWidget;

// Openers of the tools that other features build.

// The local picking page (it asks for its folder itself).
void openLocalPickingPage(QWidget *context);
