#pragma once

class QWidget;

// Openers of the tools that other features build. Until they land, each
// shows a small stand-in dialog saying the tool is on its way.

// The batch watermark dialog.
void openWatermarkToolDialog(QWidget *context);
// The local picking page (it asks for its folder itself).
void openLocalPickingPage(QWidget *context);
