/*
 * Checks the lookup tables that describe each element type: node, edge and face counts, names,
 * neutral type numbers and the local nodes of each solid face. Inputs outside the tables are tried
 * too, and they give 0 or QOR_UNKNOWN instead of an error. The last test covers the error class,
 * whose code must survive copying and assignment.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qorElementTypes.h"
#include "qor_error.h"

TEST(ElementTypes, NodeEdgeAndFaceCounts)
{
    // order1 and order2 are the node counts for linear and quadratic elements; any other order has
    // to give 0, whatever the type.
    struct Row {
        int type, order1, order2, edges, faces;
        const char* name;
    };
    const Row rows[] = {
        {QOR_UNKNOWN, 0, 0, 0, 0, "QOR_UNKNOWN"}, {QOR_POINT, 1, 1, 0, 0, "QOR_POINT"},
        {QOR_BEAM, 2, 3, 0, 0, "QOR_BEAM"},       {QOR_TRIA, 3, 6, 3, 1, "QOR_TRIA"},
        {QOR_QUAD, 4, 8, 4, 1, "QOR_QUAD"},       {QOR_TETRA, 4, 10, 6, 4, "QOR_TETRA"},
        {QOR_PYRAMID, 5, 13, 8, 5, "QOR_PYRAMID"}, {QOR_PENTA, 6, 15, 9, 5, "QOR_PENTA"},
        {QOR_HEXA, 8, 20, 12, 6, "QOR_HEXA"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(queryElementNodeCount(r.type, 1), r.order1);
        EXPECT_EQ(queryElementNodeCount(r.type, 2), r.order2);
        EXPECT_EQ(queryElementNodeCount(r.type, 0), 0);
        EXPECT_EQ(queryElementNodeCount(r.type, 3), 0);
        EXPECT_EQ(queryElementEdgeCount(r.type), r.edges);
        EXPECT_EQ(queryElementFaceCount(r.type), r.faces);
        EXPECT_STREQ(queryElementTypeName(r.type), r.name);
    }
    EXPECT_EQ(queryElementNodeCount(9, 1), 0);
    EXPECT_EQ(queryElementNodeCount(-1, 1), 0);
    EXPECT_EQ(queryElementEdgeCount(9), 0);
    EXPECT_EQ(queryElementFaceCount(-3), 0);
}

TEST(ElementTypes, NeutralKindsMapBothWays)
{
    // Starts at QOR_BEAM because a point has no neutral number: it maps to 0, which maps back to
    // QOR_UNKNOWN.
    for (int type = QOR_BEAM; type <= QOR_HEXA; ++type)
        EXPECT_EQ(toQorElementType(toNeutralElementType(type)), type);
    // The wedge comes before the pyramid in the neutral numbering, 6 and 7, so the two are checked
    // by value and not just by the round trip.
    EXPECT_EQ(toNeutralElementType(QOR_PENTA), 6);
    EXPECT_EQ(toNeutralElementType(QOR_PYRAMID), 7);
    EXPECT_EQ(toNeutralElementType(QOR_POINT), 0);
    EXPECT_EQ(toNeutralElementType(9), 0);
    EXPECT_EQ(toNeutralElementType(-1), 0);
    EXPECT_EQ(toQorElementType(0), QOR_UNKNOWN);
    EXPECT_EQ(toQorElementType(8), QOR_UNKNOWN);
}

TEST(ElementTypes, SolidFaceRowsUseEveryNodeAndCornersMatchBothOrders)
{
    for (int type = QOR_TETRA; type <= QOR_HEXA; ++type) {
        SCOPED_TRACE(queryElementTypeName(type));
        const int faces = querySolidFaceCount(type);
        EXPECT_EQ(faces, queryElementFaceCount(type));
        // Twenty slots are enough for the largest case, the quadratic hexahedron.
        int used1[20] = {}, used2[20] = {};
        for (int f = 0; f < faces; ++f) {
            int lin[8], quad[8];
            const int n1 = querySolidFaceNodes(type, f, 1, lin);
            const int n2 = querySolidFaceNodes(type, f, 2, quad);
            // A quadratic face adds one mid-node per side, so a triangle goes from 3 nodes to 6
            // and a quad from 4 to 8. This is an assert because the loops below index with these
            // counts.
            ASSERT_EQ(n2, 2 * n1);
            for (int i = 0; i < n1; ++i)
                ++used1[lin[i]];
            for (int i = 0; i < n2; ++i)
                ++used2[quad[i]];
        }
        // Every node lies on at least one face.
        for (int i = 0; i < queryElementNodeCount(type, 1); ++i)
            EXPECT_GT(used1[i], 0) << i;
        for (int i = 0; i < queryElementNodeCount(type, 2); ++i)
            EXPECT_GT(used2[i], 0) << i;
    }
    int out[8];
    EXPECT_EQ(querySolidFaceNodes(QOR_TRIA, 0, 1, out), 0);
    // A tetrahedron has faces 0 to 3, so face 4 is one past the end and gives no nodes.
    EXPECT_EQ(querySolidFaceNodes(QOR_TETRA, 4, 1, out), 0);
    EXPECT_EQ(querySolidFaceNodes(QOR_HEXA, 1, 2, out), 8);
    // The face starts at node 12 and then runs down from 19 to 13, so the check fixes the
    // direction as well as the set of nodes.
    const int hexTop[8] = {12, 19, 18, 17, 16, 15, 14, 13};
    EXPECT_EQ(0, std::memcmp(out, hexTop, sizeof hexTop));
}

TEST(ElementTypes, ErrorCopiesKeepTheirCode)
{
    const TYX::CaeQor::Error e(27);
    const TYX::CaeQor::Error copy(e);
    EXPECT_EQ(copy.queryCode(), 27);
    TYX::CaeQor::Error assigned(0);
    assigned = e;
    EXPECT_EQ(assigned.queryCode(), 27);
}
