// The English catalogue, made from po/en.po at build time (make_catalogue).
#pragma once

#include <span>
#include <string_view>

struct CatalogueEntry {
    std::string_view context;  // empty where the Finnish text needs none
    std::string_view finnish;
    std::string_view english;
    int room;  // cells the place gives the English text; 0: the Finnish text's length
};

// Sorted by context, then Finnish text.
std::span<const CatalogueEntry> english_catalogue();
