// Load-time set-up: registration, log mutex, solid face tables and the
// unit-range constants.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "CSolidElement.h"
#include "CaeUtils_Logging.h"
#include "qorLoadTimeSetup.h"
#include "qorUnitRange.h"

TEST(LoadTimeSetup, RegistrantMutexAndEmptyFaceTablesExistBeforeAnyCall)
{
    ASSERT_TRUE(qorLoadTimeSetupDone());
    EXPECT_STREQ(qorLibraryRegistrant().queryName(), "libqor");
    for (int type : {3, 4, 6, 7})
        EXPECT_EQ(solidFaceTableSize(type), 0u) << type;
    EXPECT_EQ(solidFaceTableSize(1), 0u);

    // The log mutex is the one lock of the report channels: recursive, and
    // usable from another thread once released.
    auto& mutex = TYX::CaeUtils::Logging::LogFileMutex();
    mutex.lock();
    mutex.lock();
    mutex.unlock();
    mutex.unlock();
    bool taken = false;
    std::thread other([&] {
        mutex.lock();
        taken = true;
        mutex.unlock();
    });
    other.join();
    EXPECT_TRUE(taken);
}

TEST(LoadTimeSetup, UnitRangeConstants)
{
    EXPECT_EQ(qorUnitRangeLow, -1e-6);
    EXPECT_EQ(qorUnitRangeHigh, 1.0 + 1e-6);
    EXPECT_DOUBLE_EQ(qorUnitRangeHigh, 1.000001);
    EXPECT_EQ(qorUnitRangeFarLow, -0.1);
    EXPECT_DOUBLE_EQ(qorUnitRangeFarHigh, 1.1);
    EXPECT_EQ(qorUnitRangeFarHigh, 1.0 - qorUnitRangeFarLow);
}
