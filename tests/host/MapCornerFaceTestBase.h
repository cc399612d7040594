// Faces of the reference host for the corner and map-meshability analyses:
// the mesh face of a model's first face with the host's facet map served as
// its loaded and working map (so that its loop points are found), and planar
// polygons built from their corner angles.
#ifndef MAP_CORNER_FACE_TEST_BASE_H
#define MAP_CORNER_FACE_TEST_BASE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "FacadeFromFacets.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceGeometry.h"

class MapCornerFaceTestBase : public MeshGeometryTestBase {
protected:
    // The mesh face over the model's first face, its facet map in place.
    IMeshFace* faceOf(qorhost::ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face == nullptr)
            return nullptr;
        ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
        face->setLoadedTriangleMap(map);
        face->setTriangleMap(map);
        return face;
    }

    // The same for a planar polygon (counter-clockwise corners).
    IMeshFace* polygonFace(const std::vector<std::array<double, 2>>& corners, int segments = 2)
    {
        return faceOf(qorhost::ReferenceGeometry::planarPolygon(corners, segments));
    }

    // A quarter of a cylinder of radius 2 and height 3: four vertices of 90
    // degrees in the parameter plane; its geometry face marked cylindrical.
    IMeshFace* quarterCylinderFace()
    {
        qorhost::ReferenceGeometry g;
        g.addCylinderPatch(0, 0, 0, 2.0, 3.0, 0.0, kPi / 2.0, 6, 3);
        IMeshFace* face = faceOf(std::move(g));
        if (face != nullptr && face->queryGeomFace() != nullptr)
            face->queryGeomFace()->setCylindrical(1);
        return face;
    }

    // Corners of the polygon with these interior angles (degrees, summing
    // to (k - 2) 180) whose first k - 2 sides have the given lengths; the
    // last two lengths close it (both must come out positive).  Starts at
    // the origin along +x, counter-clockwise.
    static std::vector<std::array<double, 2>> polygonWithAngles(const std::vector<double>& angles,
                                                                const std::vector<double>& lengths)
    {
        const size_t k = angles.size();
        std::vector<double> heading(k, 0.0);
        for (size_t i = 1; i < k; ++i)
            heading[i] = heading[i - 1] + (180.0 - angles[i]) * kPi / 180.0;
        double sum[2] = {0.0, 0.0};
        for (size_t i = 0; i + 2 < k; ++i) {
            sum[0] += lengths[i] * std::cos(heading[i]);
            sum[1] += lengths[i] * std::sin(heading[i]);
        }
        const double a[2] = {std::cos(heading[k - 2]), std::sin(heading[k - 2])};
        const double b[2] = {std::cos(heading[k - 1]), std::sin(heading[k - 1])};
        const double det = a[0] * b[1] - a[1] * b[0];
        const double la = (-sum[0] * b[1] + sum[1] * b[0]) / det;
        const double lb = (-a[0] * sum[1] + a[1] * sum[0]) / det;
        EXPECT_GT(la, 0.0);
        EXPECT_GT(lb, 0.0);
        std::vector<double> all(lengths.begin(), lengths.begin() + static_cast<long>(k - 2));
        all.push_back(la);
        all.push_back(lb);
        std::vector<std::array<double, 2>> corners;
        double p[2] = {0.0, 0.0};
        for (size_t i = 0; i < k; ++i) {
            corners.push_back({p[0], p[1]});
            p[0] += all[i] * std::cos(heading[i]);
            p[1] += all[i] * std::sin(heading[i]);
        }
        return corners;
    }

    static constexpr double kPi = 3.14159265358979323846;
};

#endif
