// Placeholder: writes an empty file.
#include <fstream>
int main(int, char** argv) { std::ofstream out(argv[1], std::ios::binary); }
