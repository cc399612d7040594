// Each meshing operation of the driver runs its work in the frame family it
// must use.  The work behind every operation is scripted (see
// CMakeLists.txt): it returns 0 or a code, or throws an Error, an int, a
// sweep enumeration or another exception, and the table below says what each
// family makes of that: the result, whether the timing report is asked for
// and whether the node scratch data is released.  A frame swapped in one
// operation changes at least one of these answers.
#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReferenceHost.h"
#include "qor/qor.h"
#include "qorINRIATetMesher.h"
#include "qorNodeLoopMesher.h"
#include "qorSurfaceRemesher.h"
#include "qorSweepErrorTypes.h"
#include "qorVoxelizer.h"
#include "qor_error.h"

using namespace TYX::CaeQor;

namespace {

// ---------------------------------------------------------------------------
// The scripted work

enum class Work { Zero, Code5, Error88, Int207, Sweep, Other };

// Runs the driver's operations with the subsystems beneath them replaced at link time. Each
// replaced work entry ends in scriptedWork, which notes its name in g_sReached and then returns or
// throws as g_eWork says. A test sets g_eWork, clears the host's recorded debug calls, calls one
// operation through GetMeshDriver() and compares the outcome with what the operation's frame
// family should make of it. Both globals are shared by all replacements, so the operations must
// run one after another.
Work g_eWork = Work::Zero;
// Cleared before each call in the table test, so an operation that reaches no work entry cannot
// pass on the name left by the one before.
std::string g_sReached;  // the work entry the last operation reached

// The name is stored before the switch, so it is known even when the work throws.
int scriptedWork(const char* psEntry)
{
    g_sReached = psEntry;
    switch (g_eWork) {
    case Work::Zero:
        return 0;
    case Work::Code5:
        return 5;
    case Work::Error88:
        // The library's own exception type; every family is expected to turn it into 88.
        throw Error(88);
    case Work::Int207:
        throw 207;
    case Work::Sweep:
        // Throws the enumerator itself, not an int. A catch (int) handler does not match it,
        // because handlers apply no integral conversions, and that is what separates the
        // StandardInt family from StandardSweep.
        throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
    case Work::Other:
        throw std::runtime_error("other");
    }
    // Reached only if g_eWork holds a value outside the enumeration.
    return -1;
}

// Each entry reports its own name, which lets the table tell the operations that go by coordinates
// from those that go by ids.
class ScriptedNodeLoopMesher : public qorNodeLoopMesher {
public:
    int meshLoopsByCoordinates(int, int, int*, double (*)[3], double (*)[3], int, double, int, int) override
    {
        return scriptedWork("meshLoopsByCoordinates");
    }
    int meshLoopsByIds(int, int, int*, int*, double*, int, double, int, int, int) override
    {
        return scriptedWork("meshLoopsByIds");
    }
    int meshLoopsImprint(int, int, int*, int*, double*, int, double, int, int, int*, double*, int, int*, double*,
                         const double&) override
    {
        return scriptedWork("meshLoopsImprint");
    }
};

class ScriptedVoxelizer : public qorVoxelizer {
public:
    int voxelize(VoxelMesh*) override { return scriptedWork("voxelize"); }
};

// Only the conversion is scripted; the result queries answer nothing.
class ScriptedTetMesher : public qorINRIATetMesher {
public:
    int shellToSolid(const char*, const qorTetraParameters&, bool, bool, int, const double*, int*, int, int*, int,
                     int*, int, int*, double*, double*, std::list<std::vector<int>>&,
                     const std::list<qorBoundingVolumeData>&, int*, int*, int*, int*, int*) override
    {
        return scriptedWork("shellToSolid");
    }
    // The cleanup does nothing, and the queries below answer 0 without touching their arguments.
    // After a conversion that returns 0 the driver therefore finds an empty mesh, and the null and
    // four-entry arrays the test passes are not written from here.
    void cleanupShellToSolid() override {}
    int queryNumShellToSolidTetElements() override { return 0; }
    int queryNumShellToSolidPyraElements() override { return 0; }
    int queryNumShellToSolidHexaElements() override { return 0; }
    int queryShellToSolidTetElements(int*) override { return 0; }
    int queryShellToSolidPyraElements(int*) override { return 0; }
    int queryShellToSolidHexaElements(int*) override { return 0; }
    int queryNumShellToSolidInteriorNodes() override { return 0; }
    int queryShellToSolidInteriorNodes(int*, double*) override { return 0; }
    int queryNumShellToSolidFailedNodes() override { return 0; }
    int queryNumShellToSolidFailedElements() override { return 0; }
    int queryShellToSolidFailedNodes(int*) override { return 0; }
    int queryShellToSolidFailedElements(int*) override { return 0; }
    int queryShellToSolidTetComponents(int*) override { return 0; }
    int queryShellToSolidPyraComponents(int*) override { return 0; }
    int queryShellToSolidHexaComponents(int*) override { return 0; }
};

// Only remeshSurfaceMesh follows the script. The queries report an empty result and leave their
// output arrays alone, as in the tetrahedron mesher above.
class ScriptedRemesher : public qorSurfaceRemesher {
public:
    int remeshSurfaceMesh(const double&, const double&, const double&, const double&, bool, const double&,
                          const double&, unsigned int, unsigned int*, double*, unsigned int, unsigned int*,
                          unsigned int, unsigned int*, unsigned int, unsigned int*, unsigned int*, unsigned int*,
                          unsigned int, unsigned int*, unsigned int, unsigned int*) override
    {
        return scriptedWork("remeshSurfaceMesh");
    }
    unsigned int queryNumOutputNodes() override { return 0; }
    unsigned int queryOutputNodes(unsigned int*, double*) override { return 0; }
    unsigned int queryNumOutputFrozenNodes() override { return 0; }
    unsigned int queryOutputFrozenNodeIdMap(unsigned int*) override { return 0; }
    unsigned int queryNumOutputMeshes() override { return 0; }
    unsigned int queryOutputMeshes(unsigned int*) override { return 0; }
    unsigned int queryNumOutputTrisPerMesh(unsigned int*) override { return 0; }
    unsigned int queryNumOutputTrisInMesh(unsigned int) override { return 0; }
    unsigned int queryOutputTrisInMesh(unsigned int, unsigned int*) override { return 0; }
    unsigned int queryNumOutputTris() override { return 0; }
    unsigned int queryOutputTris(unsigned int*) override { return 0; }
    unsigned int queryNumFailedElements() override { return 0; }
    unsigned int queryFailedElements(unsigned int*) override { return 0; }
};

}  // namespace

// The stand-ins the linker puts in place of the subsystems' entries.
#define QOR_SCRIPTED(SYMBOL, RESULT, PARAMS, ENTRY) \
    extern "C" RESULT __wrap_##SYMBOL PARAMS;       \
    extern "C" RESULT __wrap_##SYMBOL PARAMS { return static_cast<RESULT>(scriptedWork(ENTRY)); }

// The symbols are mangled C++ names and must match the library's exactly:
// _ZN23qorSurfaceMesherAdaptor9meshFacesEiPKi is qorSurfaceMesherAdaptor::meshFaces(int, const
// int*), with the lengths 23 and 9 before the names. A changed parameter type changes the symbol,
// and its entry here has to follow. Pointers and references to library types may be written as
// void* because no replacement reads its arguments.
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor9meshFacesEiPKi, int, (int, const int*), "meshFaces")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor14meshFromFacetsEiPKi, int, (int, const int*), "meshFromFacets")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor12mapMeshFacesEiPi, int, (int, int*), "mapMeshFaces")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor17meshDependentFaceEP20QOR_TzFaceDependency, int, (void*),
             "meshDependentFace")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor11remeshFacesEiPi, int, (int, int*), "remeshFaces")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor14adaptiveRemeshEiPii, int, (int, int*, int), "adaptiveRemesh")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor16localPatchRemeshEiPi, int, (int, int*), "localPatchRemesh")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor19mapSourceTargetMeshEiiiPiS0_S0_iS0_S0_S0_S0_S0_S0_, int,
             (int, int, int, int*, int*, int*, int, int*, int*, int*, int*, int*, int*), "mapSourceTargetMesh")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor20GenerateMedialObjectEiPiR30MedialAxisGenerationParametersS0_S0_, int,
             (int, int*, void*, int*, int*), "GenerateMedialObject")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor42generateMedialObjectFromOrphanDelaunayMeshEPKc, int, (const char*),
             "generateMedialObjectFromOrphanDelaunayMesh")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor21queryFaceNarrowRegionEiddPbPiS1_S1_, int,
             (int, double, double, bool*, int*, int*, int*), "queryFaceNarrowRegion")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor17isFaceMapMeshableEiPdid, bool, (int, double*, int, double),
             "isFaceMapMeshable")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor15computeFaceAxisEiPdS0_Pb, int, (int, double*, double*, bool*),
             "computeFaceAxis")
QOR_SCRIPTED(_ZN23qorSurfaceMesherAdaptor25computeFaceCrashDirectionEiPdS0_, int, (int, double*, double*),
             "computeFaceCrashDirection")
QOR_SCRIPTED(_ZN22qorVolumeMesherAdaptor7tetMeshEiPi, int, (int, int*), "tetMesh")
QOR_SCRIPTED(_ZN22qorVolumeMesherAdaptor17adaptiveTetRemeshEiPKi, int, (int, const int*), "adaptiveTetRemesh")
QOR_SCRIPTED(_ZN22qorVolumeMesherAdaptor19hexSweepMeshVolumesEiPiiS0_iS0_, int, (int, int*, int, int*, int, int*),
             "hexSweepMeshVolumes")
QOR_SCRIPTED(_ZN22qorVolumeMesherAdaptor21sweepMeshRepairVolumeEiiPiiPKiS0_P20QOR_TzFaceDependency, int,
             (int, int, int*, int, const int*, int*, void*), "sweepMeshRepairVolume")
QOR_SCRIPTED(_ZN22qorVolumeMesherAdaptor13hexMeshVarkolEiPKi, int, (int, const int*), "hexMeshVarkol")
QOR_SCRIPTED(_ZN21qorCurveMesherAdaptor4meshEiPi, int, (int, int*), "mesh")
QOR_SCRIPTED(_ZN21qorCurveMesherAdaptor13meshFaceEdgesEiPi, int, (int, int*), "meshFaceEdges")
QOR_SCRIPTED(_ZN21qorCurveMesherAdaptor18qorMeshEdgeDensityEiP21QOR_TzEdgeDensityData, int, (int, void*),
             "qorMeshEdgeDensity")
QOR_SCRIPTED(_ZN21qorCurveMesherAdaptor16meshEdgeSectionsEiRKSt6vectorI17QOR_TzEdgeSectionSaIS1_EE, int,
             (int, const void*), "meshEdgeSections")

extern "C" qorNodeLoopMesher* __wrap__ZN17qorNodeLoopMesher11getInstanceEv();
// Replacing getInstance is enough for these four classes: their methods are virtual, so every call
// through the returned pointer lands in the scripted subclass. The object is a function-local
// static, built on the first call and the same one afterwards, and the caller does not own it.
extern "C" qorNodeLoopMesher* __wrap__ZN17qorNodeLoopMesher11getInstanceEv()
{
    static ScriptedNodeLoopMesher s_zMesher;
    return &s_zMesher;
}

extern "C" qorINRIATetMesher* __wrap__ZN17qorINRIATetMesher11getInstanceEv();
extern "C" qorINRIATetMesher* __wrap__ZN17qorINRIATetMesher11getInstanceEv()
{
    static ScriptedTetMesher s_zMesher;
    return &s_zMesher;
}

extern "C" qorSurfaceRemesher* __wrap__ZN18qorSurfaceRemesher11getInstanceEv();
extern "C" qorSurfaceRemesher* __wrap__ZN18qorSurfaceRemesher11getInstanceEv()
{
    static ScriptedRemesher s_zRemesher;
    return &s_zRemesher;
}

extern "C" qorVoxelizer* __wrap__ZN12qorVoxelizer11getInstanceEv();
extern "C" qorVoxelizer* __wrap__ZN12qorVoxelizer11getInstanceEv()
{
    static ScriptedVoxelizer s_zVoxelizer;
    return &s_zVoxelizer;
}

namespace {

// ---------------------------------------------------------------------------
// The frame families and what each makes of the scripted work

enum class Family {
    Standard,       // codes and Error; anything else 1; timing on 0, release unless thrown
    StandardInt,    // the standard frame that also returns a thrown int
    StandardSweep,  // the standard frame that also returns a thrown sweep enumeration
    NodeLoop,       // codes and Error; anything else 1; no timing report, no release
    ShellToSolid,   // codes and Error; anything else 1; release unless thrown, no timing report
    Remesher,       // codes and Error; anything else 1; no timing report, no release
    NodeLoopInt,    // the node-loop frame that also returns a thrown int
    FaceAnalysis,   // the standard frame with the timing report whatever the result
    Voxelizer,      // a thrown int and Error give their codes, any other exception 1; release, no timing
};

// What one run of an operation must show. The two counts are how often the host's debug support
// was asked queryReportTiming and keepNodeScratchData, which is how the test sees whether a frame
// went through its timing and release steps.
struct Answer {
    int iResult;
    int iTimingQuestions;
    int iScratchQuestions;
};

// Works out the answer in two steps: whether the work returns or throws, then what the family
// makes of it. For adaptiveRemesh, a StandardInt operation, a thrown 207 gives {207, 0, 0}; for
// meshFaces, a Standard one, the same throw gives {1, 0, 0}.
Answer expected(Family eFamily, Work eWork)
{
    // Must equal the int that scriptedWork throws.
    const int iThrownInt = 207;
    const int iThrownSweep = QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
    // Zero and Code5 are the two scripts that return; the others throw.
    const bool bThrows = eWork != Work::Zero && eWork != Work::Code5;
    const int iReturned = eWork == Work::Code5 ? 5 : 0;
    switch (eFamily) {
    case Family::Standard:
    case Family::StandardInt:
    case Family::StandardSweep:
    case Family::FaceAnalysis: {
        if (!bThrows) {
            // A returned 5 separates the families here: Standard gives {5, 0, 1}, because timing
            // is asked for on 0 only, while FaceAnalysis gives {5, 1, 1}.
            const bool bTiming = iReturned == 0 || eFamily == Family::FaceAnalysis;
            return {iReturned, bTiming ? 1 : 0, 1};
        }
        // 1 is the answer for an exception the family does not know, such as a sweep enumeration
        // in the Standard family or an int in StandardSweep.
        int iCode = 1;
        if (eWork == Work::Error88)
            iCode = 88;
        else if (eWork == Work::Int207 && eFamily == Family::StandardInt)
            iCode = iThrownInt;
        else if (eWork == Work::Sweep && eFamily == Family::StandardSweep)
            iCode = iThrownSweep;
        // An exception skips both the timing question and the scratch question, whatever code
        // results.
        return {iCode, 0, 0};
    }
    case Family::NodeLoop:
    case Family::NodeLoopInt:
    case Family::ShellToSolid:
    case Family::Remesher: {
        // No family in this group asks about timing. ShellToSolid stands out by its release after
        // a normal return: {5, 0, 1} against {5, 0, 0} for the others.
        if (!bThrows)
            return {iReturned, 0, eFamily == Family::ShellToSolid ? 1 : 0};
        int iCode = 1;
        if (eWork == Work::Error88)
            iCode = 88;
        else if (eWork == Work::Int207 && eFamily == Family::NodeLoopInt)
            iCode = iThrownInt;
        return {iCode, 0, 0};
    }
    // Agrees with ShellToSolid except for a thrown int, which keeps its 207 here and becomes 1
    // there.
    case Family::Voxelizer:
        if (!bThrows)
            return {iReturned, 0, 1};
        // A thrown int and the library's Error keep their codes; any other
        // failure is 1.
        if (eWork == Work::Int207)
            return {iThrownInt, 0, 0};
        return {eWork == Work::Error88 ? 88 : 1, 0, 0};
    }
    // Reached only for a value outside the enumeration. A count of calls cannot be -1, so such a
    // row fails.
    return {-1, -1, -1};
}

// One row of the table. The call is wrapped in a function that takes the driver, so operations
// with quite different parameter lists can run in the same loop.
struct Operation {
    const char* psName;
    Family eFamily;
    const char* psWork;  // the work entry it must reach
    std::function<int(MeshDriverQOR&)> zCall;
};

class MeshingFrames : public ::testing::Test {
protected:
    // Runs before each test, so each one starts with its own host and driver. The services are
    // kept in a member because the driver is created from their address, and they have to outlive
    // it. If creation fails, the ASSERT stops the test before its body uses the driver.
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        ASSERT_NE(CreateMeshDriver(&m_zServices), nullptr);
    }
    // Runs before the fixture's members are destroyed, so the driver goes while the host and the
    // services still exist.
    void TearDown() override { DestroyMeshDriver(); }

    qorhost::ReferenceHost m_zHost;
    MeshGeomSupportServices m_zServices;
};

// Runs every operation of the table under all six scripts. Each row names the family and the work
// entry, so a new operation needs one row here and, if its work is a new entry, a replacement
// above.
TEST_F(MeshingFrames, EveryOperationRunsItsWorkInItsFrameFamily)
{
    // The arguments are static so that the lambdas can use them without a capture. Their values
    // hardly matter, since the replaced work does not read them; they only have to be valid to
    // pass.
    static int aiIds[4] = {1, 2, 3, 4};
    static int aiPerLoop[1] = {4};
    static double adXYZ[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    static double adNormals[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Views the flat array as four rows of three, for the overloads that take points as triples.
    static double(*pdXYZ)[3] = reinterpret_cast<double(*)[3]>(adXYZ);
    static QOR_TzLocalMappedHoleData zHole = {1, 2, 0.5};
    // Zeroed storage handed over as a QOR_TzFaceDependency. The replaced entries receive the
    // pointer as void* and never look behind it.
    static double adDependency[16] = {};
    static QOR_TzFaceDependency* const pzDependency = reinterpret_cast<QOR_TzFaceDependency*>(adDependency);
    static std::vector<QOR_TzEdgeSection> zSections(1);
    static double adParameters[16] = {};
    static bool bFound = false;
    static int iCount = 0;
    // This and the voxelizer support are ordinary locals, so the two lambdas that use them capture
    // by reference. The table lives in the same scope, which keeps those references valid.
    const double dTolerance = 1e-5;
    qorhost::HostVoxelizerSupport zVoxelizerSupport;

    const Operation kOperations[] = {
        {"meshFaces", Family::Standard, "meshFaces", [](MeshDriverQOR& d) { return d.meshFaces(1, aiIds); }},
        {"meshFacesFromFacets", Family::Standard, "meshFromFacets",
         [](MeshDriverQOR& d) { return d.meshFacesFromFacets(1, aiIds); }},
        {"mapMeshFaces", Family::Standard, "mapMeshFaces", [](MeshDriverQOR& d) { return d.mapMeshFaces(1, aiIds); }},
        {"meshDependentFace", Family::Standard, "meshDependentFace",
         [](MeshDriverQOR& d) { return d.meshDependentFace(pzDependency); }},
        {"remeshFaces", Family::Standard, "remeshFaces", [](MeshDriverQOR& d) { return d.remeshFaces(1, aiIds); }},
        {"adaptiveRemesh", Family::StandardInt, "adaptiveRemesh",
         [](MeshDriverQOR& d) { return d.adaptiveRemesh(1, aiIds); }},
        {"localPatchRemesh", Family::Standard, "localPatchRemesh",
         [](MeshDriverQOR& d) { return d.localPatchRemesh(1, aiIds, &zHole); }},
        {"mapSourceTargetMesh", Family::Standard, "mapSourceTargetMesh",
         [](MeshDriverQOR& d) {
             return d.mapSourceTargetMesh(1, 1, 1, aiIds, aiIds, aiIds, 1, aiIds, aiIds, aiIds, aiIds, aiIds, aiIds);
         }},
        {"tetMesh", Family::Standard, "tetMesh", [](MeshDriverQOR& d) { return d.tetMesh(1, aiIds); }},
        {"adaptiveTetRemesh", Family::Standard, "adaptiveTetRemesh",
         [](MeshDriverQOR& d) { return d.adaptiveTetRemesh(1, aiIds); }},
        {"HexSweepMesh", Family::StandardSweep, "hexSweepMeshVolumes",
         [](MeshDriverQOR& d) { return d.HexSweepMesh(1, aiIds, 1, aiIds, 1, aiIds); }},
        {"HexSweepMeshRepairVolume", Family::Standard, "sweepMeshRepairVolume",
         [](MeshDriverQOR& d) { return d.HexSweepMeshRepairVolume(1, 1, aiIds, 1, aiIds, aiIds, pzDependency); }},
        {"HexMeshVarkol", Family::StandardSweep, "hexMeshVarkol",
         [](MeshDriverQOR& d) { return d.HexMeshVarkol(1, aiIds); }},
        {"meshEdges", Family::Standard, "mesh", [](MeshDriverQOR& d) { return d.meshEdges(1, aiIds); }},
        {"meshFaceEdges", Family::Standard, "meshFaceEdges",
         [](MeshDriverQOR& d) { return d.meshFaceEdges(1, aiIds); }},
        {"meshEdgeDensity", Family::Standard, "qorMeshEdgeDensity",
         [](MeshDriverQOR& d) { return d.meshEdgeDensity(1, nullptr); }},
        {"meshEdgeSections", Family::Standard, "meshEdgeSections",
         [](MeshDriverQOR& d) { return d.meshEdgeSections(1, zSections); }},
        {"meshLoops (triples)", Family::NodeLoop, "meshLoopsByCoordinates",
         [](MeshDriverQOR& d) { return d.meshLoops(1, 4, aiIds, pdXYZ, adNormals, 10, 0.5, 3, 1); }},
        {"meshLoops (flat)", Family::NodeLoop, "meshLoopsByIds",
         [](MeshDriverQOR& d) { return d.meshLoops(1, 1, aiPerLoop, aiIds, adXYZ, 10, 0.5, 3, 1, 4); }},
        {"meshLoopsWithNormals", Family::NodeLoop, "meshLoopsByCoordinates",
         [](MeshDriverQOR& d) { return d.meshLoopsWithNormals(1, 4, aiIds, pdXYZ, adNormals, 10, 0.5, 3, 1); }},
        {"mesh2DLoopsImprint", Family::NodeLoopInt, "meshLoopsImprint",
         [&](MeshDriverQOR& d) {
             return d.mesh2DLoopsImprint(1, 1, aiPerLoop, aiIds, adXYZ, 10, 0.5, 3, 0, nullptr, nullptr, 0, nullptr,
                                         nullptr, dTolerance);
         }},
        {"shellToSolid", Family::ShellToSolid, "shellToSolid",
         [](MeshDriverQOR& d) {
             // An empty list: the operation is called without bounding volumes.
             const std::list<qorBoundingVolumeData> zNone;
             return d.shellToSolid(1.0, 1.0, 1.0, false, false, false, 4, adXYZ, aiIds, 1, aiIds, 0, nullptr, 0,
                                   nullptr, nullptr, nullptr, zNone, aiIds, aiIds, aiIds, aiIds, aiIds);
         }},
        {"remeshSurfaceMesh", Family::Remesher, "remeshSurfaceMesh",
         [](MeshDriverQOR& d) {
             static unsigned auIds[4] = {1, 2, 3, 4};
             const double dOne = 1.0;
             return d.remeshSurfaceMesh(dOne, dOne, dOne, dOne, false, dOne, dOne, 4, auIds, adXYZ, 0, nullptr, 0,
                                        nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
         }},
        {"Voxelize", Family::Voxelizer, "voxelize",
         [&](MeshDriverQOR& d) { return d.Voxelize(&zVoxelizerSupport, nullptr); }},
        {"generateMedialObject", Family::Standard, "GenerateMedialObject",
         [](MeshDriverQOR& d) {
             return d.generateMedialObject(1, aiIds, *reinterpret_cast<MedialAxisGenerationParameters*>(adParameters),
                                           aiIds, aiIds);
         }},
        {"generateMedialObjectFromOrphanDelaunayMesh", Family::Standard, "generateMedialObjectFromOrphanDelaunayMesh",
         [](MeshDriverQOR& d) { return d.generateMedialObjectFromOrphanDelaunayMesh("mesh.txt"); }},
        {"queryFaceNarrowRegion", Family::Standard, "queryFaceNarrowRegion",
         [](MeshDriverQOR& d) { return d.queryFaceNarrowRegion(1, 0.1, 0.2, &bFound, &iCount, aiIds, aiIds); }},
        {"computeFaceAxis", Family::FaceAnalysis, "computeFaceAxis",
         [](MeshDriverQOR& d) { return d.computeFaceAxis(1, adXYZ, adXYZ, &bFound); }},
        {"computeFaceCrashDirection", Family::FaceAnalysis, "computeFaceCrashDirection",
         [](MeshDriverQOR& d) { return d.computeFaceCrashDirection(1, adXYZ, adXYZ); }},
    };
    // Parallel to apsWork below and walked by the same index, so both must keep the same order and
    // length, and the loop bound of 6 must follow them.
    const Work aeWork[] = {Work::Zero, Work::Code5, Work::Error88, Work::Int207, Work::Sweep, Work::Other};
    const char* const apsWork[] = {"returns 0", "returns 5", "throws Error 88", "throws int", "throws sweep",
                                   "throws other"};

    for (const Operation& zOperation : kOperations) {
        for (int w = 0; w < 6; ++w) {
            // Adds the operation and the script to each failure message of this pass, for example
            // "adaptiveRemesh: work throws int".
            SCOPED_TRACE(std::string(zOperation.psName) + ": work " + apsWork[w]);
            g_eWork = aeWork[w];
            g_sReached.clear();
            // The recorded calls would otherwise add up over the passes, and the counts below are
            // compared exactly.
            m_zHost.debug.clearCalls();
            // No row expects -1, so a result that was never assigned cannot pass.
            int iResult = -1;
            // A frame must turn every exception into a code. One that escapes ends the whole test
            // here, because ASSERT returns from the function.
            ASSERT_NO_THROW(iResult = zOperation.zCall(*GetMeshDriver()));
            const Answer zExpected = expected(zOperation.eFamily, aeWork[w]);
            // Checked for the throwing scripts as well, since the entry's name is noted before the
            // throw. It shows that the operation reached its own work and not that of a neighbour.
            EXPECT_EQ(g_sReached, zOperation.psWork);
            EXPECT_EQ(iResult, zExpected.iResult);
            EXPECT_EQ(m_zHost.debug.calls("queryReportTiming"), zExpected.iTimingQuestions);
            EXPECT_EQ(m_zHost.debug.calls("keepNodeScratchData"), zExpected.iScratchQuestions);
        }
    }
}

// The one operation with a yes/no answer: the face analysis frame around a
// flag, false on any failure.
TEST_F(MeshingFrames, MapMeshabilityIsFalseOnAnyFailure)
{
    double adValues[2] = {0.0, 0.0};
    // The replaced entry converts the scripted code to bool, so 0 answers false and 5 answers
    // true. A plain "no" and a failure are both false; the timing count tells them apart, 1 for
    // the returned 0 and 0 for each exception.
    const struct {
        Work eWork;
        bool bAnswer;
        int iTimingQuestions;
    } kCases[] = {
        {Work::Zero, false, 1}, {Work::Code5, true, 1},  {Work::Error88, false, 0},
        {Work::Int207, false, 0}, {Work::Sweep, false, 0}, {Work::Other, false, 0},
    };
    for (const auto& zCase : kCases) {
        g_eWork = zCase.eWork;
        // Starts the timing count from zero for each case, as the exact comparison below needs.
        m_zHost.debug.clearCalls();
        EXPECT_EQ(GetMeshDriver()->isFaceMapMeshable(1, adValues, 2, 0.1), zCase.bAnswer);
        EXPECT_EQ(g_sReached, "isFaceMapMeshable");
        EXPECT_EQ(m_zHost.debug.calls("queryReportTiming"), zCase.iTimingQuestions);
    }
}

}  // namespace
