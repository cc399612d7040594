// The free-map corner window follows the face: (50, 130) for a strip face,
// (30, 150) for a fillet, the block's (35, 145) otherwise; map meshing keeps
// its own window for every face.  A parallelogram of a given acute angle is
// given four sides only when both its angles lie in its face's window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceMapMesher.h"

namespace {

// A strip is marked on the mesh face itself, a fillet is what the host answers when asked, and a
// plain face is neither.
enum class Kind { Plain, Strip, Fillet };

// Both add nothing to their bases, so the tests run the meshers' own code.
struct WindowMapMesher : qorSurfaceMapMesher {};
struct WindowFreeMapMesher : qorSurfaceFreeMapMesher {};

class FreeMapCornerLimits : public ::testing::Test {
protected:
    // Also ends the run when a failed ASSERT leaves a test early.
    void TearDown() override { close(); }
    void close()
    {
        // The run is ended while its host object still exists, and not at all when none was
        // opened.
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }

    // A parallelogram with sides 4 and 2 and the given acute angle.
    IMeshFace* open(double angle, Kind kind, double scale)
    {
        // Each call ends the run before it, so a face from an earlier call must not be used after
        // this.
        close();
        const double a = angle * M_PI / 180.0;
        // The interior angles are the given one and its supplement: 40 gives 40 and 140, so both
        // ends of a window are tested at once.
        const std::vector<std::array<double, 2>> corners = {
            {0.0, 0.0}, {4.0, 0.0}, {4.0 + 2.0 * std::cos(a), 2.0 * std::sin(a)}, {2.0 * std::cos(a), 2.0 * std::sin(a)}};
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        // The size grows with the shape, so the sides measure 8 and 4 element sizes at any scale.
        options.defaultFaceSize = 0.5 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::planarPolygon(corners, 4).scaled(scale),
                                                     options);
        const int id = m_pzRun->faceIds().front();
        // Captured by value, since the host keeps this callback after open() has returned.
        m_pzRun->host().face.on_isFillet = [id, kind](int face) { return kind == Kind::Fillet && face == id; };
        // A null return leaves the run open; the next close() ends it.
        if (m_pzRun->init() != 0)
            return nullptr;
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0);
        if (face == nullptr)
            return nullptr;
        // The mark needs a loaded mesh face, so unlike the fillet answer it cannot be given before
        // init().
        if (kind == Kind::Strip)
            face->markStripFace();
        face->prepareForMeshing();
        std::vector<IMeshFace*> flattened{face};
        CUtilMeshFace::qorFlattening(flattened);
        return face;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

struct WindowRow {
    const char* name;
    double angle;
    Kind kind;
    // Whether the face should have its four sides after assignIntervals().
    bool sides;
};

TEST_F(FreeMapCornerLimits, EachFaceTakesItsOwnWindow)
{
    // At 40 degrees the angles 40 and 140 lie in (35, 145) and (30, 150) but not in (50, 130). At
    // 32 the angles 32 and 148 fit the fillet window alone, and at 60 the angles 60 and 120 fit
    // the strip's.
    const WindowRow rows[] = {
        {"plain 40", 40.0, Kind::Plain, true},   {"strip 40", 40.0, Kind::Strip, false},
        {"fillet 40", 40.0, Kind::Fillet, true}, {"plain 32", 32.0, Kind::Plain, false},
        {"strip 32", 32.0, Kind::Strip, false},  {"fillet 32", 32.0, Kind::Fillet, true},
        {"strip 60", 60.0, Kind::Strip, true},
    };
    // Angles do not change with scale, so each row expects the same answer at all three.
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const WindowRow& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << " scale " << scale);
            // A fresh face for each row, so that no mark or sides carry over from the row before.
            IMeshFace* face = open(row.angle, row.kind, scale);
            ASSERT_NE(face, nullptr);
            WindowFreeMapMesher mesher;
            // A refused face is no error: the call still gives 0, and the refusal shows in
            // hasMapSides().
            ASSERT_EQ(mesher.assignIntervals(1, &face), 0);
            EXPECT_EQ(face->hasMapSides(), row.sides);
        }
    }
}

TEST_F(FreeMapCornerLimits, TheLimitsOfAFaceAndOfNone)
{
    IMeshFace* face = open(60.0, Kind::Plain, 1.0);
    ASSERT_NE(face, nullptr);
    WindowFreeMapMesher mesher;
    double limits[2] = {0.0, 0.0};
    // With no face to ask, the block's own window is given.
    mesher.getCornerAngleLimits(nullptr, limits);
    EXPECT_EQ(limits[0], 35.0);
    EXPECT_EQ(limits[1], 145.0);
    mesher.getCornerAngleLimits(face, limits);
    EXPECT_EQ(limits[0], 35.0);
    EXPECT_EQ(limits[1], 145.0);
    // The same face is marked between two calls, so the limits must be worked out at each call and
    // not kept from the first.
    face->markStripFace();
    mesher.getCornerAngleLimits(face, limits);
    EXPECT_EQ(limits[0], 50.0);
    EXPECT_EQ(limits[1], 130.0);
    // The map mesher keeps its block's window for a strip face too.
    WindowMapMesher map;
    double window[2] = {0.0, 0.0};
    map.getCornerAngleWindow(window);
    // The limits still hold the strip's 50 and 130 here, so a call that wrote nothing would not
    // pass unless the map window were the same.
    map.getCornerAngleLimits(face, limits);
    EXPECT_EQ(limits[0], window[0]);
    EXPECT_EQ(limits[1], window[1]);
}

}  // namespace

namespace {

// The block's own operations: switches set by 1, cleared by 0 and left by
// any other value; the side-ratio pair; a reset brings the defaults back.
TEST(FreeMapParameterBlock, SwitchesRatiosAndResetActOnTheBlockOnly)
{
    WindowFreeMapMesher mesher;
    // The block belongs to the run state, not to this mesher, so values left by earlier code are
    // cleared first.
    mesher.resetParameters();
    double ratios[2] = {0.0, 0.0};
    mesher.getSideRatioLimits(ratios);
    EXPECT_EQ(ratios[0], 5.0);
    EXPECT_EQ(ratios[1], 160.0);
    EXPECT_EQ(mesher.getParameterSwitchA(), 0);
    EXPECT_EQ(mesher.getParameterSwitchB(), 0);
    struct Step {
        int value;
        int a, b;
    };
    // The order matters: 7 and -1 come while the switches are on and 2 while they are off, which
    // shows that other values keep either state. The last 1 leaves both on, so the reset below has
    // something to clear.
    const Step steps[] = {{1, 1, 1}, {7, 1, 1}, {-1, 1, 1}, {0, 0, 0}, {2, 0, 0}, {1, 1, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        mesher.setParameterSwitchA(s.value);
        mesher.setParameterSwitchB(s.value);
        EXPECT_EQ(mesher.getParameterSwitchA(), s.a);
        EXPECT_EQ(mesher.getParameterSwitchB(), s.b);
    }
    qorFreeMapParameterBlock block;
    // Read first and then written back whole, so the fields not changed here keep their values.
    qorRunState::getFreeMapParameterBlock(block);
    block.zEntry2.d1 = 2.5;
    block.zEntry2.d2 = 360.0;
    qorRunState::setFreeMapParameterBlock(block);
    // The mesher was made before the block was changed and still gives the new pair, since it
    // reads the run's block at each call.
    mesher.getSideRatioLimits(ratios);
    EXPECT_EQ(ratios[0], 2.5);
    EXPECT_EQ(ratios[1], 360.0);
    // Undoes both the ratios set through the run state and the switches set through the mesher.
    mesher.resetParameters();
    mesher.getSideRatioLimits(ratios);
    EXPECT_EQ(ratios[0], 5.0);
    EXPECT_EQ(ratios[1], 160.0);
    EXPECT_EQ(mesher.getParameterSwitchA(), 0);
    EXPECT_EQ(mesher.getParameterSwitchB(), 0);
}

}  // namespace
