/*
 * Lets callers open the reservation list without including the dialog's header.
 */
#include "page/widget/schedule/reservation_list_opener.h"

#include "page/widget/schedule/reservation_list_dialog.h"

void openReservationListDialog(QWidget *context)
{
    Q_UNUSED(context)
    ReservationListDialog::open();
}
