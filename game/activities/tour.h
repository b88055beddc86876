// The Finnish tour: five towns on the map.
#pragma once

void gig_finland_tour();
void clear_tour_message();
