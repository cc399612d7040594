// A volume request through the flat interface over the 2 x 3 x 4 box whose
// skin faces are not meshed yet, where the host answers a point of one face
// that is no point (a facet node or a vertex not finite, or beyond any
// model): the skin is refused before anything reads it, the request answers
// 111, the host is told the face and the volume, no tetra run starts and no
// mesh is kept.  Without the lie the same request meshes the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ReferenceFlatRun.h"
#include "TetMesherFixture.h"
#include "qor/qor.h"

using qorhost::FlatRun;
using qorhost::ReferenceGeometry;

namespace {

bool toldSkinLie(const qorhost::ReferenceHost& host, int code, int kind, int id)
{
    return std::any_of(host.errorHandler.fatalErrors.begin(), host.errorHandler.fatalErrors.end(),
                       [&](const qorhost::HostErrorReport& r) {
                           return r.code == code && r.entityKind == kind &&
                                  (r.entityId == id || r.entityId == id + ReferenceGeometry::kUserIdOffset);
                       });
}

struct SkinLie {
    const char* name;
    int kind;  // the entity besides the volume the host is told of
    std::function<int(ReferenceGeometry&)> lie;  // answers that entity's id
};

const SkinLie kSkinLies[] = {
    {"FacetNodeNotANumber", 1,
     [](ReferenceGeometry& g) {
         const ReferenceGeometry::Face& face = g.faces().front();
         const int node = face.nodes[face.nodes.size() / 2];
         qorhost::Point3 p = *g.node(node);
         p[0] = std::numeric_limits<double>::quiet_NaN();
         g.pointLies.facetNodeAt[node] = p;
         return face.id;
     }},
    {"FacetNodeInfinite", 1,
     [](ReferenceGeometry& g) {
         const ReferenceGeometry::Face& face = g.faces().front();
         const int node = face.nodes.front();
         qorhost::Point3 p = *g.node(node);
         p[2] = std::numeric_limits<double>::infinity();
         g.pointLies.facetNodeAt[node] = p;
         return face.id;
     }},
    {"VertexNotANumber", 4,
     [](ReferenceGeometry& g) {
         const int vertex = g.vertices().front().id;
         g.pointLies.vertexAt[vertex] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
         return vertex;
     }},
    {"VertexFarAway", 4,
     [](ReferenceGeometry& g) {
         const int vertex = g.vertices().front().id;
         g.pointLies.vertexAt[vertex] = {1e300, 0, 0};
         return vertex;
     }},
};

TEST(TetMesherFlatHostLies, AnUnsoundSkinPointFailsTheVolumeBeforeAnyTetraRun)
{
    tetRunScript() = TetRunScript();
    {
        // The same request without the lie meshes the box.
        const ReferenceGeometry model = ReferenceGeometry::boxVolume();
        FlatRun run(model);
        ASSERT_EQ(run.init(), 0);
        int volume = model.volumes().front().id;
        ASSERT_EQ(qorMeshVolumes(1, &volume), 0);
        EXPECT_GT(qorQueryNumVolumeElements(volume), 0);
        qorEnd();
    }
    for (const SkinLie& c : kSkinLies) {
        SCOPED_TRACE(c.name);
        ReferenceGeometry model = ReferenceGeometry::boxVolume();
        const int entity = c.lie(model);
        FlatRun run(model);
        ASSERT_EQ(run.init(), 0);
        const int callsBefore = tetRunScript().calls;
        int volume = model.volumes().front().id;
        EXPECT_EQ(qorMeshVolumes(1, &volume), 111);
        EXPECT_EQ(tetRunScript().calls, callsBefore);
        EXPECT_TRUE(toldSkinLie(run.host(), 111, c.kind, entity));
        EXPECT_TRUE(toldSkinLie(run.host(), 111, 0, volume));
        EXPECT_LE(qorQueryNumVolumeElements(volume), 0);
        EXPECT_LE(qorQueryNumVolumeInteriorNodes(volume), 0);
        // No face of the box keeps a mesh with a point that is not finite.
        const qorhost::FlatRunResult faces = run.read(FlatRun::Kind::Faces);
        for (double x : faces.xyz)
            EXPECT_TRUE(std::isfinite(x) && std::fabs(x) < 1e100);
        qorEnd();
    }
}

}  // namespace
