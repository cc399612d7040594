// Plates of the reference host for the box shaper: the mesh face with its
// facet map, its first model loop flagged outer (as loading flags it), a
// given element size, touch points kept by the face, and mapped-hole
// controls on chosen holes.
#ifndef BOX_SHAPER_FIXTURE_H
#define BOX_SHAPER_FIXTURE_H

#include <array>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "CBoxShaper.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "MapCornerFaceTestBase.h"
#include "MeshFaceRecords.h"
#include "ReferenceBoxShaperFaces.h"
#include "ReferenceMappedHoles.h"
#include "qor_error.h"

using Box8 = std::array<double, 8>;

class BoxShaperTest : public MapCornerFaceTestBase {
protected:
    // A square plate [0, side]^2 with the holes, element size `size`, the
    // outer loop flagged unless asked otherwise.
    IMeshFace* plate(double side, const std::vector<qorhost::CircularHole>& holes = {}, double size = 1.0,
                     bool flagOuter = true)
    {
        return platePolygon({{0, 0}, {side, 0}, {side, side}, {0, side}}, holes, size, flagOuter);
    }

    IMeshFace* platePolygon(const qorhost::Corners2& outer, const std::vector<qorhost::CircularHole>& holes,
                            double size = 1.0, bool flagOuter = true)
    {
        IMeshFace* face = faceOf(qorhost::plateWithCircularHoles(outer, 8, holes, 48));
        if (face == nullptr)
            return nullptr;
        face->setElementSize(size);
        if (flagOuter)
            if (IMeshLoop* outerLoop = modelLoop(face, 0))
                outerLoop->setOuterLoop(1);
        return face;
    }

    // The mesh loop over the model's loop k (0 outer, k > 0 the holes).
    IMeshLoop* modelLoop(IMeshFace* face, size_t k)
    {
        const int edge = model.faces()[0].loops[k].edges.front();
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* e : edgesOf(loop))
                if (e->queryAppId() == edge)
                    return loop;
        return nullptr;
    }

    // Mapped-hole controls on the model's holes given (1-based loop numbers):
    // layer count, washer width and the mapped-hole flag.
    void controlHoles(const std::set<size_t>& holes, int layers, double width, bool flag)
    {
        std::set<int> edges;
        for (size_t k : holes)
            for (int e : model.faces()[0].loops[k].edges)
                edges.insert(e);
        qorhost::MappedHoleControl control;
        control.count = layers;
        control.width = width;
        qorhost::installMappedHoleControl(host, edges, control);
        host.meshEdge.on_queryHostEdgeFlag = [edges, flag](int id) { return flag && edges.count(id) != 0; };
    }

    // A touch point of the face: id, centre and grid rectangle (zero: none).
    static void addTouchPoint(IMeshFace* face, int id, double u, double v, const Box8& rectangle = {})
    {
        const MeshFacePair centre{u, v};
        const double point[3] = {u, v, 0.0};
        MeshFacePair frame[4];
        for (int k = 0; k < 4; ++k)
            frame[k] = {rectangle[2 * static_cast<size_t>(k)], rectangle[2 * static_cast<size_t>(k) + 1]};
        ASSERT_EQ(face->addShaperEntry(id, centre, point, frame), 0);
    }

    static Box8 touchBox(IMeshFace* face, int id)
    {
        MeshFacePair vectors[4];
        Box8 box{};
        if (face->getShaperEntryVectors(id, vectors) != 0)
            return box;
        for (size_t k = 0; k < 4; ++k) {
            box[2 * k] = vectors[k].first;
            box[2 * k + 1] = vectors[k].second;
        }
        return box;
    }

    static int setTouchBox(IMeshFace* face, int id, const Box8& box)
    {
        MeshFacePair vectors[4];
        for (size_t k = 0; k < 4; ++k)
            vectors[k] = {box[2 * k], box[2 * k + 1]};
        return face->setShaperEntryVectors(id, vectors);
    }

    // The axis-parallel square of half side h about (u, v), corners
    // counter-clockwise from the lower left.
    static Box8 square(double u, double v, double h)
    {
        return {u - h, v - h, u + h, v - h, u + h, v + h, u - h, v + h};
    }

    static void expectBoxNear(const Box8& actual, const Box8& expected, double tol, const char* what)
    {
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(actual[i], expected[i], tol) << what << ", coordinate " << i;
    }

    static std::vector<int> conflictsOf(IMeshLoop* loop)
    {
        std::vector<int> ids;
        loop->getHoleBoxIds(ids);
        return ids;
    }

    // The code of the library error the call raises, 0 when it raises none.
    static int errorCodeOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const TYX::CaeQor::Error& error) {
            return error.queryCode();
        }
        return 0;
    }

    CBoxShaper shaper;
};

#endif
