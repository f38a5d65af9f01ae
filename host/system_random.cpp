/*
 * Fills a 64-bit integer with random bytes from whichever system source the platform offers, and
 * throws std::system_error where that source reports a failure, so a partly filled seed is not
 * returned.
 */
#include "host/system_random.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(__APPLE__)
#include <stdlib.h>
#elif defined(_WIN32)
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

namespace orvane {

std::uint64_t systemRandomSeed() {
    std::uint64_t seed = 0;
#if defined(__APPLE__)
    arc4random_buf(&seed, sizeof seed);
#elif defined(_WIN32)
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&seed), sizeof seed,
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        throw std::system_error(EIO, std::generic_category(), "BCryptGenRandom");
#else
    auto* bytes = reinterpret_cast<unsigned char*>(&seed);
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked: after 3 of 8, the next call asks for 5 at
    // offset 3. EINTR means nothing was delivered, so the same request is repeated.
    while (filled < sizeof seed) {
        ssize_t got = getrandom(bytes + filled, sizeof seed - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
#endif
    return seed;
}

}  // namespace orvane
