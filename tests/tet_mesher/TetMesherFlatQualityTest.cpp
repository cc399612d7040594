// Tetrahedra of the reference box through the flat interface, as a host
// reads them back: positive, filling the box, no dihedral angle below 10
// degrees, and edges of the asked size.  A uniform size reaches TetGen as
// one volume bound; faces meshed at different sizes give a size that
// varies, handed over per point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "TetMesherFixture.h"
#include "qor/qor.h"
#include "qorTetraTetGen.h"

using qorhost::FlatRun;
using qorhost::ReferenceGeometry;
using qorhost::ReferenceMeshOptions;

namespace {

using FlatPoint = std::array<double, 3>;

struct FlatVolumeFigures {
    int tets = 0;
    int notPositive = 0;
    double volume = 0.0;
    double smallestDihedral = 180.0;
    double meanEdge = 0.0;
};

FlatPoint flatSub(const FlatPoint& a, const FlatPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
FlatPoint flatCross(const FlatPoint& a, const FlatPoint& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double flatDot(const FlatPoint& a, const FlatPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The volume's tetrahedra as the flat queries answer them.
FlatVolumeFigures readFlatVolume(int volumeId)
{
    FlatVolumeFigures f;
    const int n = qorQueryNumVolumeNodes(volumeId);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1);
    std::vector<double> xyz(3 * ids.size());
    const int got = qorQueryVolumeNodes(volumeId, ids.data(), xyz.data());
    std::map<int, FlatPoint> nodes;
    for (int k = 0; k < got; ++k)
        nodes[std::abs(ids[k])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
    const int ne = qorQueryNumVolumeElements(volumeId);
    std::vector<int> eids(static_cast<size_t>(std::max(ne, 0)) + 1), counts(eids.size()), conn(20 * eids.size());
    const int gotElements = qorQueryVolumeElements(volumeId, eids.data(), counts.data(), conn.data());
    double edges = 0.0;
    for (int e = 0; e < gotElements; ++e) {
        if (counts[e] != 4)
            continue;
        FlatPoint p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = nodes.at(std::abs(conn[20 * e + k]));
        ++f.tets;
        const double six = flatDot(flatSub(p[1], p[0]), flatCross(flatSub(p[2], p[0]), flatSub(p[3], p[0])));
        f.notPositive += six > 0.0 ? 0 : 1;
        f.volume += six / 6.0;
        static const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
        FlatPoint normal[4];
        for (int k = 0; k < 4; ++k) {
            normal[k] = flatCross(flatSub(p[faces[k][1]], p[faces[k][0]]), flatSub(p[faces[k][2]], p[faces[k][0]]));
            const double l = std::sqrt(flatDot(normal[k], normal[k]));
            for (double& x : normal[k])
                x /= l;
        }
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                const double c = std::clamp(-flatDot(normal[i], normal[j]), -1.0, 1.0);
                f.smallestDihedral = std::min(f.smallestDihedral, std::acos(c) * 180.0 / M_PI);
                const FlatPoint d = flatSub(p[j], p[i]);
                edges += std::sqrt(flatDot(d, d));
            }
    }
    if (f.tets > 0)
        f.meanEdge = edges / (6.0 * f.tets);
    return f;
}

ReferenceMeshOptions flatTriangleOptions(double size)
{
    ReferenceMeshOptions zOptions;
    zOptions.elementShape = 3;
    zOptions.mesherOption = 5;
    zOptions.optionFlags = 0x2;
    zOptions.defaultFaceSize = size;
    return zOptions;
}

TEST(TetMesherFlatQuality, UniformSizeGivesTetrahedraOfThatSizeWithoutSlivers)
{
    tetRunScript() = TetRunScript();
    for (double dSize : {0.4, 0.25}) {
        SCOPED_TRACE(dSize);
        const ReferenceGeometry zModel = ReferenceGeometry::boxVolume();
        FlatRun zRun(zModel, flatTriangleOptions(dSize));
        ASSERT_EQ(zRun.init(), 0);
        ASSERT_EQ(zRun.run(FlatRun::Kind::Faces).code, 0);
        int iVolume = zModel.volumes().front().id;
        ASSERT_EQ(qorMeshVolumes(1, &iVolume), 0);
        const std::string zSwitches = qorTetGenLastSwitches();
        EXPECT_NE(zSwitches.find('a'), std::string::npos) << zSwitches;
        EXPECT_EQ(zSwitches.find('m'), std::string::npos) << zSwitches;
        const FlatVolumeFigures f = readFlatVolume(iVolume);
        ASSERT_GT(f.tets, 0);
        EXPECT_EQ(f.tets, qorQueryNumVolumeElements(iVolume));
        EXPECT_EQ(f.notPositive, 0);
        EXPECT_NEAR(f.volume, 24.0, 1e-9 * 24.0);
        EXPECT_GE(f.smallestDihedral, 10.0);
        EXPECT_GT(f.meanEdge, 0.8 * dSize);
        EXPECT_LT(f.meanEdge, 1.25 * dSize);
        qorEnd();
    }
}

// The box in another unit is meshed as the unit box is.  Scaled by a power
// of two (about 1e-8, 1e-6 and 1e6, 1e9) every coordinate scales exactly,
// so the same faces and tetrahedra must come back: a length tolerance that
// is not in the model's unit shows as another count.  Scaled by a power of
// ten coordinates round otherwise and the meshers break their ties another
// way: the counts may stray a little, the mesh is still sound.
TEST(TetMesherFlatQuality, ABoxInAnyUnitGivesTheTetrahedraOfTheUnitBox)
{
    tetRunScript() = TetRunScript();
    struct Figures {
        int faceElements = 0;
        FlatVolumeFigures volume;
    };
    const auto meshBox = [](double scale, Figures& out) {
        const ReferenceGeometry zModel = ReferenceGeometry::boxVolume().scaled(scale);
        FlatRun zRun(zModel, flatTriangleOptions(0.4 * scale));
        ASSERT_EQ(zRun.init(), 0);
        ASSERT_EQ(zRun.run(FlatRun::Kind::Faces).code, 0);
        for (const auto& face : zModel.faces())
            out.faceElements += qorQueryNumFaceElements(face.id);
        int iVolume = zModel.volumes().front().id;
        ASSERT_EQ(qorMeshVolumes(1, &iVolume), 0);
        out.volume = readFlatVolume(iVolume);
        qorEnd();
    };
    Figures unit;
    meshBox(1.0, unit);
    ASSERT_GT(unit.volume.tets, 0);
    for (int power : {-26, -20, 20, 30}) {
        const double scale = std::ldexp(1.0, power);
        SCOPED_TRACE(scale);
        Figures scaled;
        meshBox(scale, scaled);
        EXPECT_EQ(scaled.faceElements, unit.faceElements);
        EXPECT_EQ(scaled.volume.tets, unit.volume.tets);
        EXPECT_EQ(scaled.volume.notPositive, 0);
        EXPECT_NEAR(scaled.volume.smallestDihedral, unit.volume.smallestDihedral, 1e-9);
    }
    for (double scale : {1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        Figures scaled;
        meshBox(scale, scaled);
        EXPECT_NEAR(scaled.faceElements, unit.faceElements, 0.02 * unit.faceElements);
        EXPECT_NEAR(scaled.volume.tets, unit.volume.tets, 0.03 * unit.volume.tets);
        EXPECT_EQ(scaled.volume.notPositive, 0);
        EXPECT_NEAR(scaled.volume.volume / (scale * scale * scale), 24.0, 1e-9 * 24.0);
        EXPECT_GE(scaled.volume.smallestDihedral, 10.0);
        EXPECT_NEAR(scaled.volume.meanEdge / scale, unit.volume.meanEdge, 0.03 * unit.volume.meanEdge);
    }
}

TEST(TetMesherFlatQuality, FacesOfDifferentSizesHandOverPerPointSizes)
{
    tetRunScript() = TetRunScript();
    const ReferenceGeometry zModel = ReferenceGeometry::boxVolume();
    ReferenceMeshOptions zOptions = flatTriangleOptions(0.5);
    // The bottom face three times finer than the others.
    zOptions.faceSizes[zModel.faces().front().id] = 0.15;
    FlatRun zRun(zModel, zOptions);
    ASSERT_EQ(zRun.init(), 0);
    ASSERT_EQ(zRun.run(FlatRun::Kind::Faces).code, 0);
    int iVolume = zModel.volumes().front().id;
    ASSERT_EQ(qorMeshVolumes(1, &iVolume), 0);
    const std::string zSwitches = qorTetGenLastSwitches();
    EXPECT_NE(zSwitches.find('m'), std::string::npos) << zSwitches;
    EXPECT_EQ(zSwitches.find('a'), std::string::npos) << zSwitches;
    const FlatVolumeFigures f = readFlatVolume(iVolume);
    ASSERT_GT(f.tets, 0);
    EXPECT_EQ(f.notPositive, 0);
    EXPECT_NEAR(f.volume, 24.0, 1e-9 * 24.0);
    qorEnd();
}

}  // namespace
