// The old run-time's input/output errors. A failed file operation raises an
// IoError, which each program's main catches: the terminal is restored, one
// line names the error, and the program ends with the error's number.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

namespace io_error {
inline constexpr int file_not_found = 2;
inline constexpr int path_not_found = 3;
inline constexpr int access_denied = 5;
inline constexpr int disk_read_error = 100;
inline constexpr int disk_write_error = 101;
inline constexpr int invalid_numeric_format = 106;
}  // namespace io_error

// The run-time's words for its error numbers.
inline const char* describe_io_error(int code) {
    switch (code) {
        case io_error::file_not_found: return "file not found";
        case io_error::path_not_found: return "path not found";
        case io_error::access_denied: return "access denied";
        case io_error::disk_read_error: return "disk read error";
        case io_error::disk_write_error: return "disk write error";
        case io_error::invalid_numeric_format: return "invalid numeric format";
        default: return "input/output error";
    }
}

// Its message is the line the program ends with, for example
// "Runtime error 2: setup.cfg: file not found". The system's errno, when one
// lies behind the error, tells a program its cause more closely (a full disk
// and a broken one are both error 101).
class IoError : public std::runtime_error {
public:
    IoError(int code, const std::string& file, int system_error = 0)
        : std::runtime_error("Runtime error " + std::to_string(code) + ": " + file + ": " + describe_io_error(code)),
          code_(code),
          file_(file),
          system_error_(system_error) {}

    int code() const { return code_; }
    const std::string& file() const { return file_; }
    // An errno value, or 0.
    int system_error() const { return system_error_; }

private:
    int code_;
    std::string file_;
    int system_error_;
};

}  // namespace platform
