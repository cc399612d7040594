// A target the host makes a dependent copy of the source: the sweep answers
// 0 only with hexahedra whose top faces are the target's elements, the
// target carrying the source pattern and every line ending above its
// source node.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "INode.h"
#include "INodeLine.h"
#include "ReferenceFaceDependencies.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMirloHexSweepMesher.h"

namespace {

TEST(HexSweepDependentTarget, TheLinesEndOnTheCopiedTarget)
{
    qorhost::ReferenceGeometry box = qorhost::ReferenceGeometry::boxVolume();
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.defaultFaceSize = 0.5;
    qorhost::ReferenceFaceDependencies dependencies;
    qorhost::HostFaceDependency d{301, std::nullopt};
    // The bottom's edges onto the top's, along x (201, 203) and y (205, 207).
    for (int e : {201, 203, 205, 207})
        d.edgePairs.push_back({e, 1, e + 1, 1});
    dependencies.targets[302] = d;
    auto run = std::make_unique<qorhost::FlatRun>(box, options);
    dependencies.install(run->host());
    ASSERT_EQ(run->init(), 0);
    int volume[1] = {box.volumes().at(0).id};
    int source[1] = {301};
    int target[1] = {302};
    ASSERT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), 0);
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    const int layers = mesher->queryNumberOfLayers();
    EXPECT_EQ(qorQueryNumVolumeElements(volume[0]), qorQueryNumFaceElements(301) * layers);
    EXPECT_EQ(qorQueryNumFaceElements(302), qorQueryNumFaceElements(301));
    for (INodeLine* line : mesher->interiorNodeLines()) {
        const auto s = line->getFirstNode()->queryCoordinates();
        const auto t = line->getNode(layers)->queryCoordinates();
        EXPECT_NEAR(t[0], s[0], 1e-9);
        EXPECT_NEAR(t[1], s[1], 1e-9);
        EXPECT_NEAR(t[2], 4.0, 1e-9);
    }
    qorEnd();
}

}  // namespace
