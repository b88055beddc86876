// The system date and real pauses.
#pragma once

namespace platform {

struct Date {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
};

// Today's date, or the date a test fixed with fix_date.
Date today();
void fix_date(const Date* date);

}  // namespace platform
