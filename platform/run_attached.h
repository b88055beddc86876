// What every start of a program on a console does: the backend attached
// for the run, and an error or interruption that ends it turned into the
// program's exit code.
#pragma once

#include <cerrno>
#include <cstdio>
#include <exception>

#include "platform/console.h"
#include "platform/io_error.h"
#include "platform/terminal.h"

namespace platform {

// One line on standard error, led by the program's name as every message
// of the commands is.
inline void report(const char* message) { std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message); }

// Runs `program` with `backend` attached. An error or interruption that ends
// it is reported after `give_back` has returned the display to the player,
// so that the report is the last thing he sees.
template <class Program, class GiveBack>
int run_attached(Backend& backend, Program program, GiveBack give_back) {
    attach_backend(&backend);
    struct Detach {
        ~Detach() { attach_backend(nullptr); }
    } detach;
    try {
        return program();
    } catch (const IoError& error) {
        give_back();
        report(error.what());
        return error.code();
    } catch (const Interrupted& interruption) {
        give_back();
        return 128 + interruption.signal_number();
    } catch (const std::exception& error) {
        give_back();
        report(error.what());
        return 1;
    }
}

}  // namespace platform
