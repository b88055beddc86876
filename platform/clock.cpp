/*
 * Answers with the local calendar date, or with a fixed one held here until fix_date is given
 * null.
 */
#include "platform/clock.h"

#include <ctime>
#include <optional>

namespace platform {
namespace {
std::optional<Date> fixed_date;
}

Date today() {
    if (fixed_date) return *fixed_date;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void fix_date(const Date* date) {
    if (date != nullptr) {
        fixed_date = *date;
    } else {
        fixed_date.reset();
    }
}

}  // namespace platform
