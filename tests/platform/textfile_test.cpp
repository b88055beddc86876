#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io_error.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class TextFiles : public harness::ConsoleTest {};

using harness::io_error_of;

TEST_F(TextFiles, LinesEndAtCrLfLoneLfOrLoneCr) {
    write_file("lines.txt", "one\r\ntwo\nthree\rfour");
    TextFileReader reader("lines.txt");
    EXPECT_EQ(reader.read_line(), "one");
    EXPECT_EQ(reader.read_line(), "two");
    EXPECT_EQ(reader.read_line(), "three");
    EXPECT_EQ(reader.read_line(), "four");
    EXPECT_EQ(reader.read_line(), "") << "past the end";
}

TEST_F(TextFiles, ALineKeeps255CharactersAndDropsTheRest) {
    write_file("long.txt", std::string(300, 'x') + "\r\nnext\r\n");
    TextFileReader reader("long.txt");
    EXPECT_EQ(reader.read_line(), std::string(255, 'x'));
    EXPECT_EQ(reader.read_line(), "next");
}

TEST_F(TextFiles, LinesAreDecodedFromCodePage437) {
    write_file("names.txt", "J\x84rvi\xDB\r\n");
    EXPECT_EQ(TextFileReader("names.txt").read_line(), "Järvi█");
}

TEST_F(TextFiles, NumbersSkipBlanksAndLineEndsThenTheRestOfTheirLine) {
    write_file("numbers.txt", "  42 apples\r\n\r\n\t-17\r\n+5x\r\nafter\r\n4294967297\r\n");
    TextFileReader reader("numbers.txt");
    EXPECT_EQ(reader.read_number(), 42);
    EXPECT_EQ(reader.read_number(), -17);
    EXPECT_EQ(reader.read_number(), 5);
    EXPECT_EQ(reader.read_line(), "after");
    EXPECT_EQ(reader.read_number(), 1) << "wraps at 32 bits";
}

TEST_F(TextFiles, ALineWithoutANumberOrTheEndOfTheFileIsError106) {
    write_file("bad.txt", "abc\r\n");
    EXPECT_EQ(io_error_of([] { TextFileReader("bad.txt").read_number(); }), io_error::invalid_numeric_format);
    write_file("sign.txt", "-\r\n");
    EXPECT_EQ(io_error_of([] { TextFileReader("sign.txt").read_number(); }), io_error::invalid_numeric_format);
    write_file("empty.txt", "");
    EXPECT_EQ(io_error_of([] { TextFileReader("empty.txt").read_number(); }), io_error::invalid_numeric_format);
}

TEST_F(TextFiles, OpeningFailuresCarryTheRunTimesNumbers) {
    std::filesystem::create_directory("folder");
    EXPECT_EQ(io_error_of([] { TextFileReader("missing.txt"); }), io_error::file_not_found);
    EXPECT_EQ(io_error_of([] { TextFileReader("nowhere/missing.txt"); }), io_error::path_not_found);
    EXPECT_EQ(io_error_of([] { TextFileReader("folder"); }), io_error::access_denied);
    EXPECT_EQ(io_error_of([] { TextFileWriter("nowhere/new.txt").commit(); }), io_error::path_not_found);
}

TEST_F(TextFiles, TheErrorMessageNamesTheNumberTheFileAndTheCause) {
    try {
        TextFileReader reader("setup.cfg");
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Runtime error 2: setup.cfg: file not found");
    }
}

TEST_F(TextFiles, WrittenLinesEndInCrLfInCodePage437) {
    TextFileWriter writer("out.txt");
    writer.write_line("Sävellä", -12);
    writer.write_line();
    writer.write_line(std::int16_t{7});
    EXPECT_FALSE(file_exists("out.txt")) << "nothing is written before the commit";
    writer.commit();
    EXPECT_EQ(read_file("out.txt"), "S\x84vell\x84-12\r\n\r\n7\r\n");
}

TEST_F(TextFiles, ReplacingAFileLeavesNoTemporaryFileBehind) {
    write_file("hall.dat", "old\r\n");
    replace_file_atomically("hall.dat", "new\r\n");
    EXPECT_EQ(read_file("hall.dat"), "new\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// A write that fails half-way (the file-size limit stands in for a full
// disk) leaves the old file whole and removes the temporary file.
TEST_F(TextFiles, AReplaceThatFailsHalfWayLeavesTheOldFileWhole) {
    const std::string old_contents = "the old hall of fame\r\n";
    write_file("vomp.dat", old_contents);

    const int code = harness::io_error_with_file_size_limit(
        100, [] { replace_file_atomically("vomp.dat", std::string(1000, 'x')); });

    EXPECT_EQ(code, io_error::disk_write_error);
    EXPECT_EQ(read_file("vomp.dat"), old_contents);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
