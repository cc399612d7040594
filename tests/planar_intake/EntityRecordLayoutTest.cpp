// The row request of an interior point travels in the host's entity record
// through the options store: a record with a few rows must come back whole,
// with the fields where the intake reads them.
#include <gtest/gtest.h>

#include <array>

#include "MeshOptionsSupportKVD.h"
#include "MeshPointRowRequest.h"
#include "qorOptionCache.h"

TEST(EntityRecordLayout, AFewRowsSurviveTheOptionsStore)
{
    MeshPointRowRequest rows;
    rows.dTotalDepth = 3.0;
    rows.adRowSizes[0] = 1.0;
    rows.adRowSizes[1] = 2.0;
    rows.iRowCount = 2;
    rows.iFillSwitch = 1;
    rows.iRowsDone = 0;
    std::array<unsigned char, qorOptionCache::kEntityRecordSize> stored{};
    writePointRowRequest(rows, stored.data());
    stored[116] = 1;

    qorMeshOptionsRecord options;
    MeshOptionsSupportKVD store(&options);
    store.setEntityRecord(7, stored.data());
    std::array<unsigned char, qorOptionCache::kEntityRecordSize> back{};
    ASSERT_TRUE(store.queryEntityRecord(7, back.data()));
    const MeshPointRowRequest read = readPointRowRequest(back.data());
    EXPECT_EQ(read.iRowCount, 2);
    EXPECT_EQ(read.iFillSwitch, 1);
    EXPECT_DOUBLE_EQ(read.dTotalDepth, 3.0);
    EXPECT_DOUBLE_EQ(read.adRowSizes[1], 2.0);

    // Without rows the store hands out a cleared record.
    rows.iRowCount = 0;
    writePointRowRequest(rows, stored.data());
    store.setEntityRecord(8, stored.data());
    ASSERT_TRUE(store.queryEntityRecord(8, back.data()));
    EXPECT_EQ(readPointRowRequest(back.data()).iRowCount, 0);
    EXPECT_DOUBLE_EQ(readPointRowRequest(back.data()).dTotalDepth, 0.0);
}
