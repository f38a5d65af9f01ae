// The hack as XScreenSaver starts it: a small statically linked program that holds SIGTERM
// and SIGINT back, then becomes the real `orvane`, which lives at a fixed place beside it.
//
// A screen saver is often stopped as soon as it starts. The real program holds the stop
// signals from its own first instruction, but the dynamic loader runs before that, for
// milliseconds, mapping and relocating its libraries; a signal then takes its default action
// and the hack dies by SIGTERM instead of ending with 0. This program has no loader to wait
// for, and holds them at its very first instruction. The mask survives execve and a held
// signal stays pending across it, so the real program finds the stop waiting when it takes
// the signals, as it would had the stop come a moment later.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/printable.h"

namespace {

void holdStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

#if defined(__x86_64__)
// The entry point (-e): one system call, then the C library's own entry. Even a static C
// library's start-up takes a while before any initialiser of ours runs (0.4 ms in a virtual
// machine, where each of its processor queries traps), and a signal then would be fatal.
// Only position-independent addressing, since the program has not relocated itself yet;
// %rdx, which the kernel hands to _start, is kept.
extern "C" [[gnu::used]] const unsigned long orvaneStopSignals =
    (1ul << (SIGTERM - 1)) | (1ul << (SIGINT - 1));
static_assert(SIG_BLOCK == 0);
asm(R"(
    .text
    .globl orvane_launcher_entry
    .type orvane_launcher_entry, @function
orvane_launcher_entry:
    mov %rdx, %r12
    mov $14, %eax                     # rt_sigprocmask(SIG_BLOCK, &set, NULL, sizeof set)
    xor %edi, %edi
    lea orvaneStopSignals(%rip), %rsi
    xor %edx, %edx
    mov $8, %r10d
    syscall
    mov %r12, %rdx
    jmp _start
    .size orvane_launcher_entry, .-orvane_launcher_entry
)");
#else
// Elsewhere the earliest a static program's own code runs: before the C library's and our
// initialisers.
extern "C" void holdStopSignalsFirst(int, char**, char**) { holdStopSignals(); }
[[gnu::used,
  gnu::section(".preinit_array")]] void (*const holdFirst)(int, char**,
                                                           char**) = holdStopSignalsFirst;
#endif

// The real program, found from where this one lives (its links resolved, as /usr/bin/orvane
// leads here), never through PATH or the environment: XScreenSaver's hack directory and
// Orvane's own private one are siblings, <dir>/xscreensaver/orvane and <dir>/orvane/orvane.
constexpr char realProgram[] = "orvane/orvane";

[[noreturn]] void cannotStart(const std::string& what) {
    const std::string line = "orvane: cannot start " + orvane::app::printable(what) + ": " +
                             orvane::app::printable(std::strerror(errno)) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

// This program's directory's parent, with its slash, from /proc/self/exe.
std::string parentDirectory() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    if (length < 0) cannotStart("/proc/self/exe");
    if (std::size_t(length) >= sizeof self) {
        errno = ENAMETOOLONG;
        cannotStart("/proc/self/exe");
    }
    std::string path(self, std::size_t(length));
    const std::size_t ownSlash = path.rfind('/');
    const std::size_t parentSlash = ownSlash == 0 || ownSlash == std::string::npos
                                        ? std::string::npos
                                        : path.rfind('/', ownSlash - 1);
    if (parentSlash == std::string::npos) {
        errno = ENOENT;
        cannotStart(path.substr(0, ownSlash + 1) + "../" + realProgram);
    }
    return path.substr(0, parentSlash + 1);
}

}  // namespace

int main(int, char** argv) {
    holdStopSignals();  // held already at the entry or in the preinit function; harmless again
    const std::string real = parentDirectory() + realProgram;
    ::execv(real.c_str(), argv);  // argv[0] as we were given it, so messages name the command
    cannotStart(real);
}
