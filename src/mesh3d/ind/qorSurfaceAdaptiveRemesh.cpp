/*
 * Runs one adaptive remesh over a list of faces. The run reads the host's nodal values, which are
 * either target sizes or reduction factors, takes locked and excluded faces out of the caller's
 * array, picks one of three meshers and hands the remaining faces to it. The node values and
 * per-face factors kept in the object are the shared state: the loaders fill them, the face
 * filters read them, and buildSizeField turns them into sizes on the nodes. They belong to a
 * single run, so loading has to come before filtering and before any size field is built. Failures
 * travel as thrown integer codes that the run converts into its return value.
 */
#include "qorSurfaceAdaptiveRemesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "TimerFactory.h"
#include "qor/qor_supports.h"
#include "qorDebugWrappers.h"
#include "qorEdgeSizeRatio.h"
#include "qorErrorReport.h"
#include "qorFaceDependencyRecord.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceAdaptiveGlobalRemesh.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qorSurfaceAdaptiveMeshing.h"
#include "qor_error.h"

namespace {

// Null until the first getInstance and again after releaseInstance, so a later request builds a
// fresh object with no state carried over.
qorSurfaceAdaptiveRemesh* g_pzAdaptiveRemesh = nullptr;

constexpr int kFrozenDataMissing = 93;
// The three method codes start at 1 because m_iLastMethod uses 0 for a run that has not chosen a
// method.
constexpr int kMethodLem = 1;
constexpr int kMethodLocal = 2;
constexpr int kMethodGlobal = 3;

// Fetched anew on each call and possibly null; the readers below each answer a default in that
// case.
TYX::CaeQor::IAnalysisSupport* analysis() { return qorServices::getAnalysisSupport(); }

void logLine(const char* text) { qorLogWrite(1, text); }

// The distinct nodes of the face's elements, by node id.
std::vector<INode*> faceMeshNodes(IMeshFace* face)
{
    std::vector<INode*> nodes;
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (IElement* element : elements)
        if (element != nullptr)
            for (INode* node : element->queryNodeVector())
                if (node != nullptr)
                    nodes.push_back(node);
    // std::unique only removes neighbours, so the sort must first bring the repeated pointers of a
    // shared node together. Sorting by id rather than by address also keeps the order the same
    // from run to run.
    std::sort(nodes.begin(), nodes.end(), [](INode* a, INode* b) { return a->queryId() < b->queryId(); });
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

// The distinct nodes of all faces, by node id.
std::vector<INode*> facesMeshNodes(int count, IMeshFace** faces)
{
    std::vector<INode*> nodes;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr) {
            std::vector<INode*> own = faceMeshNodes(faces[i]);
            nodes.insert(nodes.end(), own.begin(), own.end());
        }
    // A node on the border of two faces arrives once from each, so the merged list needs its own
    // sort and removal of duplicates.
    std::sort(nodes.begin(), nodes.end(), [](INode* a, INode* b) { return a->queryId() < b->queryId(); });
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

// The whole mesh database to the debug mesh of the name (two-dimensional
// form), when the report directory is set.
void dumpWorkspace(const char* name)
{
    if (qorReportDirectory() == nullptr || !CFeWorkSpace::hasInstance())
        return;
    CQorUnvWrite writer(qorDebugUnvFileName(0, name, true), true);
    writer.writeWorkspace(CFeWorkSpace::getInstance());
}

// The faces' elements to the debug mesh of the name (three-dimensional
// form), when the report directory is set.
void dumpFaces(const char* name, IMeshFace* const* begin, IMeshFace* const* end)
{
    // With nothing to write no writer is built, which lets callers pass the range of an empty
    // vector.
    if (qorReportDirectory() == nullptr || begin == end)
        return;
    CQorUnvWrite writer(qorDebugUnvFileName(0, name, false), true);
    writer.writeFaces(begin, end);
}

bool isCornerNode(const INode* node) { return !node->isMidnode() && !node->isDropMidNode(); }

// Mean length of the element edges at the node (0 without any).
double meanEdgeLengthAt(const INode* node)
{
    const std::vector<IElementEdge*> edges = node->queryElementEdgeVector();
    if (edges.empty())
        return 0.0;
    // The helper gives squared lengths, so the root is taken per edge before summing; edges of
    // length 1, 2 and 3 give a mean of 2.
    double sum = 0.0;
    for (IElementEdge* edge : edges)
        sum += std::sqrt(getElementEdgeLengthSquared(edge));
    return sum / static_cast<double>(edges.size());
}

// The host's values, as many as it says it has and at most as many as it
// writes.
void readHostValues(std::vector<int>& ids, std::vector<double>& values)
{
    ids.clear();
    values.clear();
    const int n = queryAnalysisResultCount(nullptr);
    if (n <= 0)
        return;
    ids.assign(static_cast<size_t>(n), 0);
    values.assign(static_cast<size_t>(n), 0.0);
    const int written = queryAnalysisResults(nullptr, ids.data(), values.data());
    // The count announced and the count written may differ. With 10 announced and 7 written, 7
    // pairs are kept; a negative answer keeps none, and one above 10 is held to the size of the
    // buffers.
    const size_t keep = static_cast<size_t>(std::clamp(written, 0, n));
    ids.resize(keep);
    values.resize(keep);
}

// Takes the faces for which `drop` is true out of the array, the rest in
// order; answers the new count and collects the faces taken out.
template <class Drop>
int compactFaces(int count, IMeshFace** faces, Drop drop, std::vector<IMeshFace*>& dropped)
{
    // Works in place: kept never exceeds i, so no face is overwritten before it has been looked
    // at. Dropping B from A, B, C leaves A, C, C and answers 2; entries past the new count are
    // leftovers and must not be used.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (drop(faces[i]))
            dropped.push_back(faces[i]);
        else
            faces[kept++] = faces[i];
    }
    return kept;
}

// The face's nodes take their (u, v) again from the face's loaded map; when
// that folds a parameter-plane mesh that was sound (a map that places nodes
// badly, as at small scales), the nodes get their earlier (u, v) back.
void refreshNodeParameters(IMeshFace* face)
{
    // Validity has to be measured before the remap, since only a mesh that was sound beforehand is
    // worth going back to.
    const bool validBefore = CUtilMeshFace::isFinal2DMeshValid(face, false);
    std::vector<INode*> corners;
    face->getCornerNodeVector(corners);
    // The stored (u, v) pairs are looked up per geometry, so the face serves as the key. Without
    // that interface nothing can be saved, and the remapped values stay.
    IMeshGeometry* key = dynamic_cast<IMeshGeometry*>(face);
    std::vector<double> saved(2 * corners.size(), 0.0);
    std::vector<char> had(corners.size(), 0);
    // Pair i sits at saved[2i] and saved[2i + 1]; had[i] marks the corners that really had a
    // stored location.
    for (size_t i = 0; i < corners.size(); ++i)
        had[i] = key != nullptr && corners[i]->findStoredParametricLocation(key, &saved[2 * i]);
    face->remapNodesToParameterPlane();
    // A mesh that was already folded keeps its new parameters, as does one that is still valid
    // after the remap.
    if (!validBefore || key == nullptr || CUtilMeshFace::isFinal2DMeshValid(face, false))
        return;
    // Corners without an earlier location are passed over, otherwise they would be given the (0,
    // 0) the buffer was filled with.
    for (size_t i = 0; i < corners.size(); ++i)
        if (had[i])
            corners[i]->setParametricLocation(key, &saved[2 * i]);
}

// The host id of the face's source face: the first field of its
// dependency record; 0 for a face without a dependency.
int dependencySourceOf(IMeshFace* face)
{
    int entries = 0;
    if (face == nullptr || !face->queryDependencySource(&entries))
        return 0;
    qorFaceDependency record;
    record.reset(0, false);
    face->getDependencyRecord(record.host());
    return record.record().iMasterFaceId;
}

}  // namespace

// ------------------------------------------------------------ host readers

int queryAdaptivityIteration(qorSurfaceAdaptiveRemesh*)
{
    return analysis() != nullptr ? analysis()->queryAdaptivityIteration() : 0;
}

int queryAnalysisResultCount(qorSurfaceAdaptiveRemesh*)
{
    return analysis() != nullptr ? analysis()->queryAnalysisResultCount() : 0;
}

int queryAnalysisResults(qorSurfaceAdaptiveRemesh*, int* nodeIds, double* values)
{
    return analysis() != nullptr ? analysis()->queryAnalysisResults(nodeIds, values) : 0;
}

// Zero stands for no minimum: a missing host or a non-finite answer gives 0, and the callers act
// only on sizes above it.
double queryAnalysisMinElementSize(qorSurfaceAdaptiveRemesh*)
{
    if (analysis() == nullptr)
        return 0.0;
    const double size = analysis()->queryMinElementSize();
    return std::isfinite(size) ? size : 0.0;
}

int queryAnalysisEntityCount(qorSurfaceAdaptiveRemesh*)
{
    return analysis() != nullptr ? analysis()->queryAnalysisEntityCount() : 0;
}

bool isGlobalRemeshSelected(qorSurfaceAdaptiveRemesh*)
{
    return analysis() != nullptr && analysis()->isGlobalRemeshSelected();
}

bool isAnalysisResultAvailable(qorSurfaceAdaptiveRemesh*)
{
    return analysis() != nullptr && analysis()->isAnalysisResultAvailable();
}

// Falls back to 8 both without a host and when the host's ratio is not finite.
double queryMaxRefinementRatio(qorSurfaceAdaptiveRemesh*)
{
    if (analysis() == nullptr)
        return 8.0;
    const double ratio = analysis()->queryMaxRefinementRatio();
    return std::isfinite(ratio) ? ratio : 8.0;
}

// The count is zeroed before the host is asked, so a caller never reads a stale number when there
// is no host.
bool hasSurfaceDependencies(qorSurfaceAdaptiveRemesh*, int* count)
{
    if (count != nullptr)
        *count = 0;
    return analysis() != nullptr && analysis()->hasSurfaceDependencies(count);
}

// The buffer must have room for the count that hasSurfaceDependencies reported; nothing here
// checks it.
int querySurfaceDependencies(qorSurfaceAdaptiveRemesh*, int* faceIds)
{
    return analysis() != nullptr ? analysis()->querySurfaceDependencies(faceIds) : 0;
}

// ------------------------------------------------------------ singleton

qorSurfaceAdaptiveRemesh* qorSurfaceAdaptiveRemesh::getInstance()
{
    // The non-throwing new means a failed allocation comes back as null and is tried again on the
    // next request.
    if (g_pzAdaptiveRemesh == nullptr)
        g_pzAdaptiveRemesh = new (std::nothrow) qorSurfaceAdaptiveRemesh();
    return g_pzAdaptiveRemesh;
}

void qorSurfaceAdaptiveRemesh::releaseInstance()
{
    delete g_pzAdaptiveRemesh;
    g_pzAdaptiveRemesh = nullptr;
}

// ------------------------------------------------------------ face factors

double qorSurfaceAdaptiveRemesh::storedMinReductionFactor(IMeshFace* face) const
{
    // -DBL_MAX means that nothing is stored for the face. It lies far below -1, the factor that
    // marks an exclusion zone, so the two cannot be confused.
    auto it = face ? m_zMinFactors.find(face->queryId()) : m_zMinFactors.end();
    return it != m_zMinFactors.end() ? it->second : -DBL_MAX;
}

double qorSurfaceAdaptiveRemesh::storedMaxReductionFactor(IMeshFace* face) const
{
    auto it = face ? m_zMaxFactors.find(face->queryId()) : m_zMaxFactors.end();
    return it != m_zMaxFactors.end() ? it->second : -DBL_MAX;
}

bool qorSurfaceAdaptiveRemesh::findNodeValue(int nodeId, double& value) const
{
    auto it = m_zNodeValues.find(nodeId);
    if (it == m_zNodeValues.end())
        return false;
    value = it->second;
    return true;
}

double qorSurfaceAdaptiveRemesh::computeMinReductionFactor(IMeshFace* face)
{
    const double stored = storedMinReductionFactor(face);
    // Any stored factor from -1 upwards is a finished result, including one that classifyFaces
    // copied from a source face. Anything lower counts as not yet computed.
    if (stored >= -1.0)
        return stored;
    // Starting at 1 caps the result: node values 0.6 and 1.4 give 0.6, while 1.2 and 1.4 give 1.
    double m = 1.0;
    for (INode* node : faceMeshNodes(face)) {
        // Nodes that follow a master node are left out, here and in the maximum, so their values
        // do not affect the face's factor.
        if (node->queryMasterNode() != nullptr)
            continue;
        // A node without a loaded value counts as 1, meaning no reduction.
        double value = 1.0;
        findNodeValue(node->queryId(), value);
        m = std::min(m, value);
    }
    m_zMinFactors[face->queryId()] = m;
    return m;
}

double qorSurfaceAdaptiveRemesh::computeMaxReductionFactor(IMeshFace* face)
{
    const double stored = storedMaxReductionFactor(face);
    if (stored >= -1.0)
        return stored;
    // Unlike the minimum this has no cap, so 0.6 and 1.4 give 1.4. One node without a value lifts
    // the result to at least 1, so a maximum of -1 needs every counted node to have a value and
    // none above -1.
    double m = -DBL_MAX;
    for (INode* node : faceMeshNodes(face)) {
        if (node->queryMasterNode() != nullptr)
            continue;
        double value = 1.0;
        findNodeValue(node->queryId(), value);
        m = std::max(m, value);
    }
    m_zMaxFactors[face->queryId()] = m;
    return m;
}

double qorSurfaceAdaptiveRemesh::computeEfficiencyIndex(IMeshFace* face)
{
    if (face == nullptr || face->queryNumElements() <= 0)
        return 0.0;
    const std::vector<IElementEdge*> edges = collectElementEdgesOfFace(face);
    if (edges.empty())
        return 0.0;
    double sum = 0.0;
    for (IElementEdge* edge : edges) {
        // Too long and too short are judged alike by inverting ratios above 1. Edges with ratios 2
        // and 1 contribute 0.25 and 0, giving an index of 1 - 0.25 / 2 = 0.875; a mesh that
        // matches its sizes exactly reaches 1.
        double r = edgeLengthToSizeRatio(edge);
        if (r > 1.0)
            r = 1.0 / r;
        sum += (1.0 - r) * (1.0 - r);
    }
    return 1.0 - sum / static_cast<double>(edges.size());
}

double qorSurfaceAdaptiveRemesh::queryEfficiencyIndex(qorSurfaceAdaptiveRemesh*, IMeshFace* face)
{
    return computeEfficiencyIndex(face);
}

// Looks up only and computes nothing: the answer is -DBL_MAX until the face's factor has been
// stored during the current run.
double qorSurfaceAdaptiveRemesh::queryMinReductionFactor(qorSurfaceAdaptiveRemesh* controller, IMeshFace* face)
{
    return controller != nullptr ? controller->storedMinReductionFactor(face) : -DBL_MAX;
}

double qorSurfaceAdaptiveRemesh::queryMaxReductionFactor(qorSurfaceAdaptiveRemesh* controller, IMeshFace* face)
{
    return controller != nullptr ? controller->storedMaxReductionFactor(face) : -DBL_MAX;
}

int qorSurfaceAdaptiveRemesh::queryIteration(qorSurfaceAdaptiveRemesh* controller)
{
    return queryAdaptivityIteration(controller);
}

bool qorSurfaceAdaptiveRemesh::isGlobalRemeshOption(qorSurfaceAdaptiveRemesh* controller)
{
    return isGlobalRemeshSelected(controller);
}

// ------------------------------------------------------------ value intake

void qorSurfaceAdaptiveRemesh::loadReductionFactors(int count, IMeshFace** faces)
{
    std::vector<int> ids;
    std::vector<double> values;
    readHostValues(ids, values);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // Ids the database does not know and NaN values are passed over; such nodes later count as
    // factor 1.
    for (size_t i = 0; i < ids.size(); ++i)
        if (db->findNode(ids[i]) != nullptr && !std::isnan(values[i]))
            m_zNodeValues[ids[i]] = values[i];

    // A host that names only some nodes means no exclusion zone by its
    // non-positive values: those corner nodes keep their elements (1).
    if (static_cast<int>(ids.size()) != db->queryNodeCount()) {
        // Only the values change, not the keys, so the map can be edited while it is being walked.
        for (auto& entry : m_zNodeValues) {
            if (entry.second > 0.0)
                continue;
            INode* node = db->findNode(entry.first);
            if (node != nullptr && isCornerNode(node))
                entry.second = 1.0;
        }
    }
    classifyFaces(count, faces);
}

void qorSurfaceAdaptiveRemesh::classifyFaces(int count, IMeshFace** faces)
{
    int needRefinement = 0;
    int exclusion = 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        const double m = computeMinReductionFactor(face);
        // The bound just under 1 keeps rounding noise from counting as a need for refinement.
        if (m > 0.0 && m < 0.9999)
            ++needRefinement;
        // The maximum is computed only once the minimum is exactly -1, so for other faces it
        // normally stays unstored. A face is an exclusion zone when both are -1.
        if (m == -1.0 && computeMaxReductionFactor(face) == -1.0)
            ++exclusion;
    }

    int n = 0;
    // Dependent faces take over the factors of their source face, replacing their own. This runs
    // after the counting loop, so the logged figures reflect each face's own nodes.
    if (hasSurfaceDependencies(this, &n) && n > 0) {
        std::vector<int> ids(static_cast<size_t>(n), 0);
        querySurfaceDependencies(this, ids.data());
        CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        for (int id : ids) {
            IMeshFace* target = registry->findMeshFace(id);
            if (target == nullptr)
                continue;
            IMeshFace* source = registry->findMeshFace(dependencySourceOf(target));
            // Targets with no source in the registry, or with themselves as source, keep the
            // factors they have.
            if (source == nullptr || source == target)
                continue;
            m_zMinFactors[target->queryId()] = computeMinReductionFactor(source);
            m_zMaxFactors[target->queryId()] = computeMaxReductionFactor(source);
        }
    }

    char text[256];
    // With 3 of 12 faces below the bound this logs 25 percent; the test on count avoids a division
    // by zero.
    std::snprintf(text, sizeof text,
                  " \t Adaptivity run @ Macro Level : Percentage of faces that need to be remeshed  = %g percent \n\n ",
                  count > 0 ? 100.0 * needRefinement / count : 0.0);
    logLine(text);
    if (exclusion > 0) {
        std::snprintf(text, sizeof text,
                      " \t Exclusion Zones :There were %i Faces identified in exclusion zones \n\n ", exclusion);
        logLine(text);
    }
}

void qorSurfaceAdaptiveRemesh::loadSizeField(int /*count*/, IMeshFace** /*faces*/)
{
    std::vector<int> ids;
    std::vector<double> values;
    readHostValues(ids, values);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    for (size_t i = 0; i < ids.size(); ++i) {
        INode* node = db->findNode(ids[i]);
        if (node == nullptr || std::isnan(values[i]))
            continue;
        // Here the host's values are sizes, not factors. A non-positive size cannot be meshed to,
        // so the node takes a length derived from the existing mesh around it.
        m_zNodeValues[ids[i]] = values[i] > 0.0 ? values[i] : queryMeshEdgeElementLengthRange(node);
    }
    // When the host named only some of the nodes, the remaining corner nodes get the same
    // fallback, so that none is left without a value. Mid nodes are left out because sizes are set
    // on corner nodes only.
    if (static_cast<int>(ids.size()) != db->queryNodeCount()) {
        std::vector<INode*> all(static_cast<size_t>(db->queryNodeCount()), nullptr);
        // The list is cut to the number actually written, and a negative answer becomes an empty
        // list.
        all.resize(static_cast<size_t>(std::max(0, db->queryAllNodes(all.data()))));
        for (INode* node : all) {
            if (node == nullptr || !isCornerNode(node))
                continue;
            auto it = m_zNodeValues.find(node->queryId());
            if (it == m_zNodeValues.end() || !(it->second > 0.0))
                m_zNodeValues[node->queryId()] = queryMeshEdgeElementLengthRange(node);
        }
    }
}

int qorSurfaceAdaptiveRemesh::removeLockedFaces(int count, IMeshFace** faces)
{
    if (analysis() == nullptr)
        return count;
    const int n = analysis()->queryNumLockedFaces();
    if (n <= 0)
        return count;
    std::vector<int> ids(static_cast<size_t>(n), 0);
    analysis()->queryLockedFaces(ids.data());
    const std::set<int> locked(ids.begin(), ids.end());
    std::vector<IMeshFace*> dropped;
    // The host's locked ids are matched against queryAppId, not against the queryId that keys the
    // factor maps.
    const int kept = compactFaces(
        count, faces, [&](IMeshFace* face) { return face != nullptr && locked.count(face->queryAppId()) != 0; },
        dropped);
    dumpFaces("_Locked_Faces", dropped.data(), dropped.data() + dropped.size());
    return kept;
}

int qorSurfaceAdaptiveRemesh::skipExclusionZoneFaces(int count, IMeshFace** faces)
{
    std::vector<IMeshFace*> dropped;
    // Reads only what is already stored, so classifyFaces must have run first. A face without a
    // stored maximum reads as -DBL_MAX and is kept.
    const int kept = compactFaces(
        count, faces, [&](IMeshFace* face) { return face != nullptr && storedMaxReductionFactor(face) == -1.0; },
        dropped);
    for (IMeshFace* face : dropped) {
        const std::string text = "Face ID : " + std::to_string(face->queryLabel()) + " Skipped. Exclusion zone \n";
        logLine(text.c_str());
    }
    if (!dropped.empty()) {
        // Skipped faces never reach a mesher, so their mid nodes have to be put back here.
        CUtilMeshFace::restoreElementMidNodes(static_cast<int>(dropped.size()), dropped.data());
        dumpFaces("_ExclusionZone_Faces", dropped.data(), dropped.data() + dropped.size());
        const std::string text = "\n A total of " + std::to_string(dropped.size()) +
                                 " Faces were skipped. No refinement needed. \n";
        logLine(text.c_str());
    }
    return kept;
}

int qorSurfaceAdaptiveRemesh::doesFrozenDataPassConsistencyChecks(IMeshFace* face)
{
    try {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            // An edge that shares the nodes of another may be empty; any other edge must already
            // have nodes before the faces are remeshed.
            if (edge == nullptr || edge->isNodeSharingSlave() || edge->queryNumNodes() != 0)
                continue;
            REPORT_FATAL_ERROR("qorSurfaceAdaptiveRemesh::doesFrozenDataPassConsistencyChecks", kFrozenDataMissing,
                               face->queryAppId(), 1);
            return kFrozenDataMissing;
        }
        // Error objects pass through unchanged, while any other exception is reduced to code 1,
        // which the run treats as a failure like any non-zero code.
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 1;
    }
}

int qorSurfaceAdaptiveRemesh::chooseRemeshMethod(bool globalChoice, int count, IMeshFace** faces)
{
    char text[256];
    // The minimum size and the node limit are only logged here; neither affects the choice of
    // method.
    const double minSize = queryAnalysisMinElementSize(this);
    if (minSize > 0.0) {
        std::snprintf(text, sizeof text, " \t adaptive run with Minimum element size set to  %g  \n\n ", minSize);
        logLine(text);
    }
    const int maxNodes = queryAnalysisEntityCount(this);
    if (maxNodes > 0) {
        std::snprintf(text, sizeof text, " \t adaptive run with maximum Number of nodes set to  %d  \n\n ", maxNodes);
        logLine(text);
    }
    // The order of the tests is the priority: the host's global choice, then dependencies, then
    // matched edges, and only after those the element type and the orientation.
    if (globalChoice)
        return kMethodGlobal;
    int n = 0;
    if (hasSurfaceDependencies(this, &n)) {
        logLine("\t ##### Surface dependency exist : Switching internally from Local remesh to global remesh.\n");
        return kMethodGlobal;
    }
    bool quads = false;
    // Only remembered for now, because a matched edge found below sends even a mesh with quads to
    // the global method.
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && faces[i]->queryElementType() == 4)
            quads = true;
    const std::vector<IMeshEdge*> edges = collectEdgesOfFaces(std::vector<IMeshFace*>(faces, faces + count));
    for (IMeshEdge* edge : edges)
        if (CUtilMeshEdge::isFrozenMatchedEdge(edge)) {
            logLine("\t ##### Edge match detected : Switching internally from Local remesh to global remesh.\n");
            return kMethodGlobal;
        }
    if (quads)
        return kMethodLocal;
    // Reached only when no face has element type 4. LEM needs neighbouring faces to run in
    // opposite senses along shared edges; otherwise the local patch method takes over.
    int code = 0;
    if (qorSurfaceAdaptiveMeshing::areFacesConsistentlyOriented(this, count, faces, &code))
        return kMethodLem;
    logLine("\t ##### Faces are not consistenly oriented : Switching internally from LEM to Local Patch Remesh for "
            "tris.\n");
    return kMethodLocal;
}

// ------------------------------------------------------------ size fields

void qorSurfaceAdaptiveRemesh::buildSizeField(int count, IMeshFace** faces)
{
    // The flag is set at the start of the run and tells whether the node values are sizes or
    // factors; reading one as the other would give wrong sizes.
    if (m_bSizeField)
        sizeFieldFromLoadedValues(count, faces);
    else
        sizeFieldFromReductionFactors(count, faces);
}

void qorSurfaceAdaptiveRemesh::sizeFieldFromReductionFactors(int count, IMeshFace** faces)
{
    const double t = qorRunState::getFaceTargetSize();
    for (INode* node : facesMeshNodes(count, faces)) {
        // A node without element edges has no mean length to scale, so its sizes stay as they are.
        if (!isCornerNode(node) || node->queryNumElementEdges() <= 0)
            continue;
        double f = 1.0;
        findNodeValue(node->queryId(), f);
        // Written as a negated comparison so that NaN is caught along with zero and negative
        // factors.
        if (!(f > 0.0))
            f = 1.0;
        // The target size is the lower bound. With factor 0.5 and mean length 4 the product is
        // 1.8, which is used when the target is 1 but raised to 2 when the target is 2. Factor 1
        // still gives 0.9 of the present length.
        const double size = std::max(t, 0.9 * f * meanEdgeLengthAt(node));
        node->setSecondSize(0.0);
        node->setFirstSize(0.0);
        node->setSecondSize(size);
        node->setFirstSize(size);
    }
    // The factors are used up here. A second call in the same run would find none and scale each
    // node by 0.9 alone.
    m_zNodeValues.clear();
}

void qorSurfaceAdaptiveRemesh::sizeFieldFromLoadedValues(int count, IMeshFace** faces)
{
    const double t = qorRunState::getFaceTargetSize();
    for (INode* node : facesMeshNodes(count, faces)) {
        if (!isCornerNode(node))
            continue;
        double value = 0.0;
        findNodeValue(node->queryId(), value);
        // A corner node without a loaded value falls to the target size. The values are not
        // cleared here, so repeating the call gives the same sizes.
        const double size = std::max(t, value);
        node->setSecondSize(0.0);
        node->setFirstSize(0.0);
        node->setSecondSize(size);
        node->setFirstSize(size);
    }
}

// ------------------------------------------------------------ run

int qorSurfaceAdaptiveRemesh::run(int count, IMeshFace** faces, bool generateMidNodes)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    // Factors and values belong to one run: faces and nodes of an earlier
    // run may be gone, and their values are no longer the host's.
    m_zMinFactors.clear();
    m_zMaxFactors.clear();
    m_zNodeValues.clear();
    m_iLastMethod = 0;
    const bool globalChoice = isGlobalRemeshSelected(this);
    // Must be set before any mesher runs, since buildSizeField branches on it.
    m_bSizeField = isAnalysisResultAvailable(this);
    try {
        const double minSize = queryAnalysisMinElementSize(this);
        // Without a positive minimum the target size already in force is left alone.
        if (minSize > 0.0)
            qorRunState::setFaceTargetSize(minSize);
        const int results = queryAnalysisResultCount(this);

        // Loading works on the full list, before any face is taken out, so the logged percentages
        // cover locked faces too. The filters shrink count and reorder the caller's array in
        // place.
        if (m_bSizeField) {
            loadSizeField(count, faces);
            count = removeLockedFaces(count, faces);
            count = skipExclusionZoneFaces(count, faces);
        } else if (results > 0) {
            loadReductionFactors(count, faces);
            count = removeLockedFaces(count, faces);
            count = skipExclusionZoneFaces(count, faces);
        }
        // Nothing left to mesh counts as success.
        if (count <= 0)
            return 0;
        // All faces are checked before any is changed; the thrown code becomes the return value in
        // the handler below.
        for (int i = 0; i < count; ++i)
            if (const int code = doesFrozenDataPassConsistencyChecks(faces[i]))
                throw code;

        // Without host results the method stays LEM, even when the host selected the global
        // remesh.
        int method = kMethodLem;
        if (results >= 1) {
            // Parameters are refreshed before the choice, so the mesher starts from the updated
            // (u, v) locations.
            for (int i = 0; i < count; ++i)
                refreshNodeParameters(faces[i]);
            method = chooseRemeshMethod(globalChoice, count, faces);
        }
        m_iLastMethod = method;
        // Published before the mesher starts; it is 1 for both LEM and the local patch method and
        // 0 only for the global one.
        qorRunState::setLocalRemeshInForce(method != kMethodGlobal ? 1 : 0);

        IqorAdaptiveMesher* mesher = nullptr;
        if (method == kMethodGlobal)
            mesher = qorSurfaceAdaptiveGlobalRemesh::getInstance();
        else if (method == kMethodLem)
            mesher = qorSurfaceAdaptiveMeshing::getInstance();
        else
            mesher = qorSurfaceAdaptiveLocalRemesh::createInstance(count, faces);
        // Covers a failed allocation of any of the three meshers with a single code.
        if (mesher == nullptr)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        if (const int code = mesher->remesh(count, faces, generateMidNodes))
            throw code;

        // The reports stay inside the try block, so a failure while writing them is also turned
        // into a result.
        qorDebugWriteProgressText("Dumping Mesh Summary Report...\n");
        qorPrintSurfaceMeshReport(count, faces);
        dumpFaces("_Remeshed_Faces", faces, faces + count);
        dumpWorkspace("_adapt_2d_");
        qorPrintPerformanceSummary();
    } catch (...) {
        // The performance summary is printed on the failure path as well, before the exception is
        // sorted.
        qorPrintPerformanceSummary();
        int code = 0;
        // Integer codes thrown above or inside a mesher end here and are returned as they are.
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        try {
            // Rethrown to sort by type: an Error goes on to the caller, exhausted memory gets its
            // own code, and everything else becomes the general failure.
            throw;
        } catch (const TYX::CaeQor::Error&) {
            throw;
        } catch (const std::bad_alloc&) {
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        } catch (...) {
            return QOR_GENERAL_FAILED;
        }
    }
    return 0;
}
