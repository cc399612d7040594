/*
 * Checks on a Linux host that the machine queries give plausible answers once their module is
 * initialised, and that environment variables can be set, read back and removed, with malformed
 * names refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ENV_environment.h"
#include "MACH_machine.h"

TEST(Machine, QueriesAnswerWithRealValues)
{
    MACH_init_module();
    for (const char* text : {MACH_ask_nodename(), MACH_ask_machine(), MACH_ask_os_name(), MACH_ask_os_version()}) {
        ASSERT_NE(text, nullptr);
        EXPECT_GT(std::strlen(text), 0u);
    }
    EXPECT_STREQ(MACH_ask_os_name(), "Linux");
    EXPECT_GE(MACH_ask_number_of_processors(), 1);
    // At least 64 MB of physical memory, reported in kilobytes.
    EXPECT_GT(MACH_ask_physical_memory(), 64u * 1024u);

    // Starts with free above total, so values left unwritten would fail the comparison below.
    uint32_t total = 123, freeSwap = 456;
    bool available = false;
    MACH_ask_swap_details(&total, &freeSwap, &available);
    EXPECT_TRUE(available);
    EXPECT_LE(freeSwap, total);
    // Each output is optional; null must be accepted.
    MACH_ask_swap_details(nullptr, nullptr, nullptr);
}

TEST(Environment, TranslateAndSet)
{
    EXPECT_EQ(ENV_set_variable("QOR_PLATFORM_TEST_VAR", "a;b"), 0);
    EXPECT_EQ(ENV_translate_variable("QOR_PLATFORM_TEST_VAR"), "a;b");
    EXPECT_STREQ(std::getenv("QOR_PLATFORM_TEST_VAR"), "a;b");
    // A null value removes the variable, which then reads as an empty string.
    EXPECT_EQ(ENV_set_variable("QOR_PLATFORM_TEST_VAR", nullptr), 0);
    EXPECT_EQ(ENV_translate_variable("QOR_PLATFORM_TEST_VAR"), "");
    EXPECT_EQ(ENV_translate_variable(nullptr), "");
    EXPECT_NE(ENV_set_variable("", "x"), 0);
    EXPECT_NE(ENV_set_variable("A=B", "x"), 0);
    EXPECT_NE(ENV_set_variable(nullptr, "x"), 0);
}
