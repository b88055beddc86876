/*
 * Finds the English text for a Finnish one by binary search, which relies on the catalogue being
 * sorted by context, then Finnish text. The chosen language and the list of texts not found belong
 * to the whole program and last until set or cleared.
 */
#include "language/language.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "language/catalogue.h"

namespace {

Language chosen = Language::finnish;
std::vector<std::string> missing;

}  // namespace

void set_language_from_environment() {
    const char* name = std::getenv("VOMP_LANGUAGE");
    set_language(name != nullptr && std::string_view(name) == "en" ? Language::english : Language::finnish);
}

void set_language(Language language) { chosen = language; }

Language current_language() { return chosen; }

std::string_view translated(std::string_view finnish) { return translated("", finnish); }

std::string_view translated(std::string_view context, std::string_view finnish) {
    if (chosen == Language::finnish || finnish.empty()) return finnish;
    const std::span<const CatalogueEntry> catalogue = english_catalogue();
    const auto key = std::tie(context, finnish);
    const auto found = std::lower_bound(catalogue.begin(), catalogue.end(), key,
                                        [](const CatalogueEntry& entry, const auto& wanted) {
                                            return std::tie(entry.context, entry.finnish) < wanted;
                                        });
    // lower_bound gives the first entry not less than the key, which may be the end or another
    // text, so both parts are compared again.
    if (found != catalogue.end() && found->context == context && found->finnish == finnish) return found->english;
    std::string name = context.empty() ? std::string(finnish) : std::string(context) + "|" + std::string(finnish);
    // A screen asks again at every redraw; the search keeps a name from being listed twice.
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(std::move(name));
    return finnish;
}

const std::vector<std::string>& untranslated_texts() { return missing; }

void forget_untranslated_texts() { missing.clear(); }
