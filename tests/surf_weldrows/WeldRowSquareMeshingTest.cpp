// A host asks for quadrilaterals on the weld-row square (12 x 12, face 301,
// edges 201 to 204) with weld rows on some of its edges, through the flat
// interface in final quad meshing, and gets them: the face answers 0, no
// weld row is reported as missed or partly filled, and the rows are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshAttributes.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace {

constexpr int kSquareFace = 301;

// The fields stand in the order the case table fills them. The width covers the whole band of
// element rows, so 4 elements over width 1.0 put node lines at 0.25, 0.5, 0.75 and 1.0.
struct WeldRowSpec {
    int edge;
    int side;
    int elements;
    double width;
};

// The square's sides: edge 201 along y = 0, 202 along x = 12, 203 along
// y = 12, 204 along x = 0 (at scale 1).
double distanceFromSide(int edge, double x, double y, double side)
{
    // Distances grow inward from the edge, and the side length must already be scaled. With side
    // 12 the point (11, 3) is 1 from edge 202 and 9 from edge 203. Edge 204 has no case of its own
    // and falls to the default.
    switch (edge) {
    case 201:
        return y;
    case 202:
        return side - x;
    case 203:
        return side - y;
    default:
        return x;
    }
}

struct WeldSquarePoint {
    double x, y, z;
};

// Elements hold node ids, not positions, and look them up in the map; both sides drop the sign of
// an id so that they match.
struct WeldSquareMesh {
    std::map<int, WeldSquarePoint> nodes;
    std::vector<std::vector<int>> elements;
};

WeldSquareMesh weldSquareMesh(int faceId)
{
    WeldSquareMesh mesh;
    const int n = qorQueryNumFaceNodes(faceId);
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. The extra entry keeps the buffers non-empty when the face has no nodes.
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    std::vector<double> xyz(3 * ids.size(), 0.0);
    std::vector<double> uv(2 * ids.size(), 0.0);
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    for (int i = 0; i < got && i < n; ++i)
        mesh.nodes[std::abs(ids[i])] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    const int numElements = qorQueryNumFaceElements(faceId);
    std::vector<int> elementIds(static_cast<size_t>(std::max(numElements, 0)) + 1, 0);
    std::vector<int> counts(elementIds.size(), 0);
    // Each element owns eight slots, so element 2 starts at 16; its count tells how many are in
    // use.
    std::vector<int> connectivity(8 * elementIds.size(), 0);
    const int elements = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
    for (int e = 0; e < elements && e < numElements; ++e) {
        std::vector<int> corners;
        for (int k = 0; k < counts[e] && k < 8; ++k)
            corners.push_back(std::abs(connectivity[8 * e + k]));
        mesh.elements.push_back(corners);
    }
    return mesh;
}

// One flat-interface session over the weld-row square in final quad meshing.
class WeldSquareSession {
public:
    WeldSquareSession(const std::vector<WeldRowSpec>& rows, int mesherOption, double size, bool targetMel,
                      double scale)
    {
        // The scaled polygon must number its edges and face as the ready-made square does, because
        // the weld rows and the checks use the same ids for both.
        m_zModel = scale == 1.0 ? qorhost::ReferenceGeometry::weldRowSquare()
                                : qorhost::ReferenceGeometry::planarPolygon(
                                      {{0, 0}, {12 * scale, 0}, {12 * scale, 12 * scale}, {0, 12 * scale}}, 6);
        m_zModel.install(m_zHost);
        for (const WeldRowSpec& row : rows)
            m_zAttributes.addWeldRow(row.edge, kSquareFace, row.side, row.elements, row.width, size);
        m_zAttributes.install(m_zHost);
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = mesherOption;
        options.defaultFaceSize = size;
        options.install(m_zHost);
        if (targetMel)
            m_zHost.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(m_zHost);
        // The answer is kept for the test to check, since a fatal gtest assertion cannot be used
        // in a constructor.
        m_iInit = qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr);
    }
    // The destructor body runs before the members are destroyed, so the host, model and attributes
    // still exist while the session ends. It also runs when a failed assertion leaves the test
    // early.
    ~WeldSquareSession() { qorEnd(); }
    // A copy would end the session a second time.
    WeldSquareSession(const WeldSquareSession&) = delete;
    WeldSquareSession& operator=(const WeldSquareSession&) = delete;

    int initCode() const { return m_iInit; }
    const qorhost::ReferenceHost& host() const { return m_zHost; }

private:
    qorhost::ReferenceHost m_zHost;
    qorhost::ReferenceGeometry m_zModel;
    qorhost::ReferenceMeshAttributes m_zAttributes;
    int m_iInit = -1;
};

// Row widths are given at scale 1 too; the test multiplies them, the size and the side length by
// the scale.
struct WeldSquareCase {
    const char* name;
    std::vector<WeldRowSpec> rows;
    int mesherOption;
    double size;  // at scale 1
    bool targetMel;
    double scale;
};

// Quadrilaterals of positive area over the whole square, with every weld
// row's element rows in place: along the row's side, one line of nodes at
// each row height (width / elements apart), as many as the side has nodes.
TEST(WeldRowSquareMeshing, QuadMeshesHonourTheWeldRowsOfTheSquare)
{
    const WeldSquareCase cases[] = {
        {"one row, paver", {{201, 0, 4, 1.0}}, 1, 1.0, true, 1.0},
        {"one row, paver, target MEL off", {{201, 0, 4, 1.0}}, 1, 1.0, false, 1.0},
        {"one row, tria-quad mesher", {{201, 0, 4, 1.0}}, 0, 1.0, true, 1.0},
        {"opposite sides", {{201, 0, 2, 1.0}, {203, 0, 2, 1.0}}, 1, 1.0, true, 1.0},
        {"sides meeting at a corner", {{201, 0, 2, 1.0}, {202, 0, 2, 1.0}}, 1, 1.0, true, 1.0},
        {"all four sides", {{201, 0, 2, 1.0}, {202, 0, 2, 1.0}, {203, 0, 2, 1.0}, {204, 0, 2, 1.0}}, 1, 1.0,
         true, 1.0},
        {"the side along the edge, finer size", {{204, 1, 3, 1.5}}, 1, 0.7, true, 1.0},
        {"scale 1e-4", {{201, 0, 4, 1.0}}, 1, 1.0, true, 1e-4},
        {"scale 1e4", {{201, 0, 4, 1.0}}, 1, 1.0, true, 1e4},
    };
    for (const WeldSquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const, so the widths are scaled in a copy, which serves both the session
        // and the height checks below.
        std::vector<WeldRowSpec> rows = c.rows;
        for (WeldRowSpec& row : rows)
            row.width *= c.scale;
        const double size = c.size * c.scale;
        const double side = 12.0 * c.scale;
        // Built anew in each pass and destroyed at its end, so one session is closed before the
        // next one starts.
        WeldSquareSession session(rows, c.mesherOption, size, c.targetMel, c.scale);
        ASSERT_EQ(session.initCode(), 0);
        int face = kSquareFace;
        ASSERT_EQ(qorMeshFaces(1, &face), 0);
        // No weld row missed (79, 80) or filled partly (81), nothing else.
        for (const auto& report : session.host().errorHandler.warnings)
            ADD_FAILURE() << "warning " << report.code << " on " << report.entityId;
        for (const auto& report : session.host().errorHandler.fatalErrors)
            ADD_FAILURE() << "fatal error " << report.code << " on " << report.entityId;

        const WeldSquareMesh mesh = weldSquareMesh(face);
        ASSERT_FALSE(mesh.elements.empty());
        double area = 0.0;
        for (const std::vector<int>& element : mesh.elements) {
            EXPECT_EQ(element.size(), 4u);
            // Shoelace sum, twice the signed area: positive only when the corners run
            // counter-clockwise overall. A 1 x 0.25 element at the origin gives 0 + 0.25 + 0.25 +
            // 0 = 0.5, hence area 0.25.
            double twice = 0.0;
            for (size_t k = 0; k < element.size(); ++k) {
                // A corner id missing from the node map throws here instead of passing as a point
                // at the origin.
                const WeldSquarePoint& a = mesh.nodes.at(element[k]);
                const WeldSquarePoint& b = mesh.nodes.at(element[(k + 1) % element.size()]);
                twice += a.x * b.y - b.x * a.y;
            }
            EXPECT_GT(twice, 0.0);
            area += 0.5 * twice;
        }
        // As each element counts positively, a gap lowers the sum and an overlap raises it. The
        // tolerance follows the scale.
        EXPECT_NEAR(area, side * side, 1e-9 * side * side);

        // At scale 1 this is 1.2e-5, far below the closest row spacing of 0.25.
        const double tolerance = 1e-6 * side;
        for (const WeldRowSpec& row : rows) {
            int onSide = 0;
            for (const auto& [id, p] : mesh.nodes)
                onSide += std::fabs(distanceFromSide(row.edge, p.x, p.y, side)) < tolerance;
            // More than the two corners must lie on the side; with none found, the comparison
            // below could pass as 0 against 0.
            ASSERT_GT(onSide, 2);
            for (int k = 1; k <= row.elements; ++k) {
                // The last k gives the full width, so the band's inner border is checked as well.
                const double height = row.width * k / row.elements;
                int atHeight = 0;
                for (const auto& [id, p] : mesh.nodes)
                    atHeight += std::fabs(distanceFromSide(row.edge, p.x, p.y, side) - height) < tolerance;
                // A missing line gives 0 and a broken one too few nodes, while stray nodes at that
                // height give too many.
                EXPECT_EQ(atHeight, onSide) << "edge " << row.edge << ", row " << k;
            }
        }
    }
}

}  // namespace
