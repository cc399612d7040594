/*
 * Gives C callers plain functions over one process-wide model and the host object that answers the
 * mesher's queries about it. An install call picks a model factory by name, fills g_installed and
 * hands back pointers to the service tables. Later setters then store values or replace the host's
 * callbacks, so they act on the model installed at that moment. Without an install, the functions
 * that depend on one answer with a failure value such as -1, 0 or null. Installing again or
 * releasing destroys that state, along with pointers earlier calls returned into it.
 */
#include "ReferenceHostC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "ReferenceAnalysis.h"
#include "ReferenceFaceDependencies.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshAttributes.h"
#include "ReferenceMeshOptions.h"
#include "ReferenceMappedHoles.h"
#include "qor/qor_driver.h"

namespace {

// Holds what belongs to one installed model, so that replacing or resetting a single pointer ends
// all of it together. The host is declared first, so it is constructed before the members that
// install answers into it and destroyed after them.
struct Installed {
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    // Weld rows of the model's edges, answered from the model's install on.
    qorhost::ReferenceMeshAttributes attributes;
    qorhost::ReferenceMeshOptions options;
    // Source/target dependencies of the model's faces (DependencySquares).
    qorhost::ReferenceFaceDependencies dependencies;
    // The analysis values of adaptive remeshing, answered once set.
    qorhost::ReferenceAnalysis analysis;
    // The face whose loops qorhostCNumFaceLoops and qorhostCFaceLoopEdges
    // answer (the model's first face until another is selected).
    size_t selectedFace = 0;
    // The services record of a driver started over the host's own supports.
    TYX::CaeQor::MeshGeomSupportServices services{};
};

// Null means no model is installed. selectedFace() dereferences it unchecked and leaves the test
// to its callers.
std::unique_ptr<Installed> g_installed;
// The factor the next installed model is scaled by.
double g_modelScale = 1.0;

}  // namespace

namespace {
// Declared ahead of its definition because both exported install functions call it.
int installModel(const char* name, int elementShape, int mesherOption, int optionFlags, double faceSize, double scale,
                 struct QorhostCTables* tables);
}  // namespace

// Passes a scale of 1.0, which still leaves the factor from qorhostCSetModelScale in effect.
extern "C" int qorhostCInstallModel(const char* name, int elementShape, int mesherOption, int optionFlags,
                                    double faceSize, struct QorhostCTables* tables)
{
    return installModel(name, elementShape, mesherOption, optionFlags, faceSize, 1.0, tables);
}

extern "C" int qorhostCInstallScaledModel(const char* name, int elementShape, int mesherOption, int optionFlags,
                                          double faceSize, double scale, struct QorhostCTables* tables)
{
    // Written as a negated comparison so that NaN is refused as well as zero and negative values;
    // isfinite then refuses infinity. The installed model is untouched on this path.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return -1;
    return installModel(name, elementShape, mesherOption, optionFlags, faceSize, scale, tables);
}

namespace {
// Returns the id of the new model's first face, or -1. The name and the tables pointer are checked
// before g_installed is replaced, so a refused call leaves the earlier model in place.
int installModel(const char* name, int elementShape, int mesherOption, int optionFlags, double faceSize, double scale,
                 struct QorhostCTables* tables)
{
    using qorhost::ReferenceGeometry;
    // A plain function pointer can hold a static factory or a lambda without captures. Factories
    // that need arguments are therefore wrapped in lambdas with the numbers written inside; a
    // capturing lambda would not convert.
    ReferenceGeometry (*make)() = nullptr;
    if (name == nullptr)
        return -1;
    if (std::strcmp(name, "PlateWithSquareHole") == 0)
        make = &ReferenceGeometry::squarePlateWithSquareHole;
    else if (std::strcmp(name, "PlateWithCircularHole") == 0)
        make = &ReferenceGeometry::plateWithCircularHole;
    else if (std::strcmp(name, "PlateWithTwentyHoles") == 0)
        make = &ReferenceGeometry::plateWithTwentyHoles;
    else if (std::strcmp(name, "HexPlateWithCircularHole") == 0)
        make = &ReferenceGeometry::hexagonalPlateWithCircularHole;
    else if (std::strcmp(name, "Annulus") == 0)
        make = &ReferenceGeometry::fullAnnulus;
    else if (std::strcmp(name, "Disc") == 0)
        make = &ReferenceGeometry::roundDisc;
    else if (std::strcmp(name, "Slot") == 0)
        make = &ReferenceGeometry::roundEndedSlot;
    else if (std::strcmp(name, "StadiumWithCircularHole") == 0)
        make = &ReferenceGeometry::stadiumWithCircularHole;
    else if (std::strcmp(name, "LPlate") == 0)
        make = &ReferenceGeometry::lShapedPlate;
    else if (std::strcmp(name, "QuarterAnnulus") == 0)
        make = &ReferenceGeometry::quarterAnnulus;
    else if (std::strcmp(name, "Box") == 0)
        make = &ReferenceGeometry::boxVolume;
    else if (std::strcmp(name, "Cylinder") == 0)
        make = &ReferenceGeometry::cylinderVolume;
    else if (std::strcmp(name, "WeldRowSquare") == 0)
        make = &ReferenceGeometry::weldRowSquare;
    else if (std::strcmp(name, "Tube") == 0)
        make = [] { return ReferenceGeometry::tubeVolume(); };
    else if (std::strcmp(name, "Cone") == 0)
        make = [] { return ReferenceGeometry::coneSide(1.0, 2.5, 2.0); };
    else if (std::strcmp(name, "LeaningBox") == 0)
        make = [] { return ReferenceGeometry::leaningBoxWithoutWall(0.2); };
    // CoincidentSquares also counts as a dependency model, so either name gets the face dependency
    // added further down. The two names differ in the factory chosen: coincident squares or
    // separate ones.
    const bool coincident = std::strcmp(name, "CoincidentSquares") == 0;
    const bool dependencySquares = coincident || std::strcmp(name, "DependencySquares") == 0;
    if (dependencySquares && !coincident)
        make = [] { return qorhost::ReferenceFaceDependencies::separateSquares(2); };
    if (coincident)
        make = [] { return qorhost::ReferenceFaceDependencies::coincidentSquares(2); };
    // An unknown name leaves make null and ends here, before any state has changed.
    if (make == nullptr || tables == nullptr)
        return -1;
    // The new object is built first, then the old one is destroyed by the assignment. Face
    // selection, callbacks and options set for the previous model go with it, so callers must set
    // them again; g_modelScale lies outside and survives.
    g_installed = std::make_unique<Installed>();
    // Scaling comes before install, so the host is given the geometry at its final size. With
    // scale 2.0 and g_modelScale 0.5 the product is 1.0 and the model stays as built; with 2.0 and
    // 3.0 it is scaled by 6.
    g_installed->model = make();
    // The call's own scale and the one set for the next installs multiply.
    if (scale * g_modelScale != 1.0)
        g_installed->model = g_installed->model.scaled(scale * g_modelScale);
    g_installed->model.install(g_installed->host);
    g_installed->attributes.install(g_installed->host);
    if (dependencySquares) {
        g_installed->dependencies.addSquareTarget(1, 0);
        g_installed->dependencies.install(g_installed->host);
    }
    // The fields are filled before install. Functions that change one of them later, such as
    // qorhostCSetFaceSize, call install again afterwards.
    qorhost::ReferenceMeshOptions& options = g_installed->options;
    options.elementShape = elementShape;
    options.faceElementType = elementShape;
    options.mesherOption = mesherOption;
    options.optionFlags = optionFlags;
    options.defaultFaceSize = faceSize;
    options.install(g_installed->host);
    // The tables are taken once the host has its answers. The initializer below fills
    // QorhostCTables by position, so its order must follow the order of that struct's fields.
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(g_installed->host);
    *tables = {&t.vertex,  &t.edge,         &t.face,     &t.volume,  &t.meshVertex,  &t.meshEdge,
               &t.meshFace, &t.patch,       &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler,
               &t.debug,   &t.element,      &t.meshOptions, &t.hybridMesher, &t.blOptions};
    // Relies on the factory having produced at least one face, since front() on an empty list is
    // undefined.
    return g_installed->model.faces().front().id;
}
}  // namespace

namespace {

// Needs an installed model with at least one face. An index past the end falls back to face 0. The
// reference points into the installed model and ends with it.
const qorhost::ReferenceGeometry::Face& selectedFace()
{
    const auto& faces = g_installed->model.faces();
    return faces[g_installed->selectedFace < faces.size() ? g_installed->selectedFace : 0];
}

}  // namespace

// Turns the id into an index, which is what selectedFace() uses. An unknown id returns -1 and
// keeps the earlier selection.
extern "C" int qorhostCSelectFace(int faceId)
{
    if (!g_installed)
        return -1;
    const auto& faces = g_installed->model.faces();
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].id == faceId) {
            g_installed->selectedFace = i;
            return 0;
        }
    }
    return -1;
}

// Targets are added in installModel for the two square models, so other models normally end in -1.
// The flag is written into the stored record of each target at once, with no way to address a
// single one.
extern "C" int qorhostCSetDependencyDuplicate(int duplicate)
{
    if (!g_installed || g_installed->dependencies.targets.empty())
        return -1;
    for (auto& [target, dependency] : g_installed->dependencies.targets)
        dependency.duplicateMasterMesh = duplicate != 0;
    return 0;
}

extern "C" int qorhostCNumFaceLoops(void)
{
    return g_installed ? static_cast<int>(selectedFace().loops.size()) : 0;
}

// Returns the full edge count even when the arrays are shorter. For a loop of 4 edges and a
// capacity of 2, two entries are written and 4 is returned, so a call with capacity 0 asks for the
// length and touches neither array. Both arrays need room for capacity entries.
extern "C" int qorhostCFaceLoopEdges(int loop, int* edgeIds, int* senses, int capacity)
{
    // The bound comes from the same selected face that is read next, which keeps the index below
    // within its loops.
    if (!g_installed || loop < 0 || loop >= qorhostCNumFaceLoops())
        return 0;
    const qorhost::ReferenceGeometry::Loop& l = selectedFace().loops[static_cast<size_t>(loop)];
    const int n = static_cast<int>(l.edges.size());
    for (int i = 0; i < n && i < capacity; ++i) {
        edgeIds[i] = l.edges[static_cast<size_t>(i)];
        senses[i] = l.senses[static_cast<size_t>(i)];
    }
    return n;
}

extern "C" int qorhostCNumFatalReports(void)
{
    return g_installed ? static_cast<int>(g_installed->host.errorHandler.fatalErrors.size()) : 0;
}

// Without an install the count is 0, so the range test also covers that case and the host is not
// touched. Output pointers may be null when the caller has no use for a value.
extern "C" int qorhostCFatalReport(int index, int* code, int* entityKind, int* entityId)
{
    if (index < 0 || index >= qorhostCNumFatalReports())
        return -1;
    const qorhost::HostErrorReport& r = g_installed->host.errorHandler.fatalErrors[static_cast<size_t>(index)];
    if (code != nullptr)
        *code = r.code;
    if (entityKind != nullptr)
        *entityKind = r.entityKind;
    if (entityId != nullptr)
        *entityId = r.entityId;
    return 0;
}

// User messages the debug support received.
extern "C" int qorhostCNumReportTexts(void)
{
    return g_installed ? static_cast<int>(g_installed->host.debug.reportTexts.size()) : 0;
}

// The text stays owned by the host's message list. The pointer ends with a release or a new
// install and may end when the list changes, so a caller that keeps the text should copy it.
extern "C" const char* qorhostCReportText(int index)
{
    if (index < 0 || index >= qorhostCNumReportTexts())
        return nullptr;
    return g_installed->host.debug.reportTexts[static_cast<size_t>(index)].c_str();
}

// Does nothing when no model is installed. The factor in g_modelScale is kept for the next
// install.
extern "C" void qorhostCRelease(void) { g_installed.reset(); }

// The lambdas capture their values by copy, so the answers remain valid after this call returns. A
// second call replaces all four.
extern "C" int qorhostCSetHybridMeshing(int on, int distance, double resolution, int hexaOrder)
{
    if (!g_installed)
        return -1;
    qorhost::HostHybridMesherSupport& hybrid = g_installed->host.hybridMesher;
    hybrid.on_isHybridMeshingOn = [on]() { return on != 0; };
    hybrid.on_queryDistance = [distance]() { return distance; };
    hybrid.on_queryResolution = [resolution]() { return resolution; };
    hybrid.on_queryHexaOrder = [hexaOrder]() { return hexaOrder; };
    return 0;
}

// Follows the same rule as qorhostCFaceLoopEdges: at most capacity ids are written, but the total
// number of faces is returned.
extern "C" int qorhostCModelFaceIds(int* faceIds, int capacity)
{
    if (!g_installed)
        return 0;
    const auto& faces = g_installed->model.faces();
    const int n = static_cast<int>(faces.size());
    for (int i = 0; i < n && i < capacity; ++i)
        faceIds[i] = faces[static_cast<size_t>(i)].id;
    return n;
}

// The returned object is part of the installed host, so the caller must not free it or use it
// after a release or a new install. Calling again returns the same address with a new answer
// behind it.
extern "C" QOR_MeshingFromFacetsSupport* qorhostCMeshingFromFacetsSupport(int useFacetsAsMesh)
{
    if (!g_installed)
        return nullptr;
    g_installed->host.meshingFromFacets.on_queryUseFacetsAsMesh = [useFacetsAsMesh] { return useFacetsAsMesh; };
    return &g_installed->host.meshingFromFacets;
}

// Gives the first volume's id; a model built of faces alone has none and yields -1.
extern "C" int qorhostCModelVolumeId(void)
{
    if (!g_installed || g_installed->model.volumes().empty())
        return -1;
    return g_installed->model.volumes().front().id;
}

// The size is stored per face id, so a repeated call for one face replaces its earlier value.
// Options are installed again after the change; the size itself is passed on unchecked.
extern "C" int qorhostCSetFaceSize(int faceId, double size)
{
    if (!g_installed || g_installed->model.face(faceId) == nullptr)
        return -1;
    g_installed->options.faceSizes[faceId] = size;
    g_installed->options.install(g_installed->host);
    return 0;
}

// Both ids must exist in the model. The remaining arguments are handed on as given.
extern "C" int qorhostCAddWeldRow(int edgeId, int faceId, int side, int elements, double width, double reach)
{
    if (!g_installed || g_installed->model.face(faceId) == nullptr || g_installed->model.edge(edgeId) == nullptr)
        return -1;
    g_installed->attributes.addWeldRow(edgeId, faceId, side, elements, width, reach);
    return 0;
}

extern "C" int qorhostCSetQuadOnly(int quadOnly)
{
    if (!g_installed)
        return -1;
    g_installed->host.meshOptions.on_queryQuadOnlyOption = [quadOnly] { return quadOnly; };
    return 0;
}

extern "C" int qorhostCSetHostPatchMode(int mode)
{
    if (!g_installed)
        return -1;
    g_installed->host.meshOptions.on_queryHostPatchMode = [mode] { return mode; };
    return 0;
}

namespace {

// A threshold answer: given (true, value written) when positive.
std::function<bool(double*)> thresholdAnswer(double value)
{
    return [value](double* out) {
        // The negated test makes NaN count as not given, like zero and negative values. In that
        // case *out is left as it was.
        if (!(value > 0.0))
            return false;
        // A null pointer is accepted, so a caller can ask merely whether the threshold is set.
        if (out != nullptr)
            *out = value;
        return true;
    };
}

}  // namespace

// Replaces all the quality answers together, so thresholds from an earlier call do not carry over.
// Passing 0 for an angle withdraws that threshold.
extern "C" int qorhostCSetQualityChecks(int checks, int corrections, double minQuadAngle, double maxQuadAngle,
                                        double minTriAngle, double maxTriAngle)
{
    if (!g_installed)
        return -1;
    qorhost::HostMeshOptionsSupport& options = g_installed->host.meshOptions;
    const bool on = checks != 0;
    options.on_queryQualityChecks = [on] { return on; };
    // One argument serves as switch and count: 3 answers true with a count of 3, while 0 or -1
    // answers false and leaves the count unwritten.
    const bool correction = corrections > 0;
    options.on_queryQualityCorrection = [correction] { return correction; };
    options.on_queryQualityCorrectionCount = [corrections](int* count) {
        if (corrections <= 0)
            return false;
        if (count != nullptr)
            *count = corrections;
        return true;
    };
    options.on_queryMinQuadAngleThreshold = thresholdAnswer(minQuadAngle);
    options.on_queryMaxQuadAngleThreshold = thresholdAnswer(maxQuadAngle);
    options.on_queryMinTriAngleThreshold = thresholdAnswer(minTriAngle);
    options.on_queryMaxTriAngleThreshold = thresholdAnswer(maxTriAngle);
    return 0;
}

extern "C" int qorhostCSetShapeThresholds(double warp, double jacobianRatio)
{
    if (!g_installed)
        return -1;
    g_installed->host.meshOptions.on_queryWarpThreshold = thresholdAnswer(warp);
    g_installed->host.meshOptions.on_queryJacobianRatioThreshold = thresholdAnswer(jacobianRatio);
    return 0;
}

extern "C" int qorhostCSetTargetMELQuadMeshing(int on, double targetLength)
{
    if (!g_installed)
        return -1;
    const int answer = on != 0 ? 1 : 0;
    // Any length that is not positive becomes -1.0: both 0 and -5 are answered as -1.0, while 0.25
    // is kept.
    const double length = targetLength > 0.0 ? targetLength : -1.0;
    g_installed->host.meshOptions.on_queryTargetMELQuadMeshing = [answer] { return answer; };
    g_installed->host.meshOptions.on_queryTargetMELForQuadMeshing = [length] { return length; };
    return 0;
}

extern "C" int qorhostCSetMaxElementSize(int on, double size)
{
    if (!g_installed)
        return -1;
    // The switch is reduced to 0 or 1, whereas the size is answered as given even when the switch
    // is off.
    const int answer = on != 0 ? 1 : 0;
    g_installed->host.meshOptions.on_queryUseMaxElementSize = [answer] { return answer; };
    g_installed->host.meshOptions.on_queryMaxElementSize = [size] { return size; };
    return 0;
}

extern "C" int qorhostCSetSizeControlOption(int option)
{
    if (!g_installed)
        return -1;
    g_installed->host.meshOptions.on_querySizeControlOption = [option] { return option; };
    return 0;
}

extern "C" int qorhostCSetAttemptMapping(int on)
{
    if (!g_installed)
        return -1;
    const bool answer = on != 0;
    g_installed->host.meshOptions.on_queryAttemptMapping = [answer] { return answer; };
    return 0;
}

extern "C" int qorhostCSetFillet(int faceId, int fillet)
{
    if (!g_installed)
        return -1;
    // The earlier callback is copied into the new one, so settings for several faces add up. The
    // newest layer is asked first: setting face 3 to 1 and later to 0 answers 0, and a face no
    // layer knows ends as false. Each call adds a layer until the next install.
    auto previous = g_installed->host.face.on_isFillet;
    const bool answer = fillet != 0;
    g_installed->host.face.on_isFillet = [previous, faceId, answer](int id) {
        if (id == faceId)
            return answer;
        return previous ? previous(id) : false;
    };
    return 0;
}

extern "C" int qorhostCSetFilletCount(int faceId, int count, int whole)
{
    if (!g_installed)
        return -1;
    // Chained per face like the fillet flag. An earlier callback receives the around pointer too
    // and writes it itself; at the end of the chain, *around is set to 0 so that the caller does
    // not read an unset value.
    auto previous = g_installed->host.meshFace.on_queryFilletElementCount;
    g_installed->host.meshFace.on_queryFilletElementCount = [previous, faceId, count, whole](int id, int* around) {
        if (id == faceId) {
            if (around)
                *around = whole != 0 ? 1 : 0;
            return count;
        }
        if (previous)
            return previous(id, around);
        if (around)
            *around = 0;
        return 0;
    };
    return 0;
}

// Wraps four callbacks, one for each control, and passes other faces on to the earlier ones.
// Controls for several faces can therefore stand side by side, and the latest call for a face
// decides.
extern "C" int qorhostCSetCylinderControls(int faceId, int ringCount, double ringSize, int axialCount,
                                           double axialSize)
{
    if (!g_installed)
        return -1;
    qorhost::ReferenceHost& host = g_installed->host;
    // Values that are not positive become 0, the same answer an unset face gets at the end of the
    // chain. A ring count of -2 is answered as 0 and a size of -1.5 as 0.0.
    const int ring = std::max(ringCount, 0), axial = std::max(axialCount, 0);
    const double ringLength = ringSize > 0.0 ? ringSize : 0.0, axialLength = axialSize > 0.0 ? axialSize : 0.0;
    auto count = host.meshFace.on_queryLoopElementCount;
    host.meshFace.on_queryLoopElementCount = [count, faceId, ring](int id) {
        return id == faceId ? ring : (count ? count(id) : 0);
    };
    auto size = host.meshFace.on_queryLoopElementSize;
    host.meshFace.on_queryLoopElementSize = [size, faceId, ringLength](int id) {
        return id == faceId ? ringLength : (size ? size(id) : 0.0);
    };
    auto hints = host.meshFace.on_queryIntervalHints;
    // For this face the axial count goes into the second hint and the first is set to 0. With an
    // axial count of 8 the pair is 0 and 8, and the return value is 0.
    host.meshFace.on_queryIntervalHints = [hints, faceId, axial](int id, int* first, int* second) {
        if (id != faceId) {
            if (hints)
                return hints(id, first, second);
            if (first)
                *first = 0;
            if (second)
                *second = 0;
            return 0;
        }
        if (first)
            *first = 0;
        if (second)
            *second = axial;
        return 0;
    };
    auto side = host.meshFace.on_querySideElementSize;
    host.meshFace.on_querySideElementSize = [side, faceId, axialLength](int id) {
        return id == faceId ? axialLength : (side ? side(id) : 0.0);
    };
    return 0;
}

extern "C" int qorhostCSetPatchQualityPasses(int allow)
{
    if (!g_installed)
        return -1;
    // This is a plain field of the debug support, so no callback is replaced here.
    g_installed->host.debug.patchQualityPasses = allow != 0;
    return 0;
}

extern "C" int qorhostCStartDriver(void)
{
    if (!g_installed)
        return -1;
    // The driver is given the address of this record, so it is kept in the installed state and not
    // in a local variable that would end with this call. The driver pointer itself is just
    // compared with null and not stored.
    g_installed->services = g_installed->host.services();
    return CreateMeshDriver(&g_installed->services) != nullptr ? 0 : -1;
}

// Sets one order for faces, edges and volumes alike. Faces get it through the options. The edge
// and volume callbacks ignore the id and are assigned after install, so they replace whatever was
// there before.
extern "C" int qorhostCSetElementOrder(int order)
{
    if (!g_installed)
        return -1;
    g_installed->options.faceElementOrder = order;
    g_installed->options.install(g_installed->host);
    g_installed->host.meshEdge.on_queryElementOrder = [order](int) { return order; };
    g_installed->host.meshVolume.on_queryElementOrder = [order](int) { return order; };
    return 0;
}

extern "C" int qorhostCSetAnalysisValues(int count, const int* nodeIds, const double* values)
{
    // Null arrays are accepted when count is 0, which empties both lists. Otherwise the arrays run
    // in parallel: values[i] belongs to nodeIds[i], and both need count entries.
    if (!g_installed || count < 0 || (count > 0 && (nodeIds == nullptr || values == nullptr)))
        return -1;
    // assign copies the entries and drops the earlier ones, so the caller may free its arrays
    // after the call.
    g_installed->analysis.nodeIds.assign(nodeIds, nodeIds + count);
    g_installed->analysis.values.assign(values, values + count);
    g_installed->analysis.install(g_installed->host);
    return 0;
}

extern "C" int qorhostCSetAnalysisOptions(double minElementSize, int maxNodes, int globalRemesh, int sizeField,
                                          double refinementRatio)
{
    if (!g_installed)
        return -1;
    // The values and face lists of the analysis are left alone, so this call and the other two
    // analysis setters can come in any order.
    g_installed->analysis.minElementSize = minElementSize;
    g_installed->analysis.maxNodes = maxNodes;
    g_installed->analysis.globalRemesh = globalRemesh != 0;
    g_installed->analysis.sizeField = sizeField != 0;
    g_installed->analysis.refinementRatio = refinementRatio;
    g_installed->analysis.install(g_installed->host);
    return 0;
}

extern "C" int qorhostCSetAnalysisFaces(int numLocked, const int* locked, int numDependent, const int* dependent)
{
    if (!g_installed || numLocked < 0 || numDependent < 0 || (numLocked > 0 && locked == nullptr) ||
        (numDependent > 0 && dependent == nullptr))
        return -1;
    // Both lists are replaced in full. To change one and keep the other, a caller must pass the
    // other again; a count of 0 empties its list.
    g_installed->analysis.lockedFaces.assign(locked, locked + numLocked);
    g_installed->analysis.dependentFaces.assign(dependent, dependent + numDependent);
    g_installed->analysis.install(g_installed->host);
    return 0;
}

// Works without an installed model and leaves a present one at its size. The factor applies to
// every later install until it is set again, so a caller that wants normal size back must pass
// 1.0.
extern "C" int qorhostCSetModelScale(double factor)
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        return -1;
    g_modelScale = factor;
    return 0;
}

extern "C" int qorhostCSetMultiblockOption(int option)
{
    if (!g_installed)
        return -1;
    g_installed->host.meshOptions.on_queryMultiblockOption = [option] { return option; };
    return 0;
}

// Works on the model's first face, whatever qorhostCSelectFace chose, and needs at least two loops
// there.
extern "C" int qorhostCSetMappedHoleControl(int layers, double width, double size, int kind)
{
    if (!g_installed || g_installed->model.faces().empty() || g_installed->model.faces()[0].loops.size() < 2)
        return -1;
    // Loop 0 is left out and the edges of the rest are gathered. With three loops, those of loops
    // 1 and 2 share one control; the set keeps an edge id once even if it occurs twice.
    std::set<int> edges;
    for (size_t l = 1; l < g_installed->model.faces()[0].loops.size(); ++l)
        for (int edge : g_installed->model.faces()[0].loops[l].edges)
            edges.insert(edge);
    qorhost::MappedHoleControl control;
    control.count = layers;
    control.width = width;
    control.size = size;
    control.kind = kind;
    qorhost::installMappedHoleControl(g_installed->host, edges, control);
    return 0;
}
