// Practice: skill from the band's gear.
#pragma once

void run_practice();
