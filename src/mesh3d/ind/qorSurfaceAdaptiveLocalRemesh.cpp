/*
 * Remeshes only the parts of the faces that the analysis values single out. Values select nodes,
 * nodes select the elements around them, and the ids of those elements are stored when
 * createInstance builds the object, so it has to run before remesh and before the patch queries.
 * remesh keeps the faces with a stored patch, reloads the frozen meshes of their edges, gives each
 * face a size and passes the face ids to localPatchRemesh. The running flag is up during that last
 * call and goes down on the normal and the failing way out. Failures come back as integer codes,
 * except the library's own Error, which reaches the caller.
 */
#include "qorSurfaceAdaptiveLocalRemesh.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "AElement.h"
#include "CAppWorkSpace.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "qorReportChannels.h"
#include "CUtilElementEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

// Owned by createInstance and releaseInstance: a pointer handed out earlier is dangling once
// either of them has run.
qorSurfaceAdaptiveLocalRemesh* s_pzInstance = nullptr;

// Fills two parallel arrays, so ids[i] and values[i] belong together. The first query sizes both;
// the number the second one answers is clamped to 0..n and trims both alike, so a negative answer
// leaves them empty.
void readValues(std::vector<int>& ids, std::vector<double>& values)
{
    ids.clear();
    values.clear();
    const int n = queryAnalysisResultCount(nullptr);
    if (n <= 0)
        return;
    ids.assign(static_cast<size_t>(n), 0);
    values.assign(static_cast<size_t>(n), 0.0);
    const int written = std::clamp(queryAnalysisResults(nullptr, ids.data(), values.data()), 0, n);
    ids.resize(static_cast<size_t>(written));
    values.resize(static_cast<size_t>(written));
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

// Writes the ids in the ascending order of the set and checks no bound: out needs room for
// ids.size() entries. With a null out only the count is answered, so one call can size the array
// for the next.
int copySet(const std::set<int>& ids, int* out)
{
    if (out != nullptr)
        std::copy(ids.begin(), ids.end(), out);
    return static_cast<int>(ids.size());
}

}  // namespace

qorSurfaceAdaptiveLocalRemesh* qorSurfaceAdaptiveLocalRemesh::createInstance(int count, IMeshFace** faces)
{
    // The old object goes before the new one is made, so its patches are lost even when the
    // allocation fails; queryInstance then answers null.
    releaseInstance();
    s_pzInstance = new (std::nothrow) qorSurfaceAdaptiveLocalRemesh();
    if (s_pzInstance != nullptr)
        s_pzInstance->buildLocalPatches(count, faces);
    return s_pzInstance;
}

qorSurfaceAdaptiveLocalRemesh* qorSurfaceAdaptiveLocalRemesh::queryInstance()
{
    return s_pzInstance;
}

void qorSurfaceAdaptiveLocalRemesh::releaseInstance()
{
    qorSurfaceAdaptiveLocalRemesh* pzOld = s_pzInstance;
    // Cleared before the delete, so that nothing reached from the destructor can find a
    // half-destroyed object here.
    s_pzInstance = nullptr;
    delete pzOld;
}

// Works in two passes: the values pick the refinement nodes, then each face grows its own ones
// into a patch. The sets are only added to and emplace keeps an entry already there, so the result
// describes just these faces only on a fresh object, as createInstance provides.
void qorSurfaceAdaptiveLocalRemesh::buildLocalPatches(int count, IMeshFace** faces)
{
    std::vector<int> ids;
    std::vector<double> values;
    readValues(ids, values);
    const bool sizeField = isAnalysisResultAvailable(nullptr);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    for (size_t i = 0; i < ids.size(); ++i) {
        const double v = values[i];
        // With a result available a positive value is enough; without one it must also be below 1.
        // A value of 0.6 marks its node in both cases, 1.7 only in the first, 0 or NaN in neither.
        const bool refine = sizeField ? v > 0.0 : (v > 0.0 && v < 1.0);
        if (refine && db->findNode(ids[i]) != nullptr)
            m_zRefinementNodes.insert(ids[i]);
    }
    if (faces == nullptr)
        return;
    std::vector<IElement*> elements;
    for (int f = 0; f < count; ++f) {
        IMeshFace* face = faces[f];
        if (face == nullptr)
            continue;
        face->getElementVector(elements);
        std::set<int> faceNodes;
        for (IElement* element : elements)
            if (element != nullptr)
                for (INode* node : element->queryNodeVector())
                    if (node != nullptr && m_zRefinementNodes.count(node->queryId()) != 0)
                        faceNodes.insert(node->queryId());
        // Such a face gets no entry in the maps, its patch count is 0, and remesh leaves it out.
        if (faceNodes.empty())
            continue;
        m_zRefinementNodesByFace.emplace(face->queryAppId(), faceNodes);
        // Takes the elements around the node whatever face they lie on, so a refinement node on a
        // shared edge also puts elements of the neighbour into the common set.
        for (int id : faceNodes)
            if (INode* node = db->findNode(id))
                for (IElement* element : node->queryElementVector())
                    if (element != nullptr)
                        m_zPatchElementIds.insert(element->queryId());
        // The face's share of the common set. An element of this face that touches a refinement
        // node has that node in faceNodes too, so the share does not depend on the order in which
        // the faces are visited.
        std::set<int> facePatch;
        for (IElement* element : elements)
            if (element != nullptr && m_zPatchElementIds.count(element->queryId()) != 0)
                facePatch.insert(element->queryId());
        if (!facePatch.empty())
            m_zPatchElementsByFace.emplace(face->queryAppId(), std::move(facePatch));
    }
}

int qorSurfaceAdaptiveLocalRemesh::queryNumPatchElements(int faceId)
{
    auto it = m_zPatchElementsByFace.find(faceId);
    return it != m_zPatchElementsByFace.end() ? static_cast<int>(it->second.size()) : 0;
}

int qorSurfaceAdaptiveLocalRemesh::getPatchElements(int faceId, int* elementIds)
{
    auto it = m_zPatchElementsByFace.find(faceId);
    return it != m_zPatchElementsByFace.end() ? copySet(it->second, elementIds) : 0;
}

namespace {
// Collects the nodes anew from the stored element ids, so an element deleted since is passed over.
// The set drops repeats: two three-node triangles with a common edge give 4 nodes, not 6.
std::set<int> patchNodesOf(const std::map<int, std::set<int>>& patches, int faceId)
{
    std::set<int> nodes;
    auto it = patches.find(faceId);
    if (it == patches.end())
        return nodes;
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    for (int id : it->second)
        if (IElement* element = db->findElement(id))
            for (INode* node : element->queryNodeVector())
                if (node != nullptr)
                    nodes.insert(node->queryId());
    return nodes;
}
}  // namespace

// This count and the copy in queryPatchNodes each build the set afresh; an array sized here fits
// there as long as the mesh is not changed in between.
int qorSurfaceAdaptiveLocalRemesh::queryNumPatchNodes(int faceId)
{
    return static_cast<int>(patchNodesOf(m_zPatchElementsByFace, faceId).size());
}

int qorSurfaceAdaptiveLocalRemesh::queryPatchNodes(int faceId, int* nodeIds)
{
    return copySet(patchNodesOf(m_zPatchElementsByFace, faceId), nodeIds);
}

int qorSurfaceAdaptiveLocalRemesh::queryPatchElementSize(double* absolute, double* factor)
{
    if (absolute != nullptr)
        *absolute = -1.0;
    if (factor != nullptr)
        *factor = 1.0;
    return 0;
}

int qorSurfaceAdaptiveLocalRemesh::queryPatchGrowthRate(double* rate)
{
    if (rate != nullptr)
        *rate = 0.5;
    return 0;
}

// Walks the edge's nodes in order and looks up the element edge between neighbours. For nodes A,
// B, C where only B-C has an element outside the patch, it writes B, C and answers 1. With n nodes
// the array needs room for at most 2(n - 1) ids.
int qorSurfaceAdaptiveLocalRemesh::queryLockedNodePairs(int edgeId, int* nodePairs)
{
    IMeshEdge* edge = CAppWorkSpace::hasInstance() ? CAppWorkSpace::getInstance()->findMeshEdge(edgeId) : nullptr;
    if (edge == nullptr)
        return 0;
    std::vector<INode*> nodes(static_cast<size_t>(std::max(0, edge->queryNumNodes())), nullptr);
    nodes.resize(static_cast<size_t>(std::max(0, edge->getNodes(nodes.data()))));
    int pairs = 0;
    std::vector<IElement*> users;
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
        if (nodes[k] == nullptr || nodes[k + 1] == nullptr)
            continue;
        IElementEdge* segment = getElementEdgeBetweenNodes(nodes[k], nodes[k + 1]);
        if (segment == nullptr)
            continue;
        const int n = countElementsOfElementEdge(segment);
        // A segment with fewer than two elements joins no second element, so it is not reported,
        // whether or not its element is in the patch.
        if (n < 2)
            continue;
        users.assign(static_cast<size_t>(n), nullptr);
        users.resize(static_cast<size_t>(std::max(0, queryElementsOfElementEdge(segment, users.data()))));
        // One element outside is enough, and so are two: the segment must then keep its end nodes
        // for the mesh that stays.
        bool outside = false;
        for (IElement* element : users)
            if (element != nullptr && m_zPatchElementIds.count(element->queryId()) == 0)
                outside = true;
        if (!outside)
            continue;
        if (nodePairs != nullptr) {
            nodePairs[2 * pairs] = nodes[k]->queryId();
            nodePairs[2 * pairs + 1] = nodes[k + 1]->queryId();
        }
        ++pairs;
    }
    return pairs;
}

// Example with a mean edge length L of 2 and a minimum m of 0.1: half of L gives e = 1; four patch
// nodes whose values add up to 1.2 give o = 1.2 / 4 * 2 = 0.6, which is smaller, so the face gets
// 0.6.
void qorSurfaceAdaptiveLocalRemesh::setPatchElementSizes(int count, IMeshFace** faces)
{
    std::vector<int> ids;
    std::vector<double> values;
    readValues(ids, values);
    const double m = queryAnalysisMinElementSize(nullptr);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    for (int f = 0; f < count; ++f) {
        IMeshFace* face = faces[f];
        if (face == nullptr)
            continue;
        auto it = m_zPatchElementsByFace.find(face->queryAppId());
        if (it == m_zPatchElementsByFace.end())
            continue;
        double sum = 0.0;
        int edges = 0;
        IElementEdge* own[16];
        // The edges are taken element by element, so one shared by two patch elements enters the
        // mean twice.
        for (int id : it->second)
            if (IElement* element = db->findElement(id)) {
                // The array own holds 16 edges; the node count serves as the bound on the number
                // of edges.
                if (element->queryNodeVector().size() > 16)
                    continue;
                const int n = element->queryElementEdges(own);
                for (int k = 0; k < n; ++k)
                    if (own[k] != nullptr) {
                        sum += std::sqrt(getElementEdgeLengthSquared(own[k]));
                        ++edges;
                    }
            }
        const double L = edges > 0 ? sum / edges : 0.0;
        double e = 0.5 * L;
        const std::set<int> nodes = patchNodesOf(m_zPatchElementsByFace, face->queryAppId());
        double S = 0.0;
        for (size_t i = 0; i < ids.size(); ++i)
            if (nodes.count(ids[i]) != 0 && std::isfinite(values[i]))
                S += values[i];
        const double o = nodes.empty() ? 0.0 : S / static_cast<double>(nodes.size()) * L;
        // Without positive values o is 0 and half the mean length stands.
        if (o > 0.0)
            e = std::min(e, o);
        // The minimum is applied last and wins over both estimates. When no edge was measured, L
        // is 0 and the minimum itself is used.
        face->setElementSize(std::max(m, e));
    }
}

int qorSurfaceAdaptiveLocalRemesh::remesh(int count, IMeshFace** faces, bool /*generateMidNodes*/)
{
    try {
        createLockedElementEdgeSet();
        // Both lists run parallel: the pointers serve the edge and size steps, the ids the patch
        // remesh.
        std::vector<IMeshFace*> kept;
        std::vector<int> hostIds;
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr && queryNumPatchElements(faces[i]->queryAppId()) > 0) {
                kept.push_back(faces[i]);
                hostIds.push_back(faces[i]->queryAppId());
            }
        for (IMeshEdge* edge : collectEdgesOfFaces(kept))
            edge->loadFrozenData();
        setPatchElementSizes(static_cast<int>(kept.size()), kept.data());
        qorRunState::setAdaptiveRemeshRunning(true);
        int result = 0;
        try {
            result = qorSurfaceMesherAdaptor::localPatchRemesh(static_cast<int>(hostIds.size()), hostIds.data());
        } catch (...) {
            // The flag has to go down before the exception leaves, or later code would still see a
            // running remesh; the outer handler then turns the exception into a code.
            qorRunState::setAdaptiveRemeshRunning(false);
            throw;
        }
        qorRunState::setAdaptiveRemeshRunning(false);
        if (result == 0)
            dumpWorkspace("_adaptLocal_");
        return result;
    } catch (...) {
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        // Rethrown to sort it by type: the library's Error leaves the function, running out of
        // memory and everything else become codes.
        try {
            throw;
        } catch (const TYX::CaeQor::Error&) {
            throw;
        } catch (const std::bad_alloc&) {
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        } catch (...) {
            return QOR_GENERAL_FAILED;
        }
    }
}
