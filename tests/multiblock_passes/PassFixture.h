// Faces for the decomposition passes: planar polygons and the reference
// cylinder side with their facet maps in place, and a triangle map of
// chosen triangles over a face's own boundary points.
#ifndef PASS_FIXTURE_H
#define PASS_FIXTURE_H

#include <array>
#include <cmath>
#include <vector>

#include "../face_splitvertices/SplitVertexFixture.h"
#include "FacadeFromFacets.h"
#include "ITriangleMap.h"

class PassFixture : public SplitVertexFixture {
protected:
    static IMeshFace* flattened(IMeshFace* face)
    {
        if (face != nullptr)
            face->setFlatteningResult(1, 0.9);
        return face;
    }
    // The planar polygon (counter-clockwise corners), element size h.
    IMeshFace* plate(const std::vector<std::array<double, 2>>& corners, int segments, double h)
    {
        IMeshFace* face = flattened(polygonFace(corners, segments));
        if (face != nullptr)
            face->setElementSize(h);
        return face;
    }
    // Replaces the face's working triangle map by one over the model's first
    // face's nodes with these triangles, given by the (u, v) of their
    // corners (each must be a node of the face).  Extra nodes at the given
    // (u, v) points (z = 0) are added first.
    ITriangleMap* useTriangles(IMeshFace* face, const std::vector<std::array<std::array<double, 2>, 3>>& triangles,
                               const std::vector<std::array<double, 2>>& extraNodes = {})
    {
        qorhost::ReferenceGeometry::Face f = model.faces()[0];
        int nextId = 900000;
        for (const auto& p : extraNodes) {
            f.nodes.push_back(nextId++);
            f.xyz.push_back({p[0], p[1], 0.0});
            f.uv.push_back(p);
            f.normals.push_back({0.0, 0.0, 1.0});
        }
        auto idAt = [&f](const std::array<double, 2>& p) {
            for (size_t i = 0; i < f.uv.size(); ++i)
                if (std::fabs(f.uv[i][0] - p[0]) < 1e-9 && std::fabs(f.uv[i][1] - p[1]) < 1e-9)
                    return f.nodes[i];
            ADD_FAILURE() << "no node at (" << p[0] << ", " << p[1] << ")";
            return -1;
        };
        f.facets.clear();
        for (const auto& t : triangles)
            f.facets.push_back({idAt(t[0]), idAt(t[1]), idAt(t[2])});
        ITriangleMap* map = qorhost::facadeFromFacets(f, f.id);
        face->setTriangleMap(map);
        return map;
    }
    static int nodeAt(ITriangleMap* map, double u, double v) { return map->FindNode2d(u, v); }
};

#endif
