// Node-loop family queries: ids, scaled and unscaled coordinates, interior
// nodes, element rows and facet normals.
#include <array>
#include <cmath>
#include <vector>

#include "FamilyQueryTestBase.h"
#include "INode.h"
#include "TriMapFacade.h"

namespace family_query {
namespace {

using qorhost::ReferenceNodeLoopFamily;
using LoopFamilyQuery = FamilyQueryTest;

// The plain id of the family's own (interior) node.
int interiorId(IMeshNodeLoopFamily* family)
{
    INode* own[1] = {nullptr};
    return family->getOwnNodes(own) == 1 ? own[0]->queryId() : -1;
}

TEST_F(LoopFamilyQuery, ScaleFactorTwoHalvesTheScaledFormsOnly)
{
    const ReferenceNodeLoopFamily ref = ReferenceNodeLoopFamily::squareWithCentre(2.0);
    IMeshNodeLoopFamily* family = build(ref);
    ASSERT_NE(family, nullptr);
    const int centre = interiorId(family);
    ASSERT_GT(centre, 4);
    const std::vector<int> ids{1, 2, 3, 4, centre};
    // Loop nodes first, then the centre, as the host gave them.
    std::vector<double> xyz(ref.loopPoints);
    xyz.insert(xyz.end(), ref.interior[0].begin(), ref.interior[0].end());

    ASSERT_EQ(query().queryNumLoopFamilyNodes(ref.id), 5);
    struct Form {
        const char* name;
        int dimension;  // 0: the three-argument form
        double factor;  // applied to the expected coordinates
    };
    for (const Form& form : {Form{"dimension 3", 3, 0.5}, Form{"unscaled", 0, 1.0}}) {
        SCOPED_TRACE(form.name);
        std::vector<int> got(6, kUntouchedInt);
        std::vector<double> coordinates(16, kUntouched);
        const int written = form.dimension == 0
                                ? query().queryLoopFamilyNodes(ref.id, got.data(), coordinates.data())
                                : query().queryLoopFamilyNodes(ref.id, form.dimension, got.data(), coordinates.data());
        ASSERT_EQ(written, 5);
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 5), ids);
        EXPECT_EQ(got[5], kUntouchedInt);
        for (size_t k = 0; k < 15; ++k)
            EXPECT_DOUBLE_EQ(coordinates[k], xyz[k] * form.factor) << "entry " << k;
        EXPECT_EQ(coordinates[15], kUntouched);
    }

    // Dimension 2: the (u,v) each node keeps for the family, halved.
    std::vector<double> uv(11, kUntouched);
    std::vector<int> got(5, kUntouchedInt);
    ASSERT_EQ(query().queryLoopFamilyNodes(ref.id, 2, got.data(), uv.data()), 5);
    EXPECT_EQ(got, ids);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(uv[2 * k], xyz[3 * k] * 0.5);
        EXPECT_DOUBLE_EQ(uv[2 * k + 1], xyz[3 * k + 1] * 0.5);
    }
    EXPECT_EQ(uv[10], kUntouched);

    // Another dimension writes ids only; no coordinate array, ids only.
    std::vector<double> none(3, kUntouched);
    got.assign(5, kUntouchedInt);
    EXPECT_EQ(query().queryLoopFamilyNodes(ref.id, 1, got.data(), none.data()), 5);
    EXPECT_EQ(got, ids);
    EXPECT_EQ(none, std::vector<double>(3, kUntouched));
    got.assign(5, kUntouchedInt);
    EXPECT_EQ(query().queryLoopFamilyNodes(ref.id, 3, got.data(), nullptr), 5);
    EXPECT_EQ(got, ids);

    // The interior node, halved by both forms.
    ASSERT_EQ(query().queryNumLoopFamilyInteriorNodes(ref.id), 1);
    for (int dimension : {3, 0}) {
        int id = kUntouchedInt;
        std::array<double, 4> point{kUntouched, kUntouched, kUntouched, kUntouched};
        const int written = dimension == 0 ? query().queryLoopFamilyInteriorNodes(ref.id, &id, point.data())
                                           : query().queryLoopFamilyInteriorNodes(ref.id, 3, &id, point.data());
        ASSERT_EQ(written, 1);
        EXPECT_EQ(id, centre);
        EXPECT_DOUBLE_EQ(point[0], 1.0);
        EXPECT_DOUBLE_EQ(point[1], 1.0);
        EXPECT_DOUBLE_EQ(point[2], 0.0);
        EXPECT_EQ(point[3], kUntouched);
    }
    std::array<double, 3> centreUV{kUntouched, kUntouched, kUntouched};
    int id = 0;
    ASSERT_EQ(query().queryLoopFamilyInteriorNodes(ref.id, 2, &id, centreUV.data()), 1);
    EXPECT_DOUBLE_EQ(centreUV[0], 1.0);
    EXPECT_DOUBLE_EQ(centreUV[1], 1.0);
    EXPECT_EQ(centreUV[2], kUntouched);
}

TEST_F(LoopFamilyQuery, ElementsComeInRowsOfEight)
{
    const ReferenceNodeLoopFamily ref = ReferenceNodeLoopFamily::squareWithCentre();
    IMeshNodeLoopFamily* family = build(ref);
    ASSERT_NE(family, nullptr);
    const int centre = interiorId(family);
    ASSERT_EQ(query().queryNumLoopFamilyElements(ref.id), 4);

    std::vector<IElement*> elements(4);
    ASSERT_EQ(family->getElements(elements.data()), 4);
    std::vector<int> ids(5, kUntouchedInt), counts(5, kUntouchedInt), rows(40, kUntouchedInt);
    ASSERT_EQ(query().queryLoopFamilyElements(ref.id, ids.data(), counts.data(), rows.data()), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ids[k], elements[k]->queryId());
        EXPECT_EQ(counts[k], 3);
        // (centre, corner k, corner k+1) with the corners' host ids.
        EXPECT_EQ(rows[8 * k], centre);
        EXPECT_EQ(rows[8 * k + 1], k + 1);
        EXPECT_EQ(rows[8 * k + 2], (k + 1) % 4 + 1);
        for (int j = 3; j < 8; ++j)
            EXPECT_EQ(rows[8 * k + j], kUntouchedInt);
    }
    EXPECT_EQ(ids[4], kUntouchedInt);
    EXPECT_EQ(counts[4], kUntouchedInt);
}

TEST_F(LoopFamilyQuery, AnUnknownFamilyAnswersNothing)
{
    ASSERT_NE(build(ReferenceNodeLoopFamily::squareWithCentre()), nullptr);
    int id = kUntouchedInt;
    double value = kUntouched;
    int count = kUntouchedInt;
    EXPECT_EQ(query().queryNumLoopFamilyNodes(99), 0);
    EXPECT_EQ(query().queryNumLoopFamilyInteriorNodes(99), 0);
    EXPECT_EQ(query().queryNumLoopFamilyElements(99), 0);
    EXPECT_EQ(query().queryLoopFamilyNodes(99, 3, &id, &value), 0);
    EXPECT_EQ(query().queryLoopFamilyNodes(99, &id, &value), 0);
    EXPECT_EQ(query().queryLoopFamilyInteriorNodes(99, 3, &id, &value), 0);
    EXPECT_EQ(query().queryLoopFamilyInteriorNodes(99, &id, &value), 0);
    EXPECT_EQ(query().queryLoopFamilyElements(99, &id, &count, &count), 0);
    EXPECT_EQ(query().queryLoopFamilyFacetNormals(99, &value), 1);
    EXPECT_EQ(id, kUntouchedInt);
    EXPECT_EQ(count, kUntouchedInt);
    EXPECT_EQ(value, kUntouched);
}

// A triangle map that an imprint family holds as its imprint: the unit
// square's map scaled to the reference square (two triangles over nodes 1
// to 4), every corner carrying the same vector.
struct ImprintMap : INodeLoopImprint, TriMapFacade {
    ImprintMap(const std::array<double, 3>& vector)
        : TriMapFacade(8, 4, ids, xyz, uv, 2, tris, cornerVectors(vector).data())
    {
    }
    static std::vector<double> cornerVectors(const std::array<double, 3>& vector)
    {
        std::vector<double> out;
        for (int k = 0; k < 6; ++k)
            out.insert(out.end(), vector.begin(), vector.end());
        return out;
    }
    static constexpr int ids[4] = {1, 2, 3, 4};
    static constexpr double xyz[12] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    static constexpr double uv[8] = {0, 0, 4, 0, 4, 4, 0, 4};
    static constexpr int tris[6] = {1, 2, 3, 1, 3, 4};
};

TEST_F(LoopFamilyQuery, FacetNormalsNeedAnImprintMapAndElements)
{
    // A plain family has no triangle map: 1, nothing written.
    ASSERT_NE(build(ReferenceNodeLoopFamily::squareWithCentre()), nullptr);
    std::vector<double> normals(40, kUntouched);
    EXPECT_EQ(query().queryLoopFamilyFacetNormals(7, normals.data()), 1);
    EXPECT_EQ(normals, std::vector<double>(40, kUntouched));

    // An imprint family with its map but no elements: 1.
    ReferenceNodeLoopFamily bare = ReferenceNodeLoopFamily::imprintSquareWithQuad();
    bare.elements.clear();
    IMeshNodeLoopFamily* family = build(bare);
    ASSERT_NE(family, nullptr);
    family->setImprint(new ImprintMap({0.0, 0.0, 1.0}));
    EXPECT_EQ(query().queryLoopFamilyFacetNormals(8, normals.data()), 1);
    EXPECT_EQ(normals, std::vector<double>(40, kUntouched));
}

TEST_F(LoopFamilyQuery, FacetNormalsAreUnitVectorsPerTriangleCorner)
{
    ReferenceNodeLoopFamily ref = ReferenceNodeLoopFamily::imprintSquareWithQuad();
    ref.elements.pop_back();  // triangles only
    IMeshNodeLoopFamily* family = build(ref);
    ASSERT_NE(family, nullptr);
    family->setImprint(new ImprintMap({0.0, 3.0, 4.0}));
    std::vector<double> normals(19, kUntouched);
    ASSERT_EQ(query().queryLoopFamilyFacetNormals(8, normals.data()), 0);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(normals[3 * k], 0.0, 1e-12);
        EXPECT_NEAR(normals[3 * k + 1], 0.6, 1e-12);
        EXPECT_NEAR(normals[3 * k + 2], 0.8, 1e-12);
    }
    EXPECT_EQ(normals[18], kUntouched);

    // A vector shorter than 2^-52 is left as evaluated.
    family->setImprint(new ImprintMap({1e-17, 0.0, 0.0}));
    ASSERT_EQ(query().queryLoopFamilyFacetNormals(8, normals.data()), 0);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(normals[3 * k], 1e-17, 1e-30);
        EXPECT_EQ(normals[3 * k + 1], 0.0);
    }
}

TEST_F(LoopFamilyQuery, AFacetNormalRowIsWrittenForTrianglesOnly)
{
    // Triangle, triangle, then a quadrilateral: a normal per quadrilateral
    // corner at 9i + 3j would run past its row of nine and, for the last
    // element, past the array.  Its row stays untouched and the answer is 1.
    IMeshNodeLoopFamily* family = build(ReferenceNodeLoopFamily::imprintSquareWithQuad());
    ASSERT_NE(family, nullptr);
    family->setImprint(new ImprintMap({0.0, 0.0, 2.0}));
    std::vector<double> normals(30, kUntouched);
    EXPECT_EQ(query().queryLoopFamilyFacetNormals(8, normals.data()), 1);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(normals[3 * k], 0.0, 1e-12);
        EXPECT_NEAR(normals[3 * k + 2], 1.0, 1e-12);
    }
    for (size_t k = 18; k < normals.size(); ++k)
        EXPECT_EQ(normals[k], kUntouched) << "entry " << k;
}

}  // namespace
}  // namespace family_query
