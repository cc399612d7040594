// Pairing on generated meshes, as a host meets it: the Delaunay generator's
// triangles of the planar-face harness's three reference plates converted
// directly, and the tria-quad converter generator asked for quadrilaterals
// in surface meshing; both keep the harness's checks (conformity, area,
// Euler characteristic, intake nodes, node map), every quadrilateral has a
// positive corner Jacobian ratio and no two remaining triangles would pair.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "A2DMeshGeneration.h"
#include "ConversionChecks.h"
#include "MeshGeometryTestBase.h"
#include "PlanarFaceHarness.h"
#include "TriaQuadConversion2D.h"
#include "qorRunState.h"

namespace {

using qorhost::PlanarFace;
using qorhost::PlanarMesh;
using qorhost::ReferencePlate;

// One plate at one edge length. The same spacing goes to the face's edge size, the loop intake,
// the generator and the size of each list node, so the stages of a run agree on one target length.
struct ConvPlateCase {
    ReferencePlate plate;
    double spacing;
};

// The order matters: the context-two test picks entries 0 and 2, the square and the plate with two
// holes, both at spacing 1.0. Moving rows changes what that test covers.
const std::vector<ConvPlateCase> kConvPlates = {
    {ReferencePlate::Square, 1.0},     {ReferencePlate::SquareHole, 1.0}, {ReferencePlate::TwoHoles, 1.0},
    {ReferencePlate::Square, 0.5},     {ReferencePlate::SquareHole, 0.5}, {ReferencePlate::TwoHoles, 0.5},
};

std::string convLabel(const ConvPlateCase& c)
{
    return std::string(qorhost::referencePlateData(c.plate).name) + " at " + std::to_string(c.spacing);
}

// Turns the mesh's arrays, counted from 0, into the converter's lists with ids counted from 1. The
// element ids must run 1, 2, 3 in list order, because the converter answers 0 for ids out of order
// or with a gap.
void listsFromMesh(const PlanarMesh& mesh, double size, std::vector<MeshNode2D>& nodes,
                   std::vector<MeshElement2D>& elements)
{
    nodes.clear();
    elements.clear();
    for (int i = 0; i < mesh.nodeCount; ++i) {
        MeshNode2D node;
        node.id = i + 1;
        // Boundary nodes come first in the mesh, so the index alone tells them apart: with a
        // boundaryCount of 8, nodes 1 to 8 get tag 7 and node 9 gets 0.
        node.tag = i < mesh.boundaryCount ? 7 : 0;
        node.u = mesh.at(i + 1)[0];
        node.v = mesh.at(i + 1)[1];
        node.size = size;
        nodes.push_back(node);
    }
    for (int e = 0; e < mesh.elementCount; ++e) {
        MeshElement2D element;
        element.id = e + 1;
        element.nodeCount = mesh.corners(e);
        for (int k = 0; k < 4; ++k)
            element.nodes[k] = mesh.node(e, k);
        element.kind = mesh.marks[static_cast<size_t>(e)];
        elements.push_back(element);
    }
}

// The read-back mesh with its elements replaced by the lists' (nodes and
// intake data as they were).
PlanarMesh meshWithElements(const PlanarMesh& mesh, const std::vector<MeshElement2D>& elements)
{
    // The copy keeps the coordinates and the boundary count, so the plate checks can be run again
    // on the converted elements against the same nodes.
    PlanarMesh out = mesh;
    out.elementCount = static_cast<int>(elements.size());
    out.nodeCounts.clear();
    out.marks.clear();
    out.nodes.clear();
    for (const MeshElement2D& element : elements) {
        out.nodeCounts.push_back(element.nodeCount);
        out.marks.push_back(element.kind);
        // Four entries are appended for a triangle too, which keeps a fixed stride of four;
        // nodeCounts tells how many of them are corners.
        out.nodes.insert(out.nodes.end(), element.nodes, element.nodes + 4);
    }
    return out;
}

int quadrilateralsOf(const PlanarMesh& mesh)
{
    int quads = 0;
    for (int e = 0; e < mesh.elementCount; ++e)
        quads += mesh.corners(e) == 4 ? 1 : 0;
    return quads;
}

class ConverterHarnessTest : public MeshGeometryTestBase {
protected:
    // Leaves its result in `face` and returns nothing, since the ASSERT macros need a void
    // function. It is called again for each plate and each quality, so no case starts from the
    // loops of the one before.
    void loadPlate(const ConvPlateCase& c)
    {
        restart();
        use(qorhost::referencePlate(c.plate));
        const int faceId = model.faces().front().id;
        // The order is fixed: the edge size has to be set before the edges are meshed, and the
        // edges meshed before the loops can be read from them.
        qorhost::setFaceEdgeSize(attributes, model, faceId, c.spacing);
        ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0) << convLabel(c);
        std::string why;
        ASSERT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, c.spacing, face, &why)) << convLabel(c) << why;
    }

    // The converter generator asked for quadrilaterals in surface meshing
    // with cleaning and smoothing off; its Generate code, the mesh in `mesh`
    // and the request's element shape afterwards in `shapeAfter`.
    int convertWithGenerator(const ConvPlateCase& c, PlanarMesh& mesh, int* shapeAfter)
    {
        setMeshingMode(3);
        I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(6);
        // All steps share one return value: -1 for no generator, otherwise the first code that is
        // not 0 from intake, Generate or read-back. A 0 therefore means that each step succeeded
        // and `mesh` was read.
        if (generator == nullptr)
            return -1;
        PlanarFace taken;
        // The face is handed in from the member and received in a separate object, so input and
        // output don't overlap during the call. The 4 is the element shape asked for,
        // quadrilaterals.
        const int intake = qorhost::handInPlanarFace(*generator, face, c.spacing, 4, &taken);
        // From here on the member is the face as the generator took it. The node count for the
        // read-back and the caller's later mesh check both rely on this one.
        face = std::move(taken);
        if (intake != 0)
            return intake;
        generator->setCleaningSwitch(0);
        generator->setSmoothingSwitch(0);
        const int code = generator->Generate();
        // The shape is read before the Generate code is looked at, so it is reported for a failed
        // run too. Without a base object or a request *shapeAfter keeps the caller's 0, so
        // expecting 4 also proves that a request was there.
        if (auto* base = dynamic_cast<A2DMeshGeneration*>(generator); base != nullptr && base->getRequest() != nullptr)
            *shapeAfter = base->getRequest()->iElementShape;
        if (code != 0)
            return code;
        return qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh);
    }

    PlanarFace face;
};

TEST_F(ConverterHarnessTest, PairsTheDelaunayMeshesOfTheReferencePlates)
{
    for (const ConvPlateCase& c : kConvPlates)
        for (const int quality : {0, 1}) {
            // Loaded inside the quality loop, so the plain and the refined run of a plate each
            // start from a fresh face; six plates give twelve conversions.
            loadPlate(c);
            const std::string label = convLabel(c) + (quality == 1 ? " refined" : " plain");
            I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(2);
            ASSERT_NE(generator, nullptr);
            if (quality == 1)
                generator->setQualityMode(2);
            ASSERT_EQ(qorhost::handInPlanarFace(*generator, face, c.spacing), 0) << label;
            ASSERT_EQ(generator->Generate(), 0) << label;
            PlanarMesh mesh;
            ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0) << label;
            const double area = qorhost::referencePlateData(c.plate).area;
            // The triangles are checked before the conversion, so a failure of the same check
            // further down can be laid to the pairing and not to the generator.
            ASSERT_EQ(qorhost::checkPlanarMesh(face, mesh, area), "") << label;

            std::vector<MeshNode2D> nodes;
            std::vector<MeshElement2D> elements;
            listsFromMesh(mesh, c.spacing, nodes, elements);
            // The conversion rewrites both lists in place, so the comparison needs copies taken
            // beforehand.
            const auto beforeNodes = nodes;
            const auto beforeElements = elements;
            ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1) << label;
            EXPECT_EQ(convcheck::checkConversion(beforeNodes, beforeElements, nodes, elements), "") << label;
            const PlanarMesh converted = meshWithElements(mesh, elements);
            EXPECT_EQ(qorhost::checkPlanarMesh(face, converted, area), "") << label;
            // Each pair removes one element, so q pairs from T triangles must satisfy 4q > T - q,
            // that is 5q > T. With 100 triangles, 20 pairs fail (80 > 80) and 21 pass (84 > 79).
            EXPECT_GT(4 * quadrilateralsOf(converted), converted.elementCount) << label;
            std::printf("%-28s %4d triangles -> %4d elements (%4d quadrilaterals)\n", label.c_str(),
                        mesh.elementCount, converted.elementCount, quadrilateralsOf(converted));
        }
}

TEST_F(ConverterHarnessTest, ConverterGeneratorReturnsPairedQuadrilateralsInSurfaceMeshing)
{
    // Context 0 is the one in which the converter pairs; setting it here makes the test
    // independent of what ran before.
    qorRunState::setSurfaceMeshingContext(0);
    for (const ConvPlateCase& c : kConvPlates) {
        loadPlate(c);
        PlanarMesh mesh;
        int shapeAfter = 0;
        ASSERT_EQ(convertWithGenerator(c, mesh, &shapeAfter), 0) << convLabel(c);
        EXPECT_EQ(shapeAfter, 4) << convLabel(c);
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, qorhost::referencePlateData(c.plate).area), "")
            << convLabel(c);
        EXPECT_GT(quadrilateralsOf(mesh), 0) << convLabel(c);
        std::printf("%-28s %4d elements (%4d quadrilaterals)\n", convLabel(c).c_str(), mesh.elementCount,
                    quadrilateralsOf(mesh));
        // The triangles existed only inside the generator, so there is no earlier state for
        // checkConversion. checkPairing needs just the final lists.
        std::vector<MeshNode2D> nodes;
        std::vector<MeshElement2D> elements;
        listsFromMesh(mesh, c.spacing, nodes, elements);
        EXPECT_EQ(convcheck::checkPairing(nodes, elements), "") << convLabel(c);
    }
}

// Called from surface meshing context 2 the converter leaves the triangles.
TEST_F(ConverterHarnessTest, ConverterGeneratorConvertsNothingInSurfaceMeshingContextTwo)
{
    for (const ConvPlateCase& c : {kConvPlates[0], kConvPlates[2]}) {
        loadPlate(c);
        qorRunState::setSurfaceMeshingContext(2);
        PlanarMesh mesh;
        int shapeAfter = 0;
        const int code = convertWithGenerator(c, mesh, &shapeAfter);
        // Put back before the ASSERT below, because a failing ASSERT leaves the test at once and
        // would pass context 2 on to the tests that follow.
        qorRunState::setSurfaceMeshingContext(0);
        ASSERT_EQ(code, 0) << convLabel(c);
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, qorhost::referencePlateData(c.plate).area), "")
            << convLabel(c);
        EXPECT_EQ(quadrilateralsOf(mesh), 0) << convLabel(c);
        // The request still asks for quadrilaterals although none were made, so the shape alone
        // doesn't tell whether a conversion took place.
        EXPECT_EQ(shapeAfter, 4) << convLabel(c);
    }
}

}  // namespace
