// Checked assertions of the system-services layer.
//
// MACH__checking_level is the process's checking level, read once from the
// environment variable VUQE_CHECKING_LEVEL (an integer; unset or not a number
// means 0) on first use.  It reads like an int: `if (MACH__checking_level)`.
// ERROR_assertion_failed reports a violated condition on stderr and returns:
// a checked assertion never stops the computation.
#ifndef QOR_ERROR_ASSERTION_H
#define QOR_ERROR_ASSERTION_H

// Reports "file", line and condition text on stderr; the caller continues.
void ERROR_assertion_failed(const char* file, int line, const char* condition);

// Sets the checking level for the rest of the process (tests, hosts that
// configure checking without the environment).
void MACH_set_checking_level(int level);

struct MACH_CheckingLevel {
    int value() const;
    operator int() const { return value(); }
    int operator()() const { return value(); }
};
extern const MACH_CheckingLevel MACH__checking_level;

// Checked assertion: the condition is evaluated, and a failure reported, only
// when the checking level is non-zero.  ERROR_ASSERT_AT names the source unit
// and line to report instead of this file's.
#define ERROR_ASSERT_AT(cond, file, line)                                     \
    do {                                                                      \
        if (MACH__checking_level.value() != 0 && !(cond))                     \
            ERROR_assertion_failed((file), (line), #cond);                    \
    } while (0)
#define ERROR_ASSERT(cond) ERROR_ASSERT_AT(cond, __FILE__, __LINE__)

#endif
