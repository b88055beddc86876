// Fan letters put together from random phrases.
#pragma once

void write_fan_letter();
