/*
 * Keeps the checking level in one atomic that is filled from the environment on first read, or
 * earlier by an explicit set, and prints failed assertions to stderr.
 */
#include "ERROR_assertion.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

const MACH_CheckingLevel MACH__checking_level{};

namespace {

// Marks the level as not yet read; the clamp to plus or minus 1000000 keeps environment values
// away from it.
constexpr int kUnread = -0x7fffffff;
std::atomic<int> g_checkingLevel{kUnread};

int readLevelFromEnvironment()
{
    const char* text = std::getenv("VUQE_CHECKING_LEVEL");
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    if (v > 1000000)
        v = 1000000;
    if (v < -1000000)
        v = -1000000;
    return static_cast<int>(v);
}

}  // namespace

int MACH_CheckingLevel::value() const
{
    int level = g_checkingLevel.load(std::memory_order_relaxed);
    if (level == kUnread) {
        int fresh = readLevelFromEnvironment();
        // Another thread may have set or read it meanwhile; the first store wins.
        if (g_checkingLevel.compare_exchange_strong(level, fresh, std::memory_order_relaxed))
            level = fresh;
    }
    return level;
}

void MACH_set_checking_level(int level)
{
    // Storing the marker itself would trigger a fresh environment read, so it becomes 0.
    g_checkingLevel.store(level == kUnread ? 0 : level, std::memory_order_relaxed);
}

void ERROR_assertion_failed(const char* file, int line, const char* condition)
{
    std::fprintf(stderr, "*** Assertion failed: \"%s\", file %s, line %d\n",
                 condition ? condition : "", file ? file : "(unknown)", line);
    std::fflush(stderr);
}
