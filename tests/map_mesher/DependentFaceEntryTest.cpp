// The dependent-face entry through the flat interface: an unmeshed source
// answers 268, a missing face 1, and the record is not kept afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "ReferenceFaceDependencies.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSurfaceDependencyMesher.h"

namespace {

using SquareDependencies = qorhost::ReferenceFaceDependencies;

// The record of source square 0 and target square 1, sides paired in order.
struct DependentEntryRecord {
    std::vector<int32_t> masters, masterSenses, targets, targetSenses;
    QOR_TzFaceDependency record{};

    DependentEntryRecord()
    {
        for (int side = 0; side < 4; ++side) {
            masters.push_back(SquareDependencies::squareEdge(0, side));
            masterSenses.push_back(1);
            targets.push_back(SquareDependencies::squareEdge(1, side));
            targetSenses.push_back(1);
        }
        record.iMasterFaceId = SquareDependencies::squareFace(0);
        record.iTargetFaceId = SquareDependencies::squareFace(1);
        record.iNumEdgePairs = 4;
        record.piMasterEdgeIds = masters.data();
        record.piMasterEdgeSenses = masterSenses.data();
        record.piTargetEdgeIds = targets.data();
        record.piTargetEdgeSenses = targetSenses.data();
        record.iCsysKind = 3;
    }
};

class DependentFaceEntry : public ::testing::Test {
protected:
    void TearDown() override
    {
        qorSurfaceDependencyMesher::releaseInstance();
        if (m_bStarted)
            qorEnd();
    }

    int start()
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.defaultFaceSize = 0.25;
        m_pzRun = std::make_unique<qorhost::FlatRun>(SquareDependencies::separateSquares(2), options);
        if (m_pzRun->init() != 0)
            return -1;
        m_bStarted = true;
        return 0;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

TEST_F(DependentFaceEntry, AnUnmeshedSourceAnswers268AndLeavesTheTargetUnmeshed)
{
    ASSERT_EQ(start(), 0);
    DependentEntryRecord r;
    EXPECT_EQ(qorMeshDependentFace(&r.record), 268);
    EXPECT_EQ(qorQueryNumFaceElements(SquareDependencies::squareFace(1)), 0);
    ASSERT_TRUE(qorSurfaceDependencyMesher::hasInstance());
    EXPECT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
}

TEST_F(DependentFaceEntry, AMissingRecordOrFaceAnswersOne)
{
    ASSERT_EQ(start(), 0);
    EXPECT_NE(qorMeshDependentFace(nullptr), 0);
    DependentEntryRecord unknown;
    unknown.record.iMasterFaceId = 999999;
    EXPECT_EQ(qorMeshDependentFace(&unknown.record), 1);
    DependentEntryRecord same;
    same.record.iTargetFaceId = same.record.iMasterFaceId;
    EXPECT_EQ(qorMeshDependentFace(&same.record), 1);
}

}  // namespace
