// Text files as the old run-time read and wrote them: lines of code-page-437
// bytes ended by carriage return and line feed, numbers in decimal. Each file
// is read or written whole within one operation; every failure raises an
// IoError with the run-time's number.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Reads a whole file at construction and hands out its lines and numbers.
class TextFileReader {
public:
    explicit TextFileReader(const std::string& path);

    // The next line as UTF-8, at most 255 characters; the rest of the line
    // is dropped. CR LF, a lone LF or a lone CR end a line. At the end of the
    // file: an empty line.
    std::string read_line();

    // Skips blanks, tabs and line ends, reads an optional sign and decimal
    // digits (wrapping at 32 bits), then skips the rest of the line. No
    // number there, or the end of the file, is error 106.
    std::int32_t read_number();

private:
    void skip_line_end();

    std::string path_;
    std::string bytes_;
    std::size_t position_ = 0;
};

// Collects the lines of a file and replaces the file with them atomically:
// written to a temporary file in the same folder, flushed and fsynced,
// renamed over the old file, the folder fsynced. On any failure the
// temporary file is removed and the old file is left whole.
class TextFileWriter {
public:
    explicit TextFileWriter(std::string path);

    void write_text(std::string_view text);
    void write_number(std::int64_t number);
    void end_line();

    template <class... Parts>
    void write_line(const Parts&... parts) {
        (write_part(parts), ...);
        end_line();
    }

    // Writes the file; nothing reaches the disk before this.
    void commit();

private:
    void write_part(std::string_view text) { write_text(text); }
    template <std::integral Number>
        requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
    void write_part(Number number) {
        write_number(number);
    }

    std::string path_;
    std::string bytes_;
};

// Replaces `path` with `bytes` as TextFileWriter::commit does.
void replace_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace platform
