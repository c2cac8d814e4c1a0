// Web addresses go to xdg-open, started with an argument vector; a detached thread reaps it.
#include "krxOpenWebAddress.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "krxLog.h"

// An address is checked for scheme, length and control bytes before a child process gets it, and
// the caller never waits for that child, so a true result means only that the program started.
extern char** environ;

namespace krx {
namespace os {

namespace {
// Folds only text to lower case, so prefix must be given in lower case. A shorter text stops at
// its terminator, which matches no prefix character.
bool startsWithNoCase(const c8* text, const c8* prefix) {
    for (; *prefix; ++text, ++prefix) {
        c8 c = *text;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<c8>(c - 'A' + 'a');
        if (c != *prefix)
            return false;
    }
    return true;
}
} // namespace

bool isOpenableWebAddress(const c8* address) {
    if (!address)
        return false;
    size_t prefix = 0;
    if (startsWithNoCase(address, "http://"))
        prefix = 7;
    else if (startsWithNoCase(address, "https://"))
        prefix = 8;
    else
        return false;
    const size_t length = std::strlen(address);
    if (length <= prefix)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up don't turn negative and fail the <= 0x20
        // test.
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool openWebAddress(const c8* address) {
    if (!isOpenableWebAddress(address)) {
        log("Web address ignored: only http and https addresses are opened", address ? address : "", ELL_WARNING);
        return false;
    }
    // argv needs writable char pointers, so both strings are local copies that outlive the spawn
    // call.
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {&program[0], &argument[0], nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (result != 0) {
        log("Could not start xdg-open for the web address", address, ELL_ERROR);
        return false;
    }
    // pid is captured by value because this function returns before the child ends; without the
    // wait the child would remain a zombie.
    std::thread([pid]() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace os
} // namespace krx
