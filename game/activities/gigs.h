// The gig menu and its venues.
#pragma once

void run_gig_menu();
void gig_market_square();
void gig_pub();
void gig_shop();
void gig_kokkola();
void gig_charity();
void gig_europe();
