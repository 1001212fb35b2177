#pragma once

class QWidget;

// Openers of the tools that other features build. Until they land, each
// shows a small stand-in dialog saying the tool is on its way.

// The local picking page (it asks for its folder itself).
void openLocalPickingPage(QWidget *context);
