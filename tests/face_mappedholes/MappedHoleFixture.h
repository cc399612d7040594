// Box-with-hole plates of the reference host prepared as face loading leaves
// them (facet map loaded, outer loop marked), with mapped-hole controls on
// the hole's edges.
#ifndef MAPPED_HOLE_FIXTURE_H
#define MAPPED_HOLE_FIXTURE_H

#include <set>
#include <utility>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ISuperMeshEdge.h"
#include "MapCornerFaceTestBase.h"
#include "ReferenceMappedHoles.h"

class MappedHoleTest : public MapCornerFaceTestBase {
protected:
    // The mesh face with its facet map in place; the model's first loop is
    // marked as the outer one, as loading marks it.
    IMeshFace* faceOf(qorhost::ReferenceGeometry geometry)
    {
        IMeshFace* face = MapCornerFaceTestBase::faceOf(std::move(geometry));
        if (face == nullptr)
            return nullptr;
        const int first = model.faces()[0].loops[0].edges.front();
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                if (edge->queryAppId() == first)
                    loop->setOuterLoop(1);
        return face;
    }

    // The same with the control on every edge of the hole (the second loop),
    // the hole's edges given fixed counts (in loop order; 1 each when none
    // are given: the control record is asked of counted edges) and the
    // face's box-with-hole kind.
    IMeshFace* controlledFace(qorhost::ReferenceGeometry geometry, const qorhost::MappedHoleControl& control,
                              std::vector<int> holeCounts = {}, int kind = 11)
    {
        IMeshFace* face = faceOf(std::move(geometry));
        if (face == nullptr)
            return nullptr;
        const auto& holeEdges = model.faces()[0].loops[1].edges;
        qorhost::installMappedHoleControl(host, std::set<int>(holeEdges.begin(), holeEdges.end()), control);
        face->setBoxWithHoleKind(kind);
        if (IMeshLoop* hole = holeLoop(face)) {
            if (holeCounts.empty())
                holeCounts.assign(static_cast<size_t>(hole->queryNumEdges()), 1);
            setLoopCounts(hole, holeCounts);
        }
        return face;
    }

    IMeshLoop* outerLoop(IMeshFace* face)
    {
        for (IMeshLoop* loop : loopsOf(face))
            if (loop->isOuterLoop())
                return loop;
        return nullptr;
    }
    IMeshLoop* holeLoop(IMeshFace* face)
    {
        for (IMeshLoop* loop : loopsOf(face))
            if (!loop->isOuterLoop())
                return loop;
        return nullptr;
    }

    // Gives each edge of the loop, in loop order, its fixed count.
    void setLoopCounts(IMeshLoop* loop, const std::vector<int>& counts)
    {
        const std::vector<IMeshEdge*> edges = edgesOf(loop);
        for (size_t i = 0; i < edges.size() && i < counts.size(); ++i) {
            int count = counts[i];
            edges[i]->setFixedIntervals(&count);
        }
    }

    static std::vector<ISuperMeshEdge*> sidesOf(IMeshFace* face)
    {
        std::vector<ISuperMeshEdge*> sides(4, nullptr);
        sides.resize(static_cast<size_t>(face->getMapSides(sides.data())));
        return sides;
    }

    static std::vector<int> mappedHoleRecord(IMeshFace* face)
    {
        std::vector<int> record(6, -7);
        face->getShaperValues(record.data());
        return record;
    }
};

#endif
