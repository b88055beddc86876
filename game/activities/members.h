// Hiring and firing band members.
#pragma once

void run_member_trade();
