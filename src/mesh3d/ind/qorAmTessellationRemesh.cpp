/*
 * Turns a support tessellation into a new, remeshed one by passing it through a remesher driver.
 * The public function creates the driver on its stack and hands it to a helper, which loads the
 * toolkit, sets the output prefix and the parameters, sends the mesh, runs the remesher and copies
 * the result out, in that order. A failing code before the run ends the attempt with a log line
 * and a null result. Exceptions end the same way, so callers have one failure value to test.
 */
#include "qorAmTessellationRemesh.h"

#include <vector>

#include "qor_error.h"
#include "qorReportChannels.h"
#include "qorVorbRemesherDriver.h"

namespace {

// Only the element size and the number of points around a circle come from the caller; the other
// settings are fixed here and apply to each tessellation remeshed this way.
qorRemeshParameters tessellationRemeshParameters(double targetSize, double minPointsOnCircle)
{
    qorRemeshParameters p;
    p.elementSize = targetSize;
    p.sizeOption15 = 4.999;
    p.remesherOption18 = 0.0;
    p.minimumSizeRatio = 0.4;
    p.pointsAroundCircle = minPointsOnCircle;
    p.circleOptionsSet = false;
    p.circleOption11 = 0.0;
    p.circleOption16 = 0.0;
    p.proximityEnabled = true;
    p.proximityMode = 2;
    p.proximityPointsInGap = 1.5;
    p.proximityOption31Set = false;
    p.proximityOption31 = 1e-10;
    p.proximityOption30Set = false;
    p.proximityOption30 = 3e38;
    p.group12Enabled = false;
    p.group12Option26 = 0.5;
    p.group12Option14 = true;
    p.group12Option27 = true;
    p.group12Option31Set = false;
    p.group12Option31 = 1e-10;
    p.group12Option30Set = false;
    p.group12Option30 = 3e38;
    p.remesherOption3 = false;
    p.remesherOption2 = false;
    p.reserved = 0;
    return p;
}

std::unique_ptr<TYX::CaeUtils::Tesselation> remeshWith(qorVorbRemesherDriver& zDriver,
                                                       const TYX::CaeUtils::Tesselation& tessellation,
                                                       double targetSize, double minPointsOnCircle, const char* name)
{
    int iCode = zDriver.loadToolkit();
    if (iCode != 0) {
        qorLogPrintf(" ERROR: could not remesh the tesselation (initializing). Error code is %d\n", iCode);
        return nullptr;
    }
    zDriver.setOutputPrefix(name ? name : "");
    iCode = zDriver.setRemeshParameters(tessellationRemeshParameters(targetSize, minPointsOnCircle));
    if (iCode != 0) {
        qorLogPrintf(" ERROR: could not remesh the tesselation (setting parameters). Error code is %d\n", iCode);
        return nullptr;
    }
    const std::vector<int>& zCorners = tessellation.GetTriangles();
    const std::vector<unsigned> zTriangles(zCorners.begin(), zCorners.end());
    // Each triangle gets the tag 1, so the whole tessellation reaches the remesher as one face.
    // The vector needs one entry per triangle, while the corner list holds three.
    const std::vector<unsigned> zFaceTags(static_cast<std::size_t>(tessellation.GetNumTriangles()), 1u);
    iCode = zDriver.sendMeshToRemesher({}, tessellation.GetCoordinates(), zTriangles, zFaceTags, {}, {}, {});
    if (iCode != 0) {
        qorLogPrintf(" ERROR: could not remesh the tesselation (input mesh). Error code is %d\n", iCode);
        return nullptr;
    }
    // The run status is logged but does not decide the outcome: a nonzero status with output nodes
    // still yields a tessellation, and a run without nodes yields null.
    const int iStatus = zDriver.runRemesher(true);
    qorLogPrintf("Tesselation remeshing: status returned by the remesher: %d\n", iStatus);
    std::vector<double> zXYZ;
    if (zDriver.copyOutputNodes(zXYZ, nullptr) == 0) {
        qorLogPrintf("ERROR tesselation remeshing: no output nodes\n");
        return nullptr;
    }
    const std::vector<unsigned>& zOut = zDriver.outputTriangles();
    // The triangle list is a reference into the driver, so the corners are copied to int, the type
    // used for the result, before the caller's driver is destroyed.
    const std::vector<int> zOutTriangles(zOut.begin(), zOut.end());
    return std::make_unique<TYX::CaeUtils::Tesselation>(zXYZ, zOutTriangles);
}

}  // namespace

std::unique_ptr<TYX::CaeUtils::Tesselation> RemeshTessellation(const TYX::CaeUtils::Tesselation& tessellation,
                                                               double targetSize, double minPointsOnCircle,
                                                               const char* name)
{
    // Handlers log and fall through to the null return below. The driver lives inside the try
    // block, so it is already destroyed when a handler runs.
    try {
        qorVorbRemesherDriver zDriver;
        return remeshWith(zDriver, tessellation, targetSize, minPointsOnCircle, name);
    } catch (const TYX::CaeQor::Error& zError) {
        qorLogPrintf(" ERROR: Exception %d received during remeshing\n", static_cast<int>(zError.queryCode()));
    } catch (int iCode) {
        qorLogPrintf(" ERROR: Exception %d received during remeshing\n", iCode);
    } catch (...) {
        qorLogPrintf(" ERROR: Unknown exception received during remeshing\n");
    }
    return nullptr;
}
