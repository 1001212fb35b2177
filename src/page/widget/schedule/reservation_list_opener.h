#pragma once

class QWidget;

// Opens the reservation list over the window of `context`, without waiting.
void openReservationListDialog(QWidget *context);
