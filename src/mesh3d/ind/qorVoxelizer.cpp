/*
 * Turns a list of bodies, given as tessellations or geometry volume ids, into a mesh of hexas,
 * pyras and tetras by refining an octree. The entry, voxelize, fetches the support object that the
 * other steps read, checks the bodies and runs buildVoxelMesh. That step makes the tessellations,
 * sizes the root grid from the domain box, adds the bodies to the octree one after another and
 * passes the result to formatOutputMesh. Tessellations and octree are members that last for one
 * run and are dropped before and after it.
 */
#include "qorVoxelizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>

#include "CGeomFactory.h"
#include "IVolume.h"
#include "CaeUtils_Logging.h"
#include "CaeUtils_Octree.h"
#include "CaeUtils_Timer.h"
#include "TimerFactory.h"
#include "geomVolumeTesselation.h"
#include "qor/qor_supports.h"
#include "qor/qor_values.h"
#include "qorDebugWrappers.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

qorVoxelizer* g_pzVoxelizer = nullptr;

// The progress monitor gets this number for start, percent and stop, so the three calls must keep
// using the same one.
constexpr int kVoxelTask = 60;
// Relative tolerance: it is multiplied by a cell size, the background size or the domain diagonal
// before use. It keeps rounding from adding a cell or a further halving.
constexpr double kTol = 1e-10;
constexpr double kClipTol = 1e-13;
// In percent of the exact volume, compared with the absolute deviation, so too much and too little
// volume fail alike.
constexpr double kDeviationLimit = 1.0;
constexpr int kAborted = 27;

const char* yesNo(bool b) { return b ? "Yes" : "No"; }

const char* kEquals = "=======================================================================\n";

// A user abort ends the run with 27 (the mesh stays empty).
struct VoxelAbort {};

// Leaves by exception, so the steps between here and voxelize need no return code for an abort.
// The catch for VoxelAbort is in voxelize, so call this only from code that runs below its try
// block.
void abortCheck()
{
    if (qorDebugIsAbortRequested()) {
        qorLogPrintf("   *** User abort ***\n");
        throw VoxelAbort();
    }
}

void reportVoxelPercent(double percent) { qorProgressMonitor::reportPercent(kVoxelTask, percent); }

// Null stands for a negative id, a missing factory or a volume without faces. Callers must test
// for it before building a tessellation.
IVolume* findGeomVolume(int id)
{
    if (id < 0)
        return nullptr;
    // The factory makes a volume for any id the host answers; one without
    // faces is not a volume of the host's model.
    CGeomFactory* factory = CGeomFactory::getInstance();
    IVolume* volume = factory != nullptr ? factory->createVolume(id) : nullptr;
    return volume != nullptr && volume->queryNumFaces() > 0 ? volume : nullptr;
}

double elapsed(const TYX::CaeUtils::Timer& timer, double start)
{
    (void)timer;
    return (TYX::CaeUtils::Timer::Stamp() - start) / TYX::CaeUtils::Timer::TicksPerSecond();
}

// Appends the bit pattern of each double, not its rounded value: with IEEE doubles, 1.0 is stored
// as 0x3FF0000000000000. A reader has to copy the bits back into a double. Copying with memcpy
// avoids reading a double through a pointer to another type, which the language does not allow.
void storeValues(std::vector<uint64_t>& out, const std::vector<double>& values)
{
    for (const double v : values) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        out.push_back(bits);
    }
}

}  // namespace

// The first call makes the object, and it lives until deleteInstance. A call after that makes a
// new one, so pointers kept from before deleteInstance must not be used.
qorVoxelizer* qorVoxelizer::getInstance()
{
    if (g_pzVoxelizer == nullptr)
        g_pzVoxelizer = new qorVoxelizer();
    return g_pzVoxelizer;
}

void qorVoxelizer::deleteInstance()
{
    delete g_pzVoxelizer;
    g_pzVoxelizer = nullptr;
}

qorVoxelizer::~qorVoxelizer() { dropRunData(); }

// The octree is held by a raw pointer owned by this class. Setting it to null after the delete
// lets this be called repeatedly, as voxelize and the destructor do, because deleting null does
// nothing.
void qorVoxelizer::dropRunData()
{
    m_zTessellations.clear();
    delete m_pzOctree;
    m_pzOctree = nullptr;
}

// Returns 0 on success, 27 on a user abort, the code of a failure that carries one, and 1 for an
// unknown exception. A TYX::CaeQor::Error is not returned but thrown again after the cleanup. A
// null mesh gets as far as buildVoxelMesh, which answers 1.
int qorVoxelizer::voxelize(TYX::CaeQor::VoxelMesh* mesh)
{
    qorLogStart(1);
    qorLogPrintf("\n");
    qorLogPrintf("%s", kEquals);
    qorLogPrintf("   Entering Voxelizer\n");
    qorLogPrintf("%s", kEquals);
    qorLogPrintf("\n");
    qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
    if (monitor != nullptr)
        monitor->startTimer(kVoxelTask);
    reportVoxelPercent(0.0);
    dropRunData();
    TYX::CaeUtils::LogVirtualMemoryUsage();
    qorLogPrintf("\n");

    int result = 0;
    // Holds the library's error while the mesh is cleared, the run data dropped and the log
    // closed. Throwing from the handler itself would skip those steps.
    std::exception_ptr pzPassOn;
    // Reset before the run, so a run that fails early does not leave the outcome of the previous
    // one in these members.
    m_bLastAllPass = false;
    m_bLastAllExact = false;
    m_iLastExportMode = 0;
    try {
        m_pzSupport = qorServices::getVoxelizerSupport();
        if (m_pzSupport == nullptr) {
            qorLogPrintf("Voxelizer support object not found or invalid.\n");
            throw QOR_VOXELIZER_BODY_NOT_ADDED;
        }
        reportInputParameters();
        const unsigned n = m_pzSupport->queryNumberOfBodies();
        for (unsigned i = 0; i < n; ++i) {
            TYX::CaeQor::IVoxelizerBody* body = m_pzSupport->queryBody(i);
            if (body == nullptr) {
                qorLogPrintf("ERROR: support object check, body %u: null tessellation\n", i);
                throw QOR_VOXELIZER_BODY_NOT_ADDED;
            }
            const int volumeId = body->queryVolumeId();
            // A negative volume id means the body must bring its own tessellation; an id from 0 up
            // takes the geometry volume instead. These checks matter later: createTessellations
            // skips a body without a source, and buildVoxelMesh pairs bodies with tessellations by
            // counting, so one skipped body would shift the ones after it.
            if (volumeId < 0 && body->queryTessellation() == nullptr) {
                qorLogPrintf("ERROR: support object check, body %u: null tessellation\n", i);
                throw QOR_VOXELIZER_BODY_NOT_ADDED;
            }
            if (volumeId >= 0 && findGeomVolume(volumeId) == nullptr) {
                qorLogPrintf("ERROR: support object check, body %u: invalid volume id\n", i);
                throw QOR_VOXELIZER_BODY_NOT_ADDED;
            }
            const double thickness = body->querySheetThickness();
            // Type 1 is a sheet, whose volume is area times thickness. Written as a negated
            // comparison, the test also rejects a thickness that is not a number.
            if (body->queryType() == 1 && !(thickness > 0.0)) {
                qorLogPrintf("ERROR: support object check, body %u: invalid sheet thickness %f\n", i, thickness);
                throw QOR_VOXELIZER_BODY_NOT_ADDED;
            }
        }
        result = buildVoxelMesh(mesh);
    } catch (const VoxelAbort&) {
        result = kAborted;
    } catch (const TYX::CaeQor::Error& error) {
        // The library's own error (an abort unwinding the run among them)
        // goes on to the driver with its code.
        qorLogPrintf("ERROR: exception caught during voxelization, code is %d\n", error.queryCode());
        result = error.queryCode();
        pzPassOn = std::current_exception();
    } catch (...) {
        int code = 0;
        // When the helper finds an integer code in the exception being handled, that code becomes
        // the result; otherwise the result is 1.
        if (qorIntegerCodeOfCurrentException(code)) {
            qorLogPrintf("ERROR: exception caught during voxelization, code is %d\n", code);
            result = code;
        } else {
            qorLogPrintf("ERROR: unknown exception caught during voxelization\n");
            result = 1;
        }
    }
    // A failed or aborted run hands back no elements.
    if (result != 0 && mesh != nullptr)
        mesh->Clear();
    dropRunData();
    if (monitor != nullptr)
        monitor->stopTimer(kVoxelTask);
    // Reported after failed and aborted runs too, so the progress display reaches its end in those
    // cases as well.
    reportVoxelPercent(100.0);
    qorPrintPerformanceSummary();
    qorLogClose(1);
    // Must stay last: what follows the rethrow does not run.
    if (pzPassOn)
        std::rethrow_exception(pzPassOn);
    return result;
}

// Writes to the log and changes nothing. It reads m_pzSupport without a test, so voxelize calls it
// after its null check.
void qorVoxelizer::reportInputParameters()
{
    const TYX::CaeQor::qorVoxelOuterVolume outer = m_pzSupport->queryOuterVolume();
    qorLogPrintf("========================== Input parameters ===========================\n");
    qorLogPrintf("\n");
    qorLogPrintf("Outer volume:\n");
    qorLogPrintf("    Use input bodies: %s\n", yesNo(outer.useInputBodies));
    qorLogPrintf("    Use volume: %s\n", yesNo(outer.useVolume));
    if (outer.useVolume)
        qorLogPrintf("        Volume id: %d\n", outer.volumeId);
    qorLogPrintf("    Use canonical shape: %s\n", yesNo(outer.useCanonicalShape));
    if (outer.useCanonicalShape) {
        qorLogPrintf("        Geometry type: %s\n", outer.geometryType == 0 ? "Box" : "Cylinder");
        qorLogPrintf("        Origin: %e, %e, %e\n", outer.origin[0], outer.origin[1], outer.origin[2]);
        qorLogPrintf("        Height: %e\n", outer.height);
        qorLogPrintf("        Box Length X: %e\n", outer.boxLengthX);
        qorLogPrintf("        Box Length Y: %e\n", outer.boxLengthY);
        qorLogPrintf("        Cylinder Diameter: %e\n", outer.cylinderDiameter);
    }
    const TYX::CaeQor::qorVoxelizerFlags flags = m_pzSupport->queryFlags();
    qorLogPrintf("\n");
    qorLogPrintf("Background element size: %f\n", m_pzSupport->queryBackgroundElementSize());
    qorLogPrintf("\n");
    qorLogPrintf("Create outer volume mesh: %s\n", yesNo(flags.createOuterVolumeMesh));
    qorLogPrintf("\n");
    qorLogPrintf("Make mesh conformal: %s\n", yesNo(flags.makeConformal));
    qorLogPrintf("\n");
    qorLogPrintf("Refine Inside Solids: %s\n", yesNo(flags.refineInsideSolids));
    qorLogPrintf("\n");
    qorLogPrintf("Filter out hanging elements: %s\n", yesNo(flags.filterHangingElements));
    qorLogPrintf("\n");
    const unsigned n = m_pzSupport->queryNumberOfBodies();
    qorLogPrintf("Bodies - nb: %d\n", static_cast<int>(n));
    for (unsigned i = 0; i < n; ++i) {
        TYX::CaeQor::IVoxelizerBody* body = m_pzSupport->queryBody(i);
        // This runs before the body checks in voxelize, so a null body can still turn up here; it
        // is left out of the listing and reported as an error afterwards.
        if (body == nullptr)
            continue;
        const int type = body->queryType();
        qorLogPrintf("  Body %u:\n", i);
        qorLogPrintf("     Type                    : %s (%d)\n", type == 0 ? "Solid" : (type == 1 ? "Sheet" : ""),
                     type);
        qorLogPrintf("     Volume id               : %d\n", body->queryVolumeId());
        if (const TYX::CaeQor::Tessellation* t = body->queryTessellation())
            qorLogPrintf("     Tessellation, nb facets : %u\n", t->GetNumberOfFacets());
        else
            qorLogPrintf("     Tessellation            : No tessellation\n");
        qorLogPrintf("     Sheet Thickness         : %f\n", body->querySheetThickness());
        qorLogPrintf("     Element size            : %f\n", body->queryElementSize());
        qorLogPrintf("     Target VF Resolution    : %f\n", body->queryTargetVfResolution());
        qorLogPrintf("     Lower Filter on VF      : %f\n", body->queryLowerFilterOnVf());
    }
    qorLogPrintf("\n");
}

// Appends one tessellation per body, in body order, and that order is what buildVoxelMesh relies
// on. A body with a negative volume id has its own nodes and facets copied; the others are
// tessellated from their geometry volume.
void qorVoxelizer::createTessellations()
{
    m_zTessellations.clear();
    const double start = TYX::CaeUtils::Timer::Stamp();
    const unsigned n = m_pzSupport->queryNumberOfBodies();
    for (unsigned i = 0; i < n; ++i) {
        TYX::CaeQor::IVoxelizerBody* body = m_pzSupport->queryBody(i);
        if (body == nullptr)
            continue;
        const int volumeId = body->queryVolumeId();
        if (volumeId < 0) {
            const TYX::CaeQor::Tessellation* t = body->queryTessellation();
            if (t == nullptr)
                continue;
            // Facets naming a node outside the node array are left out.
            const int nNodes = static_cast<int>(t->GetNumberOfNodes());
            std::vector<int> facets;
            facets.reserve(t->m_zFacets.size());
            // The facet array is flat, three node indices per triangle. Testing f + 2 drops an
            // incomplete triple at the end: with 7 entries, f takes 0 and 3, and 6 is refused
            // because 8 is not below 7.
            for (size_t f = 0; f + 2 < t->m_zFacets.size(); f += 3) {
                const int a = t->m_zFacets[f], b = t->m_zFacets[f + 1], c = t->m_zFacets[f + 2];
                if (a >= 0 && b >= 0 && c >= 0 && a < nNodes && b < nNodes && c < nNodes) {
                    facets.push_back(a);
                    facets.push_back(b);
                    facets.push_back(c);
                }
            }
            // Three coordinates per node, so 4 nodes copy 12 values. The node array must hold at
            // least that many.
            std::vector<double> nodes(t->m_zNodes.begin(), t->m_zNodes.begin() + 3 * static_cast<size_t>(nNodes));
            m_zTessellations.emplace_back(nodes, facets);
        } else {
            IVolume* volume = findGeomVolume(volumeId);
            if (volume == nullptr)
                continue;
            // An empty entry is added first and then filled in place, so no separate tessellation
            // has to be copied in.
            m_zTessellations.emplace_back();
            buildVolumeTesselation(m_zTessellations.back(), volume);
        }
        TYX::CaeUtils::Tesselation& added = m_zTessellations.back();
        added.SetHashTableSubdivisionStrategy(1, 0.0, 0.0, 0.0);
        qorLogPrintf("Tessellation of body %u created. Bounding box diagonal length : %f, number of facets: %u\n", i,
                     added.GetBoundingBox().DiagonalLength(), static_cast<unsigned>(added.GetNumTriangles()));
    }
    if (qorReportDirectory() != nullptr) {
        char line[128];
        std::snprintf(line, sizeof line, "### Time spent in task 'Tessellation creation' = %g sec\n",
                      (TYX::CaeUtils::Timer::Stamp() - start) / TYX::CaeUtils::Timer::TicksPerSecond());
        qorLogWrite(1, line);
        TYX::CaeUtils::LogVirtualMemoryUsage();
    }
}

// The result is the union of the sources that are switched on: canonical shape, input bodies and
// outer volume can be combined. The box starts empty and stays so when no source adds to it, which
// buildVoxelMesh answers with 1. The input bodies are read from m_zTessellations, so
// createTessellations has to run first.
void qorVoxelizer::computeDomainBox(TYX::CaeUtils::BoundingBox& box)
{
    box = TYX::CaeUtils::BoundingBox();
    const TYX::CaeQor::qorVoxelOuterVolume outer = m_pzSupport->queryOuterVolume();
    if (outer.useCanonicalShape) {
        const double* o = outer.origin;
        if (outer.geometryType == 0) {
            // Two opposite corners are enough to span the box. With origin 0, 0, 0, lengths 2 and
            // 3 and height 4, the domain reaches to 2, 3, 4.
            box.EnlargeBox(o[0], o[1], o[2]);
            box.EnlargeBox(o[0] + outer.boxLengthX, o[1] + outer.boxLengthY, o[2] + outer.height);
        } else {
            // The origin is the centre of the cylinder's base and the axis runs along Z. A
            // diameter of 4 at origin 0 gives X and Y from -2 to 2. The domain is the box around
            // the cylinder, not the round shape.
            const double r = 0.5 * outer.cylinderDiameter;
            box.EnlargeBox(o[0] - r, o[1] - r, o[2]);
            box.EnlargeBox(o[0] + r, o[1] + r, o[2] + outer.height);
        }
    }
    if (outer.useInputBodies)
        for (const TYX::CaeUtils::Tesselation& t : m_zTessellations)
            box.EnlargeBox(t.GetBoundingBox());
    if (outer.useVolume && outer.volumeId >= 0) {
        if (IVolume* volume = findGeomVolume(outer.volumeId)) {
            // Needed just for its bounding box. It is not added to m_zTessellations, where it
            // would be counted as a body.
            TYX::CaeUtils::Tesselation temporary;
            buildVolumeTesselation(temporary, volume);
            box.EnlargeBox(temporary.GetBoundingBox());
        }
    }
}

// Returns 0 when the mesh is filled, 1 for a null mesh or a grid that cannot be made, and
// QOR_VOXELIZER_BODY_NOT_ADDED when a body is refused. An abort leaves as VoxelAbort. The steps
// depend on each other: tessellations give the domain, the domain gives the root grid, and the
// octree must hold the bodies before it is made conformal and exported.
int qorVoxelizer::buildVoxelMesh(TYX::CaeQor::VoxelMesh* mesh)
{
    if (mesh == nullptr)
        return 1;
    mesh->Clear();
    abortCheck();
    qorLogPrintf("\n");
    qorLogPrintf("======================= Creating tessellations ========================\n");
    qorLogPrintf("\n");
    createTessellations();
    qorLogPrintf("\n");
    qorLogPrintf("======================== Creating initial grid ========================\n");
    qorLogPrintf("\n");
    TYX::CaeUtils::BoundingBox domain;
    computeDomainBox(domain);
    qorLogPrintf("Domain bounding box:\n");
    qorLogPrintf("   X:  %e\t=>\t%e\n", domain.GetMin()[0], domain.GetMax()[0]);
    qorLogPrintf("   Y:  %e\t=>\t%e\n", domain.GetMin()[1], domain.GetMax()[1]);
    qorLogPrintf("   Z:  %e\t=>\t%e\n", domain.GetMin()[2], domain.GetMax()[2]);
    qorLogPrintf("\n");

    // Voxel size: the finest size, doubled while it stays within the
    // background size (so every body size is reached by halving).
    const unsigned n = m_pzSupport->queryNumberOfBodies();
    const double background = m_pzSupport->queryBackgroundElementSize();
    std::vector<double> sizes;
    // Starts from the background size, so without bodies that is the voxel size, and with bodies a
    // size above the background does not raise it.
    double h = background;
    if (n > 0) {
        for (unsigned i = 0; i < n; ++i) {
            TYX::CaeQor::IVoxelizerBody* body = m_pzSupport->queryBody(i);
            sizes.push_back(body != nullptr ? body->queryElementSize() : background);
        }
        for (const double s : sizes)
            h = std::min(h, s);
        qorLogPrintf("Gross Element sizes:\n");
        qorLogPrintf("   Body 0  : %f\n", sizes.front());
        qorLogPrintf("   Body %d   : %f\n", static_cast<int>(n) - 1, sizes.back());
        qorLogPrintf("   Background : %f\n", background);
        qorLogPrintf("\n");
    }
    // A size that is not positive or not finite, or an empty or flat domain,
    // makes no grid.
    bool bGrid = std::isfinite(h) && h > 0.0 && std::isfinite(background) && !domain.IsEmpty();
    // Each size is tested by itself because std::min above keeps h when compared with a value that
    // is not a number, so such a size would not show in h.
    for (const double s : sizes)
        bGrid = bGrid && std::isfinite(s) && s > 0.0;
    for (int a = 0; a < 3 && bGrid; ++a)
        bGrid = std::isfinite(domain.Delta(a)) && domain.Delta(a) > 0.0;
    if (!bGrid) {
        qorLogPrintf("ERROR: invalid voxel size or empty domain box\n");
        return 1;
    }
    // With a background of 10 and a finest size of 1, h goes 1, 2, 4, 8 and stops, since 16
    // exceeds 10. The root cells are then 8 wide and three halvings give back 1. The tolerance
    // still allows the step that lands on the background size when rounding puts it slightly
    // above. The loop ends because h is known to be positive and the background finite.
    while (2.0 * h <= background + kTol * background)
        h *= 2.0;
    if (n > 0) {
        qorLogPrintf("Element sizes after processing:\n");
        qorLogPrintf("   Body 0  : %f\n", sizes.front());
        qorLogPrintf("   Body %d   : %f\n", static_cast<int>(n) - 1, sizes.back());
        qorLogPrintf("   Background : %f\n", h);
        qorLogPrintf("\n");
    }

    // Cells per axis; the domain grows to a whole number of cells (along
    // X and Y at both ends, along Z at the top).
    int N[3];
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = domain.GetMin()[a];
        hi[a] = domain.GetMax()[a];
        // A length of 10 with h of 8 gives 2 cells. The slightly enlarged divisor keeps a length
        // of 16 plus a rounding error at 2 cells rather than 3.
        const double cells = std::ceil(domain.Delta(a) / (h + kTol * h));
        // Tested before the cast, because converting a double beyond the int range is undefined.
        // The negated form also catches a value that is not a number.
        if (!(cells >= 1.0) || cells > static_cast<double>(INT_MAX)) {
            qorLogPrintf("ERROR: too many voxels along direction %d\n", a);
            return 1;
        }
        N[a] = static_cast<int>(cells);
    }
    // The first factor is a double, so the product is formed in double and cannot overflow an int.
    // The comparison with the budget comes before the octree is made.
    const double rootCells = static_cast<double>(N[0]) * N[1] * N[2];
    if (rootCells > static_cast<double>(TYX::CaeUtils::OctreeCellBudget())) {
        qorLogPrintf("ERROR: too many voxels (%g)\n", rootCells);
        return 1;
    }
    for (int a = 0; a < 3; ++a) {
        // For a length of 10 and 2 cells of 8 the excess is 6: X and Y grow by 3 at each end, Z by
        // 6 at the top, so the bottom of the domain stays where it was. An excess below the
        // tolerance, which may be slightly negative, leaves the axis as it is.
        const double excess = N[a] * h - (hi[a] - lo[a]);
        if (excess >= kTol * h) {
            qorLogPrintf("Will extend the domain in direction %d by %e to honor min voxel size.\n", a, excess);
            if (a < 2) {
                lo[a] -= 0.5 * excess;
                hi[a] += 0.5 * excess;
            } else {
                hi[a] += excess;
            }
        }
    }
    domain = TYX::CaeUtils::BoundingBox();
    domain.EnlargeBox(lo);
    domain.EnlargeBox(hi);
    double s[3];
    // Taken from the final box, so N cells fill each axis exactly. It may differ from h by the
    // tolerance, and from one axis to another.
    for (int a = 0; a < 3; ++a)
        s[a] = domain.Delta(a) / N[a];

    // Halves the root cell until it is no larger than the asked size: from 8, a size of 3 gives 2
    // and a size of 1 gives 1. The guard stops after 64 halvings. The results go to the log; the
    // octree gets the sizes as the bodies gave them.
    auto levelSize = [&](int a, double size) {
        double l = s[a];
        int guard = 0;
        while (l - kTol * s[a] > size && guard++ < 64)
            l *= 0.5;
        return l;
    };
    if (n >= 2) {
        qorLogPrintf("Number of divisions / Element Sizes (Body 0 - Body %d - Bg):\n", static_cast<int>(n) - 1);
        for (int a = 0; a < 3; ++a)
            qorLogPrintf("\t%d\t|\t%f\t%f\t%f\n", N[a], levelSize(a, sizes.front()), levelSize(a, sizes.back()), s[a]);
    } else if (n == 1) {
        qorLogPrintf("Number of divisions / Element Sizes (Body - Background):\n");
        for (int a = 0; a < 3; ++a)
            qorLogPrintf("\t%d\t|\t%f\t%f\n", N[a], levelSize(a, sizes.front()), s[a]);
    } else {
        qorLogPrintf("Number of divisions / Element Sizes (Background):\n");
        for (int a = 0; a < 3; ++a)
            qorLogPrintf("\t%d\t|\t%f\n", N[a], s[a]);
    }
    qorLogPrintf("\n");
    reportVoxelPercent(10.0);
    abortCheck();

    qorLogPrintf("\n");
    qorLogPrintf("================== Checking if bodies fit in domain ===================\n");
    qorLogPrintf("\n");
    TYX::CaeUtils::BoundingBox allBodies;
    bool bClipped = false;
    // Scales with the domain diagonal but does not drop below 1e-10 for domains with a diagonal
    // under 1.
    const double fitTol = kTol * std::max(1.0, domain.DiagonalLength());
    for (size_t i = 0; i < m_zTessellations.size(); ++i) {
        TYX::CaeUtils::Tesselation& t = m_zTessellations[i];
        const TYX::CaeUtils::BoundingBox box = t.GetBoundingBox();
        const double* bmin = box.GetMin();
        const double* bmax = box.GetMax();
        // Both boxes are aligned with the axes, so testing the two extreme corners covers the
        // whole body. An empty box is passed over, as it has no corners to test.
        if (!box.IsEmpty() && (!domain.InsideBox(bmin[0], bmin[1], bmin[2], fitTol) ||
                               !domain.InsideBox(bmax[0], bmax[1], bmax[2], fitTol))) {
            qorLogPrintf("WARNING: body %u has to be deformed to fit in the domain.\n", static_cast<unsigned>(i));
            qorLogPrintf("\tDomain :  Min: %f, %f, %f\tMax: %f, %f, %f\n", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
            qorLogPrintf("\tBody   :  Min: %f, %f, %f\tMax: %f, %f, %f\n", bmin[0], bmin[1], bmin[2], bmax[0], bmax[1],
                         bmax[2]);
            qorLogPrintf("\n");
            // Changes the stored tessellation itself, so the exact volume computed later is that
            // of the fitted body, not of the one handed in.
            t.ReduceToBoundingBox(domain, kClipTol * std::max(1.0, domain.DiagonalLength()));
            t.SetHashTableSubdivisionStrategy(1, 0.0, 0.0, 0.0);
            bClipped = true;
        }
        // Asks for the box again rather than using the copy above, which was taken before the body
        // was fitted to the domain.
        allBodies.EnlargeBox(t.GetBoundingBox());
    }
    if (!bClipped)
        qorLogPrintf("All bodies fit, no modification was necessary.\n");
    abortCheck();

    qorLogPrintf("Bounding box of all bodies, diagonal length : %f\n", allBodies.DiagonalLength());
    qorLogPrintf("  Min: %f, %f, %f\n", allBodies.GetMin()[0], allBodies.GetMin()[1], allBodies.GetMin()[2]);
    qorLogPrintf("  Max: %f, %f, %f\n", allBodies.GetMax()[0], allBodies.GetMax()[1], allBodies.GetMax()[2]);
    qorLogPrintf("\n");
    qorLogPrintf("=========================== Refining octree ===========================\n");
    delete m_pzOctree;
    // Set to null before the new octree is made: if MakeOctree throws, dropRunData would otherwise
    // delete the old pointer a second time.
    m_pzOctree = nullptr;
    m_pzOctree = TYX::CaeUtils::MakeOctree(domain, N[0], N[1], N[2]);
    const TYX::CaeQor::qorVoxelizerFlags flags = m_pzSupport->queryFlags();
    double exactSum = 0.0;
    double computedSum = 0.0;
    double deviationSum = 0.0;
    bool bAllExact = true;
    bool bAllPass = true;
    double progress = 10.0;
    size_t tessIndex = 0;
    for (unsigned k = 0; k < n; ++k) {
        abortCheck();
        const double start = TYX::CaeUtils::Timer::Stamp();
        qorLogPrintf("\n");
        qorLogPrintf("======================== Adding body %u ========================\n", k);
        qorLogPrintf("\n");
        TYX::CaeQor::IVoxelizerBody* body = m_pzSupport->queryBody(k);
        if (body == nullptr || tessIndex >= m_zTessellations.size()) {
            qorLogPrintf("A body could not be added. It probably exceeds the outer volume dimensions.\n");
            return QOR_VOXELIZER_BODY_NOT_ADDED;
        }
        // Counts tessellations separately from bodies. The two stay in step as long as
        // createTessellations has added one entry for each body, which the checks in voxelize are
        // there to ensure.
        TYX::CaeUtils::Tesselation& t = m_zTessellations[tessIndex++];
        qorVoxelBodyRecord record;
        // Body numbers in the octree start at 1; formatOutputMesh takes the 1 off again for the
        // tags. Change both together.
        record.number = static_cast<int>(k) + 1;
        record.isSheet = body->queryType() == 1 ? 1 : 0;
        record.tessellation = &t;
        record.sheetThickness = body->querySheetThickness();
        record.active = true;
        // For a sheet of area 50 and thickness 0.2 the expected volume is 10; for a solid it is
        // the volume of its tessellation. A result that is not above 0 is treated as unknown
        // below.
        const double exact = record.isSheet ? record.sheetThickness * t.ComputeArea() : t.ComputeVolume();
        abortCheck();
        double computed = 0.0;
        double clipped = 0.0;
        // Any value other than 0 ends the whole run, not just this body; voxelize then clears the
        // mesh.
        if (m_pzOctree->addBody(&record, sizes[k], flags.refineInsideSolids, body->queryTargetVfResolution(),
                                body->queryLowerFilterOnVf(), &computed, &clipped) != 0) {
            qorLogPrintf("A body could not be added. It probably exceeds the outer volume dimensions.\n");
            return QOR_VOXELIZER_BODY_NOT_ADDED;
        }
        computedSum += computed;
        qorLogPrintf("\n");
        qorLogPrintf("-------------------------------\n");
        qorLogPrintf("Volume computation info, body %u:\n", k);
        // An expected volume of 200 and a computed one of 203 give a deviation of 3, or 1.50 %,
        // which fails the limit of 1 %. Testing for a positive value also keeps the division away
        // from 0. A body without a known volume is missing from exactSum and deviationSum, so it
        // clears bAllExact and the summary then leaves those sums out.
        if (exact > 0.0) {
            const double deviation = computed - exact;
            const double pct = deviation * 100.0 / exact;
            deviationSum += deviation;
            exactSum += exact;
            qorLogPrintf("  Expected : %f\n", exact);
            qorLogPrintf("  Computed : %f  -- deviation: %f (%.2f %%)\n", computed, deviation, pct);
            qorLogPrintf("  Clipped  : %f (%.4f %%)\n", clipped, clipped * 100.0 / exact);
            if (std::fabs(pct) > kDeviationLimit) {
                qorLogPrintf("Status: FAIL (deviation %%: |%.2f| > %.2f)\n", pct, kDeviationLimit);
                bAllPass = false;
            } else {
                qorLogPrintf("Status: PASS\n");
            }
        } else {
            bAllExact = false;
            qorLogPrintf("  Expected : Unknown, exact volume could not be computed\n");
            qorLogPrintf("  Computed : %f\n", computed);
            qorLogPrintf("Status: UNKNOWN\n");
        }
        qorLogPrintf("-------------------------------\n");
        // The bodies share the stretch from 10 to 80 percent: with 4 bodies each adds 17.5.
        progress += 70.0 / n;
        reportVoxelPercent(progress);
        if (qorReportDirectory() != nullptr) {
            char line[128];
            std::snprintf(line, sizeof line, "### Time spent in task 'add body %u' = %g sec\n", k,
                          (TYX::CaeUtils::Timer::Stamp() - start) / TYX::CaeUtils::Timer::TicksPerSecond());
            qorLogWrite(1, line);
            TYX::CaeUtils::LogVirtualMemoryUsage();
        }
    }
    // Stored once the last body is in. A run that stops earlier keeps the false values set by
    // voxelize.
    m_bLastAllPass = bAllPass;
    m_bLastAllExact = bAllExact;

    reportVoxelPercent(80.0);
    abortCheck();
    {
        const double start = TYX::CaeUtils::Timer::Stamp();
        qorLogPrintf("\n");
        qorLogPrintf("======================== Making mesh conformal ========================\n");
        qorLogPrintf("\n");
        // Comes after the last body, since adding a body can refine the octree, and before the
        // export, which reads the final cells.
        if (flags.makeConformal)
            m_pzOctree->makeConformal();
        reportVoxelPercent(90.0);
        TYX::CaeUtils::Logging::SendToLogFile("### Time spent in '%s' = %g sec\n", "making the mesh conformal",
                                              (TYX::CaeUtils::Timer::Stamp() - start) /
                                                  TYX::CaeUtils::Timer::TicksPerSecond());
        TYX::CaeUtils::LogVirtualMemoryUsage();
    }
    abortCheck();
    formatOutputMesh(mesh);

    double clipped = 0.0;
    // This total is asked of the finished octree, while computedSum adds up what addBody reported.
    // The overall deviation uses the octree total; the line marked Computed shows the sum.
    const double total = m_pzOctree->computeVolume(&clipped);
    qorLogPrintf("========== V O L U M E    F R A C T I O N    S U M M A R Y ============\n");
    qorLogPrintf("\n");
    qorLogPrintf(" Total volume for all bodies :\n");
    if (bAllExact) {
        const double d = total - exactSum;
        // Without bodies bAllExact is still true and exactSum is 0, so the division needs this
        // guard: a positive total then counts as 100 percent, otherwise 0.
        const double pct = exactSum > 0.0 ? d * 100.0 / exactSum : (d > 0.0 ? 100.0 : 0.0);
        qorLogPrintf("   Exact : %f\n", exactSum);
        qorLogPrintf("   Computed : %f\n", computedSum);
        qorLogPrintf("   Sum of all deviations : %f\n", deviationSum);
        qorLogPrintf("   Clipped : %f\n", clipped);
        qorLogPrintf(" Status from individual bodies : %s\n", bAllPass ? "PASS" : "FAIL");
        qorLogPrintf(" Overal deviation: %e (%.2f %%)\n", d, pct);
    } else {
        qorLogPrintf("   Exact : Unknown, some exact volume(s) could not be computed\n");
        qorLogPrintf("   Computed : %f\n", computedSum);
        qorLogPrintf("   Clipped : %f\n", clipped);
        qorLogPrintf(" Status from individual bodies : UNKNOWN\n");
    }
    qorLogPrintf("\n");
    reportVoxelPercent(100.0);
    return 0;
}

// Exports the octree and copies nodes, elements, tags and values into the mesh, which it clears
// first. It needs a non-null mesh and an octree; buildVoxelMesh sees to both.
void qorVoxelizer::formatOutputMesh(TYX::CaeQor::VoxelMesh* mesh)
{
    const double start = TYX::CaeUtils::Timer::Stamp();
    mesh->Clear();
    const TYX::CaeQor::qorVoxelizerFlags flags = m_pzSupport->queryFlags();
    TYX::CaeUtils::OctreeExport exported;
    std::vector<double> hexaValues, pyraValues, tetraValues;
    m_pzOctree->exportMesh(exported, flags.createOuterVolumeMesh ? -2 : -1, flags.filterHangingElements, hexaValues,
                           pyraValues, tetraValues);
    // Keeps the selector that was passed to exportMesh, so this expression has to match the one in
    // that call.
    m_iLastExportMode = flags.createOuterVolumeMesh ? -2 : -1;
    mesh->m_zNodes.insert(mesh->m_zNodes.end(), exported.nodes.begin(), exported.nodes.end());
    mesh->m_zHexas.insert(mesh->m_zHexas.end(), exported.hexas.begin(), exported.hexas.end());
    mesh->m_zPyras.insert(mesh->m_zPyras.end(), exported.pyras.begin(), exported.pyras.end());
    mesh->m_zTetras.insert(mesh->m_zTetras.end(), exported.tetras.begin(), exported.tetras.end());
    // Turns octree body numbers into body indices counted from 0: number 1 gives tag 0, number 3
    // gives tag 2. A number of 0 comes out as -1.
    auto tags = [](std::vector<int32_t>& out, const std::vector<int>& bodies) {
        for (const int b : bodies)
            out.push_back(b - 1);
    };
    // Tags and values are filled in just for element kinds that occur, so both arrays stay empty
    // for a kind without elements.
    if (!mesh->m_zHexas.empty()) {
        tags(mesh->m_zHexaTags, exported.hexaBodies);
        storeValues(mesh->m_zHexaData, hexaValues);
    }
    if (!mesh->m_zPyras.empty()) {
        tags(mesh->m_zPyraTags, exported.pyraBodies);
        storeValues(mesh->m_zPyraData, pyraValues);
    }
    if (!mesh->m_zTetras.empty()) {
        tags(mesh->m_zTetraTags, exported.tetraBodies);
        storeValues(mesh->m_zTetraData, tetraValues);
    }
    TYX::CaeUtils::Logging::SendToLogFile("### Time spent in '%s' = %g sec\n", "formatting output mesh",
                                          (TYX::CaeUtils::Timer::Stamp() - start) /
                                              TYX::CaeUtils::Timer::TicksPerSecond());
    TYX::CaeUtils::LogVirtualMemoryUsage();
    // The summary, including another volume computation, is done when there is a report directory
    // and is skipped otherwise.
    if (qorReportDirectory() != nullptr) {
        const unsigned nh = mesh->QueryNumberOfHexas(), np = mesh->QueryNumberOfPyras(),
                       nt = mesh->QueryNumberOfTetras();
        const unsigned total = nh + np + nt;
        // With 3 hexas among 4 elements the share is 75.0. The test for 0 avoids dividing by zero
        // when the mesh is empty.
        auto share = [total](unsigned c) { return total == 0 ? 0.0 : 100.0 * c / total; };
        qorLogPrintf("\n");
        qorLogPrintf("============== G L O B A L    M E S H    S U M M A R Y ================\n");
        qorLogPrintf("\n");
        qorLogPrintf(" Hexas  : %u (%.1f %%)\n", nh, share(nh));
        qorLogPrintf(" Pyras  : %u (%.1f %%)\n", np, share(np));
        qorLogPrintf(" Tetras : %u (%.1f %%)\n", nt, share(nt));
        qorLogPrintf(" TOTAL  : %u\n", total);
        qorLogPrintf("\n");
        qorLogPrintf(" Volume of all bodies : %e\n", m_pzOctree->computeVolume(nullptr));
        qorLogPrintf("\n");
    }
}
