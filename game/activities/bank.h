// The bank, its loans, the instalments and the tax collector.
#pragma once

void run_bank();
void take_loan();
void pay_off_loan();
void collect_instalment();
void levy_tax();
