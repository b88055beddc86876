#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/cp437.h"
#include "platform/io_error.h"

namespace platform {
namespace {

constexpr std::size_t line_limit = 255;

// The run-time's number for a failed open or create.
int open_error_code(int error) {
    switch (error) {
        case ENOENT:
            return io_error::file_not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return io_error::path_not_found;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return io_error::access_denied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return io_error::disk_write_error;
        default:
            return io_error::disk_read_error;
    }
}

[[noreturn]] void fail(int code, const std::string& path, int error = 0) { throw IoError(code, path, error); }

// A missing file in a missing folder is "path not found", as the old
// run-time told the two apart.
int missing_file_code(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) return io_error::path_not_found;
    return io_error::file_not_found;
}

void fail_to_open(const std::string& path, int error) {
    fail(error == ENOENT ? missing_file_code(path) : open_error_code(error), path, error);
}

// Opens a file to read without waiting on it: a FIFO or a device opens at
// once and is then refused, as a folder is, since only a regular file has an
// end that comes.
int open_regular_file(const std::string& path, struct stat& status) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) fail_to_open(path, errno);
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(descriptor);
        fail(io_error::access_denied, path, error);
    }
    return descriptor;
}

[[noreturn]] void fail_too_large(const std::string& path) { fail(io_error::invalid_numeric_format, path, EFBIG); }

}  // namespace

std::string read_whole_file(const std::string& path, std::size_t limit) {
    struct stat status {};
    const int descriptor = open_regular_file(path, status);
    if (static_cast<std::uintmax_t>(status.st_size) > limit) {
        ::close(descriptor);
        fail_too_large(path);
    }
    // The file may grow while it is read: one byte past the limit is enough
    // to know.
    std::string bytes(std::min<std::size_t>(static_cast<std::size_t>(status.st_size), limit) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit) break;
            bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(descriptor);
            fail(io_error::disk_read_error, path, error);
        }
        filled += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    if (filled > limit) fail_too_large(path);
    bytes.resize(filled);
    return bytes;
}

namespace {

int create_temporary(char* name_template) { return ::mkstemp(name_template); }
int open_folder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

constexpr FileOperations system_operations = {create_temporary, ::write, ::fsync, ::close, ::rename, open_folder};
const FileOperations* active_operations = nullptr;

const FileOperations& operations() { return active_operations ? *active_operations : system_operations; }

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = operations().write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (count == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : ".";
}

// The kernel's rule for links in shared folders (fs.protected_symlinks): in a
// sticky folder that others may write, a link is followed only when it is
// the player's own or the folder owner's, so that nobody can plant one there
// that turns the player's write onto a file of his elsewhere.
bool may_follow_link(const std::filesystem::path& link) {
    struct stat link_status {}, folder_status {};
    if (::lstat(link.c_str(), &link_status) != 0 || ::stat(folder_of(link).c_str(), &folder_status) != 0)
        return false;
    const bool shared = (folder_status.st_mode & S_ISVTX) && (folder_status.st_mode & S_IWOTH);
    return !shared || link_status.st_uid == ::geteuid() || link_status.st_uid == folder_status.st_uid;
}

// The end of a chain of symbolic links, or `path` itself.
std::filesystem::path final_target(const std::string& path) {
    std::filesystem::path current(path);
    for (int link = 0; link < 40; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) return current;
        if (!may_follow_link(current)) fail(io_error::access_denied, path, EACCES);
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    fail(io_error::path_not_found, path, ELOOP);
}

// Whether `path` still names the file that `descriptor` has open.
bool names_descriptor(const std::string& path, int descriptor) {
    struct stat named {}, held {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(descriptor, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

// A new temporary file beside `target`, open and locked; its name in `name`.
int create_locked_temporary(const std::filesystem::path& target, std::string& name, const std::string& path) {
    for (int attempt = 0;; ++attempt) {
        name = (folder_of(target) / ("." + target.filename().string() + ".XXXXXX")).string();
        const int descriptor = operations().create_temporary(name.data());
        if (descriptor < 0) {
            const int error = errno;
            fail(error == ENOENT ? io_error::path_not_found : open_error_code(error), path, error);
        }
        while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
        // A starting program may have removed the file before it was locked.
        if (names_descriptor(name, descriptor)) return descriptor;
        ::close(descriptor);
        if (attempt == 3) fail(io_error::disk_write_error, path, EEXIST);
    }
}

// ".NAME." and the six letters or digits that mkstemp puts in place of XXXXXX.
bool is_temporary_name(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    for (char character : name.substr(prefix.size())) {
        if (!std::isalnum(static_cast<unsigned char>(character))) return false;
    }
    return true;
}

}  // namespace

TextFileReader::TextFileReader(const std::string& path)
    : path_(path), bytes_(read_whole_file(path, text_file_limit)) {}

void TextFileReader::skip_line_end() {
    if (position_ < bytes_.size() && bytes_[position_] == '\r') {
        ++position_;
        if (position_ < bytes_.size() && bytes_[position_] == '\n') ++position_;
    } else if (position_ < bytes_.size() && bytes_[position_] == '\n') {
        ++position_;
    }
}

std::string TextFileReader::read_line() {
    const std::size_t start = position_;
    while (position_ < bytes_.size() && bytes_[position_] != '\r' && bytes_[position_] != '\n') ++position_;
    const std::size_t length = std::min(position_ - start, line_limit);
    std::string line = cp437_to_utf8(std::string_view(bytes_).substr(start, length));
    skip_line_end();
    return line;
}

std::int32_t TextFileReader::read_number() {
    const auto is_blank = [](char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; };
    while (position_ < bytes_.size() && is_blank(bytes_[position_])) ++position_;
    bool negative = false;
    if (position_ < bytes_.size() && (bytes_[position_] == '+' || bytes_[position_] == '-')) {
        negative = bytes_[position_] == '-';
        ++position_;
    }
    std::uint32_t magnitude = 0;
    std::size_t digits = 0;
    while (position_ < bytes_.size() && bytes_[position_] >= '0' && bytes_[position_] <= '9') {
        magnitude = magnitude * 10 + static_cast<std::uint32_t>(bytes_[position_] - '0');
        ++position_;
        ++digits;
    }
    if (digits == 0) throw IoError(io_error::invalid_numeric_format, path_);
    read_line();  // the rest of the number's line
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

TextFileWriter::TextFileWriter(std::string path) : path_(std::move(path)) {}

void TextFileWriter::write_text(std::string_view text) { bytes_ += utf8_to_cp437(text); }

void TextFileWriter::write_number(std::int64_t number) { bytes_ += std::to_string(number); }

void TextFileWriter::end_line() { bytes_ += "\r\n"; }

void TextFileWriter::commit() { replace_file_atomically(path_, bytes_); }

FileLock::FileLock(const std::string& path) {
    for (;;) {
        struct stat status {};
        descriptor_ = open_regular_file(path, status);
        // Where locks are not supported the file is used unlocked.
        while (::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Another holder may have replaced the file while this one waited:
        // the lock then stands on the old file, and the new one is locked.
        if (names_descriptor(path, descriptor_)) return;
        ::close(descriptor_);
    }
}

FileLock::~FileLock() { ::close(descriptor_); }

void replace_file_atomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target = final_target(path);
    const std::filesystem::path folder = folder_of(target);

    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        const int error = errno;
        fail(open_error_code(error), path, error);
    }
    // Only a regular file is replaced: a folder, a FIFO or a device stays.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        fail(io_error::access_denied, path, S_ISDIR(existing.st_mode) ? EISDIR : EACCES);

    std::string temporary;
    const int descriptor = create_locked_temporary(target, temporary, path);
    // A second descriptor keeps the lock from the file's close to its rename.
    const int lock = ::dup(descriptor);
    const auto give_up = [&](int code, int error) {
        ::unlink(temporary.c_str());
        if (lock >= 0) ::close(lock);
        fail(code, path, error);
    };

    // A new file gets the usual permissions, not mkstemp's private ones; an
    // existing file keeps its own.
    const mode_t mode = exists ? (existing.st_mode & 07777) : 0644;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, mode & ~mask);

    if (!write_all(descriptor, bytes) || operations().sync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        give_up(io_error::disk_write_error, error);
    }
    if (operations().close(descriptor) != 0) give_up(io_error::disk_write_error, errno);
    if (operations().rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        give_up(open_error_code(error), error);
    }
    if (lock >= 0) ::close(lock);

    // The new file is in place and readable, so the write has succeeded: a
    // folder that cannot be synced is not reported, since a retry would only
    // write the same file again (and rank a result twice).
    const int folder_descriptor = operations().open_folder(folder.c_str());
    if (folder_descriptor < 0) return;
    operations().sync(folder_descriptor);
    ::close(folder_descriptor);
}

void remove_stale_temporary_files(const std::string& path) {
    std::filesystem::path target;
    try {
        target = final_target(path);
    } catch (const IoError&) {
        return;
    }
    const std::string prefix = "." + target.filename().string() + ".";
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder_of(target), error), end; !error && entry != end;
         entry.increment(error)) {
        if (is_temporary_name(entry->path().filename().string(), prefix)) candidates.push_back(entry->path());
    }
    for (const std::filesystem::path& candidate : candidates) {
        const int descriptor = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) continue;
        // A writer holds its lock until the rename; a killed one holds none.
        struct stat status {};
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && names_descriptor(candidate.string(), descriptor)) {
            ::unlink(candidate.c_str());
        }
        ::close(descriptor);
    }
}

void set_file_operations(const FileOperations* operations) { active_operations = operations; }

}  // namespace platform
