// Text files as the old run-time read and wrote them: lines of code-page-437
// bytes ended by carriage return and line feed, numbers in decimal. Each file
// is read or written whole within one operation; every failure raises an
// IoError with the run-time's number.
#pragma once

#include <sys/types.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Far above what the game ever writes into setup.cfg, vomp.dat or vomp.sav.
inline constexpr std::size_t text_file_limit = 64 * 1024;

// The bytes of a whole file. Only a regular file is read, opened without
// waiting (a FIFO or a device is error 5, as a folder is); a file larger than
// `limit` bytes is refused at once as a broken one, error 106 with EFBIG
// behind it, so that an endless or huge file is never read whole.
std::string read_whole_file(const std::string& path, std::size_t limit);

// Reads a whole file at construction, as read_whole_file does with
// text_file_limit, and hands out its lines and numbers.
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

// Collects the lines of a file and replaces the file with them atomically,
// as replace_file_atomically does.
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

// Replaces `path` with `bytes`: written to a temporary file in the same
// folder, fsynced, renamed over the old file, the folder fsynced. On a
// failure before the rename the old file is left whole; the temporary file
// is removed on every failure. Once the rename is done the write has
// succeeded: a folder sync that fails then is not reported. A file that the
// player may not write is not replaced (error 5), though its folder would
// allow the rename, nor is anything that is not a regular file. A symbolic
// link is followed to its final target, which is replaced in its own folder,
// and the link stays; but in a sticky folder that others may write, a link
// that is neither the player's nor the folder owner's is not followed (error
// 5, EACCES), as the kernel's own rule for such folders has it. The temporary
// file, ".NAME.XXXXXX", is locked while it is written.
void replace_file_atomically(const std::string& path, std::string_view bytes);

// Removes the temporary files that replacing `path` left when the program
// was killed, but none that a running program is still writing.
void remove_stale_temporary_files(const std::string& path);

// An exclusive advisory lock (flock) on an existing file, held while the
// object lives, also across the file's own replacement: a program that holds
// it may read the file, work out its new contents and replace it while no
// other holder does the same. Opening the file fails as read_whole_file's
// would.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int descriptor_;
};

// The system calls that replace a file, in one table, so that a test can make
// any one of them fail. Each returns and sets errno as the call it stands for.
struct FileOperations {
    int (*create_temporary)(char* name_template);  // mkstemp
    ssize_t (*write)(int descriptor, const void* bytes, std::size_t count);
    int (*sync)(int descriptor);  // fsync, of the file and then of its folder
    int (*close)(int descriptor);
    int (*rename)(const char* from, const char* to);
    int (*open_folder)(const char* path);
};

// The table that replace_file_atomically uses; nullptr restores the system's.
void set_file_operations(const FileOperations* operations);

}  // namespace platform
