// A volume request through the flat interface whose skin is open (a face of
// the box left out of the volume): one tetra run, code 90 for the volume,
// the faces around the open rim reported, and the face meshes the host
// reads afterwards exactly those it read before the request.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "ReferenceFlatRun.h"
#include "TetMesherFixture.h"
#include "qor/qor.h"

using qorhost::FlatRun;
using qorhost::FlatRunResult;
using qorhost::ReferenceGeometry;

namespace {

int openSkinReports(const qorhost::ReferenceHost& host, int code, int kind)
{
    int n = 0;
    for (const auto& report : host.errorHandler.fatalErrors)
        n += report.code == code && report.entityKind == kind;
    return n;
}

TEST(TetMesherFlatOpenSkin, OpenSkinFailsAtOnceAndKeepsTheFaceMeshes)
{
    tetRunScript() = TetRunScript();
    // The bottom, then a side face left out of the volume.
    for (size_t iLeftOut : {0u, 3u}) {
        SCOPED_TRACE(iLeftOut);
        std::array<bool, 6> abChosen = {true, true, true, true, true, true};
        abChosen[iLeftOut] = false;
        const ReferenceGeometry zModel = ReferenceGeometry::boxVolumeWithFaces(abChosen);
        FlatRun zRun(zModel);
        ASSERT_EQ(zRun.init(), 0);
        const FlatRunResult zFaces = zRun.run(FlatRun::Kind::Faces);
        ASSERT_EQ(zFaces.code, 0);
        ASSERT_FALSE(zFaces.empty());
        const int nCallsBefore = tetRunScript().calls;
        int iVolume = zModel.volumes().front().id;
        EXPECT_EQ(qorMeshVolumes(1, &iVolume), 90);
        // One run: no remesh of the faces and no second try.
        EXPECT_EQ(tetRunScript().calls - nCallsBefore, 1);
        EXPECT_TRUE(zRun.read(FlatRun::Kind::Faces).sameMeshAs(zFaces));
        EXPECT_GE(openSkinReports(zRun.host(), 90, 0), 1);
        // The faces around the open rim are named.
        EXPECT_GE(openSkinReports(zRun.host(), 104, 1), 1);
        EXPECT_LE(qorQueryNumVolumeElements(iVolume), 0);
        EXPECT_LE(qorQueryNumVolumeInteriorNodes(iVolume), 0);
        qorEnd();
    }
}

}  // namespace
