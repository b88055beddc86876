#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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

[[noreturn]] void fail(int code, const std::string& path) { throw IoError(code, path); }

// A missing file in a missing folder is "path not found", as the old
// run-time told the two apart.
int missing_file_code(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) return io_error::path_not_found;
    return io_error::file_not_found;
}

std::string read_whole_file(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        fail(error == ENOENT ? missing_file_code(path) : open_error_code(error), path);
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(descriptor);
            fail(error == EISDIR ? io_error::access_denied : io_error::disk_read_error, path);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return bytes;
}

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

}  // namespace

TextFileReader::TextFileReader(const std::string& path) : path_(path), bytes_(read_whole_file(path)) {}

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

void replace_file_atomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();

    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        const int error = errno;
        fail(error == ENOENT ? io_error::path_not_found : open_error_code(error), path);
    }
    const auto give_up = [&] {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        fail(io_error::disk_write_error, path);
    };
    // A new file gets the usual permissions, not mkstemp's private ones; an
    // existing file keeps its own.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, mode & ~mask);

    if (!write_all(descriptor, bytes)) give_up();
    if (::fsync(descriptor) != 0) give_up();
    if (::close(descriptor) != 0) {
        ::unlink(temporary.c_str());
        fail(io_error::disk_write_error, path);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(open_error_code(error), path);
    }
    const int folder_descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_descriptor >= 0) {
        ::fsync(folder_descriptor);
        ::close(folder_descriptor);
    }
}

}  // namespace platform
