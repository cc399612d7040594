// The hydraulic diameter of a face and the thin-walled test built on it:
// a 10 x 10 plate whose two holes (4.7 x 9.6 each) leave a wall of 0.2.
#include <functional>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CMeshLoopFamily.h"
#include "CMeshSurface.h"
#include "FaceLoopsFixture.h"

using qorhost::ReferenceGeometry;

namespace {

// A closed loop of straight edges through the corners, each side of the
// given number of facet segments.
ReferenceGeometry::LoopSpec rectangle(ReferenceGeometry& g, double x0, double y0, double x1, double y1, int segments)
{
    // The corners run counter-clockwise from (x0, y0) for x0 < x1 and y0 < y1.
    const int a = g.addVertex(x0, y0, 0), b = g.addVertex(x1, y0, 0), c = g.addVertex(x1, y1, 0),
              d = g.addVertex(x0, y1, 0);
    // Each side starts at the corner where the one before it ends, and the last returns to a,
    // which closes the loop.
    return {{g.addLine(a, b, segments), 1}, {g.addLine(b, c, segments), 1}, {g.addLine(c, d, segments), 1},
            {g.addLine(d, a, segments), 1}};
}

ReferenceGeometry thinWalledPlate()
{
    ReferenceGeometry g;
    // Five segments a side give the outer square a facet node every 2 units; the holes get two
    // segments a side. The holes span x from 0.2 to 4.9 and from 5.1 to 9.8, so the wall is 0.2
    // wide along the border as well as between them.
    const auto outer = rectangle(g, 0, 0, 10, 10, 5);
    const auto left = rectangle(g, 0.2, 0.2, 4.9, 9.8, 2);
    const auto right = rectangle(g, 5.1, 0.2, 9.8, 9.8, 2);
    // The order matters: loop 0 is the outer square and loops 1 and 2 are the holes, and the tests
    // pick holes by these indices.
    g.addPlanarFace({outer, left, right});
    return g;
}

constexpr double kHoleArea = 4.7 * 9.6;
// 100 - 2 * 45.12 = 9.76.
constexpr double kWallArea = 100.0 - 2.0 * kHoleArea;
// The outer square adds 40 and each hole 2 * (4.7 + 9.6) = 28.6, together 97.2.
constexpr double kLoopLength = 40.0 + 2.0 * 2.0 * (4.7 + 9.6);
// 2 * 9.76 / 97.2 is about 0.2008, close to the wall width: a long strip of width w has an area of
// about w times half its boundary length.
constexpr double kDiameter = 2.0 * kWallArea / kLoopLength;

class ThinWalls : public FaceLoopsTest {
protected:
    AMeshSurface* thinFace(double size)
    {
        IMeshFace* face = faceOf(thinWalledPlate());
        // ASSERT_NE cannot be used in a function that returns a value, so a failure is recorded
        // here and null goes back for the caller to assert on.
        EXPECT_NE(face, nullptr);
        if (face == nullptr)
            return nullptr;
        face->setElementSize(size);
        face->setLoadedTriangleMap(facadeMap());
        return dynamic_cast<AMeshSurface*>(face);
    }

    // Everything printed from the header text onwards, or nothing if no header was printed. Later
    // output is kept too, so a check on the line count also notices extra lines.
    std::vector<std::string> thinWalledReport() const
    {
        std::vector<std::string> lines;
        bool inReport = false;
        for (const std::string& text : host.debug.printedTexts) {
            if (text.find("Thin Walled Face") != std::string::npos)
                inReport = true;
            if (inReport)
                lines.push_back(text);
        }
        return lines;
    }
};

TEST_F(ThinWalls, TheHydraulicDiameterIsTwiceTheAreaOverTheLoopLengthAndIsKept)
{
    AMeshSurface* face = thinFace(1.0);
    ASSERT_NE(face, nullptr);
    // A value no diameter can have, so a call that leaves the output untouched is noticed.
    double diameter = -7.0;
    ASSERT_EQ(face->queryHydraulicDiameter(&diameter), 0);
    EXPECT_NEAR(diameter, kDiameter, 1e-9);

    // Kept: no map, another size, and the same value comes back.
    ITriangleMap* map = face->getLoadedTriangleMap();
    // The map is detached before it is deleted, so the face never holds a dangling pointer.
    face->setLoadedTriangleMap(nullptr);
    delete map;
    face->setElementSize(3.0);
    diameter = -7.0;
    EXPECT_EQ(face->queryHydraulicDiameter(&diameter), 0);
    EXPECT_NEAR(diameter, kDiameter, 1e-9);
}

TEST_F(ThinWalls, WithoutMapOrLoopsTheHydraulicDiameterStaysZero)
{
    use(thinWalledPlate());
    IFace* geom = geometry().createSurface(model.faces()[0].id);
    // Built directly instead of through the factory, so the surface starts without a loop family
    // or a triangle map.
    CMeshSurface bare(900, &host.meshFace, &host.patch, geom);
    double diameter = -7.0;
    EXPECT_EQ(bare.queryHydraulicDiameter(&diameter), 1);
    EXPECT_EQ(diameter, 0.0);

    // A map but no loop family: the missing family is a failure (28).
    bare.setLoadedTriangleMap(facadeMap());
    try {
        bare.queryHydraulicDiameter(&diameter);
        ADD_FAILURE() << "a face without loop family must fail";
    } catch (int code) {
        EXPECT_EQ(code, 28);
    }
    bare.addLoopFamily(new CMeshLoopFamily(0, nullptr));
    // A family without loops gives -1 instead of the exception. The answer changes from call to
    // call here, so a failed query is not kept the way a computed diameter is.
    EXPECT_EQ(bare.queryHydraulicDiameter(&diameter), -1);
    EXPECT_EQ(diameter, 0.0);
}

TEST_F(ThinWalls, ANarrowRingAroundLargeHolesIsThinWalledAndReported)
{
    AMeshSurface* face = thinFace(1.0);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->isThinWalled());
    const std::vector<std::string> lines = thinWalledReport();
    // With size 1.0 the diameter threshold is 0.5, and the loop ratio is both hole areas over the
    // square's: 90.24 / 100 = 0.9024.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " ##### Thin Walled Face " + std::to_string(model.faces()[0].id) + " #####\n");
    EXPECT_NE(lines[1].find(" \t Hydraulic Diameter = 0.2008"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Threshold = 0.5\n"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], " \t  #Loops = 3\n");
    EXPECT_EQ(lines[3], " \t Inner to Outer Loop Ratio = 0.9024, Threshold = 0.7\n");
}

// A diameter of exactly half the element size still passes; just above
// it does not.
TEST_F(ThinWalls, TheDiameterThresholdIsHalfTheElementSizeInclusive)
{
    AMeshSurface* face = thinFace(2.0 * kDiameter);
    ASSERT_NE(face, nullptr);
    double diameter = 0.0;
    ASSERT_EQ(face->queryHydraulicDiameter(&diameter), 0);
    // The size comes from the queried diameter, not from kDiameter, because the two may differ in
    // their last bits and this check needs exact equality. The diameter is kept, so a new size
    // moves only the threshold.
    face->setElementSize(2.0 * diameter);
    EXPECT_TRUE(face->isThinWalled());
    // A relative step of 1e-12 is far above double rounding, yet small enough to show that the
    // limit itself is included.
    face->setElementSize(2.0 * diameter * (1.0 - 1e-12));
    EXPECT_FALSE(face->isThinWalled());
}

TEST_F(ThinWalls, FacesThatAreNeverThinWalled)
{
    struct Case {
        const char* name;
        std::function<ReferenceGeometry()> model;
        // Runs last, after the size and the map are set and just before the question is asked.
        std::function<void(AMeshSurface*)> prepare;
    };
    const std::vector<Case> cases = {
        {"one loop", ReferenceGeometry::unitSquare, [](AMeshSurface*) {}},
        {"two loops", ReferenceGeometry::squarePlateWithSquareHole, [](AMeshSurface*) {}},
        {"failed flattening", thinWalledPlate, [](AMeshSurface* f) { f->setMeshState(14); }},
        {"axis unroll", thinWalledPlate, [](AMeshSurface* f) { f->setFlatteningResult(7, 1.0); }},
        {"method 15", thinWalledPlate, [](AMeshSurface* f) { f->setFlatteningResult(15, 1.0); }},
        {"outer loop flagged",
         thinWalledPlate,
         [](AMeshSurface* f) {
             // getLoops fills an array the caller provides, so it is sized from the loop count
             // first.
             std::vector<IMeshLoop*> loops(static_cast<size_t>(f->queryNumLoops()));
             f->getLoops(loops.data());
             loops[0]->setOuterLoop(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceOf(c.model());
        ASSERT_NE(face, nullptr);
        // An element size far above every hydraulic diameter.
        face->setElementSize(1000.0);
        face->setLoadedTriangleMap(facadeMap());
        auto* surface = dynamic_cast<AMeshSurface*>(face);
        c.prepare(surface);
        EXPECT_FALSE(surface->isThinWalled());
        // A refused face must not leave even the report header behind.
        EXPECT_TRUE(thinWalledReport().empty());
    }
}

// A hole whose points the map cannot place once has no known area: it is
// taken for the outer loop and counts as no hole, so the face is not
// thin-walled; with the map complete it is.
TEST_F(ThinWalls, LoopsWithPointsTheMapCannotPlaceCountAsNoHole)
{
    // Zero is the control: the same list map without duplicates is thin-walled, so the refusals
    // for 1 and 2 come from the added nodes alone.
    for (int unplaced : {0, 1, 2}) {
        SCOPED_TRACE(unplaced);
        restart();
        IMeshFace* face = faceOf(thinWalledPlate());
        ASSERT_NE(face, nullptr);
        face->setElementSize(1.0);
        AreaListMap* map = listMap();
        // The list map answers whatever area it is given, 0 by default, so the wall area is set by
        // hand to yield the same diameter of about 0.2008.
        map->area = kWallArea;
        for (int hole = 1; hole <= unplaced; ++hole) {
            const int id = *loopNodeIds(static_cast<size_t>(hole)).begin();
            // The loop walks a copy because push_back on map->nodes may reallocate and invalidate
            // the iterators. One doubled node per hole is enough.
            for (const auto& node : std::vector<ListTriangleMap::Node>(map->nodes))
                if (node.id == id)
                    map->nodes.push_back({-5, node.xyz, node.uv});
        }
        face->setLoadedTriangleMap(map);
        EXPECT_EQ(dynamic_cast<AMeshSurface*>(face)->isThinWalled(), unplaced == 0);
    }
}

}  // namespace
