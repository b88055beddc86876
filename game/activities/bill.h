// The monthly bill on its giro form, and the forgery fine.
#pragma once

void send_monthly_bill();
void draw_bill_paper();
