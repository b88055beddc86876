// Turns po/en.po into the catalogue the programs look their English texts
// up in: make_catalogue INPUT.po OUTPUT.cpp
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/po_file.h"

// Returns 64 for wrong arguments and 1 when reading, parsing or writing fails.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_catalogue INPUT.po OUTPUT.cpp\n";
        return 64;
    }
    std::ifstream input(argv[1], std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    // An empty file sets the fail bit on text, not on input, so it passes as empty text.
    if (!input) {
        std::cerr << "make_catalogue: cannot read " << argv[1] << '\n';
        return 1;
    }
    try {
        // The source is complete before the output is opened, so a PoError leaves an existing
        // output untouched.
        const std::string source = catalogue_source(read_po_entries(text.str()));
        std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
        output << source;
        // Flushing here brings out write errors that the destructor would swallow.
        if (!output.flush()) {
            std::cerr << "make_catalogue: cannot write " << argv[2] << '\n';
            return 1;
        }
    } catch (const PoError& error) {
        std::cerr << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
