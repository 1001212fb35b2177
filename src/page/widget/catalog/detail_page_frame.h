#pragma once

class QWidget;

// Lays out the page of one portfolio or package on the window's background:
// the title bar, `titleBarHeight` high with its shadow, over the phone
// column and the main pane, which takes the rest of the width.
void buildDetailPageFrame(QWidget *page, QWidget *titleBar, int titleBarHeight, QWidget *phone, QWidget *main);
