/*
 * Runs the face stage on a cylinder side one step at a time and prints each result; only the
 * loading is checked. Seam copies, boundary parameter points, loops and polygons are made by hand
 * first, then meshFace runs on the same mesher and meets the records they left.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "BGFaceFixture.h"
#include "ITriangleMap.h"
#include "qorBGFacePolygons.h"
#include "qor_error.h"

TEST_F(BGFaceTest, Explore)
{
    const char* which = getenv("EXPL");
    std::vector<int> ids = loadModel(qorhost::ReferenceGeometry::cylinderSide());
    // An EXPL value starting with 's' selects the shared seam (statuses 2 and 4) instead of the
    // cut one (1 and 3).
    if (which && which[0] == 's') shareSeamNodes(faces[0], true);
    BGFaceStageMesher m;
    ASSERT_TRUE(m.loadFaces(ids));
    m.setFaceOptions(0.5, true, 20.0 * 3.14159265358979 / 180.0);
    // The empty node lists matter: later steps refuse an edge that has no entry at all.
    m.bareBoundary();
    for (int f : ids) {
        try {
            bool sc = m.createSeamCopies(f); bool bu = m.computeBoundaryUVs(f);
            printf(" seam %d uvs %d\n", sc, bu);
            std::vector<std::vector<int>> st; std::vector<std::vector<qorBGEdgeUse>> us;
            bool gl = m.getFaceLoops(f, st, us);
            printf(" loops %d n %zu\n", gl, us.size());
            for (auto& e : us) for (auto& u : e) printf(" use %d %d\n", u.edgeId, u.sense);
            for (auto& e : m.record(f).m_edges) { printf("  edge %d status %d sv %d ev %d:", e.first, e.second.status, e.second.startVertexId, e.second.endVertexId); for (size_t i=0;i<e.second.uvs.size();++i) printf(" %d(%g,%g)", e.second.nodeIds[i], e.second.uvs[i][0], e.second.uvs[i][1]); printf("\n"); }
            {
                std::vector<std::vector<qorBGEdgeUse>> su; std::vector<std::vector<int>> ss;
                // appendLoopPolygon refuses shared seam sides, so the loop is cut first: circle,
                // seam, circle, seam becomes two one-edge loops.
                bool sp = m.splitLoopAtSeams(f, us[0], su, ss);
                printf(" split %d n %zu\n", sp, su.size());
                qorBGFaceWork w; w.face = &m.record(f);
                for (size_t l = 0; l < su.size(); ++l) printf(" poly %d\n", m.appendLoopPolygon(w, su[l], ss[l]));
                for (auto& p : w.polygonUVs) { for (auto& q : p) printf(" (%g,%g)", q[0], q[1]); printf("\n"); }
                printf(" isect %d\n", loopsIntersect(w.polygonUVs));
            }
            bool ok = m.meshFace(f);
            int ni = 0, nt = 0;
            m.getFaceMeshCounts(f, &ni, &nt);
            printf(" ok %d interior %d tris %d\n", ok, ni, nt);
        } catch (...) {
            printf(" code %d\n", qorCodeOfCurrentException());
        }
    }
}
