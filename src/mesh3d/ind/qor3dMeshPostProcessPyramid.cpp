// Pyramid layers between quadrilateral skin faces and tetrahedra.  The
// tetrahedral mesh sees each quadrilateral as two triangles split along a
// diagonal edge; every such quadrilateral gets one pyramid back, either by
// merging the two tetrahedra at the diagonal (when they share their apex) or
// by opening the quadrilateral at a new node on the diagonal, which the
// Laplace smoothing then moves into the volume.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "AElement.h"
#include "CUtilMeshVolume.h"
#include "CaeUtils_ElemMath.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qor3dMeshPostProcess.h"
#include "qorBoundaryLayerMesher.h"
#include "qorElementOrder.h"
#include "qorEnvSwitches.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

constexpr const char* kSourceFile = "mesh3d/ind/qor3dMeshPostProcessPyramid";

// Progress-monitor timers of the pass and of its steps.
constexpr int kPassTimer = 31;
constexpr int kFlipTimer = 32;
constexpr int kMergeTimer = 33;
constexpr int kOpenTimer = 34;
constexpr int kSmoothTimer = 35;

// Neutral element types of the solids around a diagonal edge.
constexpr int kNeutralTetra = 3;
constexpr int kNeutralPyramid = 7;

// An element edge followed by its end nodes: merges and opens delete and
// re-create element edges, so a diagonal is looked up again at its turn.
struct NodePair {
    INode* first;
    INode* second;
};

NodePair endNodesOf(const IElementEdge* edge)
{
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    return {ends[0], ends[1]};
}

IElementEdge* edgeOf(const NodePair& pair)
{
    if (!pair.first || !pair.second)
        return nullptr;
    return getElementEdgeBetweenNodes(pair.first, pair.second);
}

// Starts a progress timer and stops it again when the scope ends.
class TimerScope {
public:
    TimerScope(qorProgressMonitor* monitor, int slot) : m_pzMonitor(monitor), m_iSlot(slot)
    {
        if (m_pzMonitor)
            m_pzMonitor->startTimer(m_iSlot);
    }
    ~TimerScope()
    {
        if (m_pzMonitor)
            m_pzMonitor->stopTimer(m_iSlot);
    }
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;

private:
    qorProgressMonitor* m_pzMonitor;
    int m_iSlot;
};

qorProgressMonitor* progressMonitor()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getProgressMonitor() : nullptr;
}

// The corner nodes of an element (corners first, whatever its order).
int cornersOf(const IElement* element, INode* out[8])
{
    if (element->queryOrder() == 2) {
        INode* nodes[27] = {};
        const int n = element->queryKeyNodes(nodes);
        const int count = std::min(n, 8);
        std::copy(nodes, nodes + count, out);
        return count;
    }
    const ElementNodeList& nodes = element->queryNodeVector();
    const int count = std::min(static_cast<int>(nodes.size()), 8);
    std::copy(nodes.begin(), nodes.begin() + count, out);
    return count;
}

// What surrounds one diagonal edge, gathered without changing anything:
// its distinct elements sorted by kind, its two boundary faces with their
// solid neighbours, and the pyramid base over the quadrilateral.  The lists
// keep their room from one edge to the next.
struct DiagonalShell {
    INode* d0 = nullptr;
    INode* d1 = nullptr;
    std::vector<IElement*> surface;   // elements of dimension 2
    std::vector<IElement*> tetras;
    std::vector<IElement*> pyramids;
    std::vector<IElement*> solids;    // tetrahedra and pyramids, as met
    bool otherElement = false;        // an element of any other kind
    IElementFace* boundary[2] = {nullptr, nullptr};
    INode* base[4] = {nullptr, nullptr, nullptr, nullptr};

    void clear(const NodePair& ends)
    {
        d0 = ends.first;
        d1 = ends.second;
        surface.clear();
        tetras.clear();
        pyramids.clear();
        solids.clear();
        otherElement = false;
        boundary[0] = boundary[1] = nullptr;
        std::fill(base, base + 4, nullptr);
    }
    bool isEnd(const INode* node) const { return node == d0 || node == d1; }
};

bool contains(const std::vector<IElement*>& list, const IElement* element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

// The distinct elements using the edge, in the order of its faces and of
// their elements, sorted into surface elements, tetrahedra and pyramids.
void collectEdgeElements(const IElementEdge* edge, DiagonalShell& shell)
{
    for (IElementFace* face : edge->queryElementFaceList()) {
        if (!face)
            continue;
        IElement* elements[4] = {};
        const int n = std::min(face->getElements(elements), 4);
        for (int i = 0; i < n; ++i) {
            IElement* element = elements[i];
            if (!element || contains(shell.surface, element) || contains(shell.solids, element))
                continue;
            if (element->queryDimension() == 2) {
                shell.surface.push_back(element);
            } else if (element->queryNeutralType() == kNeutralTetra) {
                shell.tetras.push_back(element);
                shell.solids.push_back(element);
            } else if (element->queryNeutralType() == kNeutralPyramid) {
                shell.pyramids.push_back(element);
                shell.solids.push_back(element);
            } else {
                shell.otherElement = true;
            }
        }
    }
}

// The three corners of a boundary face in the order in which its solid
// neighbour defines the face.  False when the face has more than two
// elements, no solid neighbour, or is not a triangle of that solid.
bool boundaryCorners(IElementFace* face, INode* corners[3])
{
    IElement* elements[4] = {};
    const int n = face->getElements(elements);
    if (n > 2)
        return false;
    IElement* solid = nullptr;
    for (int i = 0; i < n && !solid; ++i)
        if (elements[i] && elements[i]->queryDimension() == 3)
            solid = elements[i];
    if (!solid)
        return false;
    INode* nodes[8] = {};
    const int count = solid->queryElementFaceNodes(face, 0, nodes);
    // A second-order face lists corner, mid-node, corner, ...
    const int step = solid->queryOrder() == 2 ? 2 : 1;
    if (count != 3 * step)
        return false;
    for (int k = 0; k < 3; ++k)
        corners[k] = nodes[k * step];
    return corners[0] && corners[1] && corners[2];
}

// The two boundary faces of the edge and the base of the pyramid over them:
// the first face's corners turned so that its corner off the diagonal comes
// second, then the second face's corner off the diagonal.  False (nothing
// changed) when the faces or their neighbours are not as a pyramid needs.
bool findBoundaryAndBase(const IElementEdge* edge, DiagonalShell& shell)
{
    if (shell.surface.empty()) {
        int found = 0;
        for (IElementFace* face : edge->queryElementFaceList()) {
            if (!face || face->queryNumElements() != 1)
                continue;
            if (found < 2)
                shell.boundary[found] = face;
            ++found;
        }
        const int nSurfElts = found;
        ERROR_ASSERT_AT(nSurfElts == 2, kSourceFile, __LINE__);
        if (nSurfElts != 2)
            return false;
    } else {
        if (shell.surface.size() != 2)
            return false;
        for (int k = 0; k < 2; ++k) {
            IElement* triangle = shell.surface[static_cast<size_t>(k)];
            if (triangle->queryNumNodes() != 3 || triangle->queryNumElementFaces() != 1)
                return false;
            IElementFace* faces[6] = {};
            triangle->queryElementFaces(faces);
            if (!faces[0])
                return false;
            shell.boundary[k] = faces[0];
        }
    }
    INode* first[3] = {};
    INode* second[3] = {};
    if (!boundaryCorners(shell.boundary[0], first) || !boundaryCorners(shell.boundary[1], second))
        return false;
    int off = -1;
    for (int k = 0; k < 3; ++k)
        if (!shell.isEnd(first[k])) {
            off = k;
            break;
        }
    INode* far = nullptr;
    for (INode* corner : second)
        if (!shell.isEnd(corner)) {
            far = corner;
            break;
        }
    if (off < 0 || !far)
        return false;
    // Corner off the diagonal first: 3, 1, 2; second: unchanged; third: 2, 3, 1.
    for (int k = 0; k < 3; ++k)
        shell.base[k] = first[(off + 2 + k) % 3];
    shell.base[3] = far;
    // Four distinct corners (two faces over one triangle make no base).
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (shell.base[i] == shell.base[j])
                return false;
    return true;
}

// Releases an element from its faces and its owner and deletes it; its
// nodes stay (the replacements use them).
void dismantle(IElement* element)
{
    if (element->release(false) != 0)
        throw 1;
    delete element;
}

// Releases and deletes the elements made so far (after a refused creation).
void dismantleAll(IElement* const* made, int count)
{
    for (int i = 0; i < count; ++i)
        if (made[i] && made[i]->release(false) == 0)
            delete made[i];
}

// The signed volume of the pyramid (base, apex) by the pyramid formula.
double pyramidVolume(INode* const* base, INode* apex)
{
    double xyz[15];
    INode* const corners[5] = {base[0], base[1], base[2], base[3], apex};
    for (int k = 0; k < 5; ++k) {
        const std::array<double, 3> p = corners[k]->queryCoordinates();
        std::copy(p.begin(), p.end(), xyz + 3 * k);
    }
    double quality[9] = {};
    TYX::CaeUtils::ElemMath::Pyramid::ComputeQuality(xyz, quality);
    return quality[0];
}

int mergeEdge(IMeshVolume* volume, IElementEdge* edge, DiagonalShell& shell)
{
    shell.clear(endNodesOf(edge));
    if (!shell.d0 || !shell.d1 || edge->queryNumElementFaces() != 3)
        return 1;
    collectEdgeElements(edge, shell);
    // Pyramids are passed over; any other kind refuses the edge.
    if (shell.otherElement || shell.tetras.size() != 2)
        return 1;
    if (!findBoundaryAndBase(edge, shell))
        return 1;
    INode* corners[8] = {};
    const int n = cornersOf(shell.tetras[0], corners);
    INode* apex = nullptr;
    for (int k = 0; k < n && !apex; ++k)
        if (corners[k] && std::find(shell.base, shell.base + 4, corners[k]) == shell.base + 4)
            apex = corners[k];
    if (!apex)
        return 1;
    // An inverted (or unmeasurable) pyramid is no merge.
    if (!(pyramidVolume(shell.base, apex) >= 0.0))
        return 1;
    // The pyramid is made first: when it cannot be, nothing has changed.
    INode* const nodes[5] = {shell.base[0], shell.base[1], shell.base[2], shell.base[3], apex};
    IElement* pyramid = volume->createPyramid(nodes);
    if (!pyramid)
        return 1;
    for (IElement* element : shell.surface)
        dismantle(element);
    for (IElement* element : shell.tetras)
        dismantle(element);
    return 0;
}

// The checks of an open before anything changes: element kinds, boundary
// faces and the pyramids' apexes on the diagonal.  lOf receives, per
// pyramid, the position of the diagonal's other end in its base.
bool canOpenEdge(const IElementEdge* edge, DiagonalShell& shell, std::vector<int>& lOf)
{
    collectEdgeElements(edge, shell);
    if (shell.otherElement || shell.solids.empty())
        return false;
    if (!findBoundaryAndBase(edge, shell))
        return false;
    lOf.clear();
    for (IElement* pyramid : shell.pyramids) {
        INode* corners[8] = {};
        if (cornersOf(pyramid, corners) != 5)
            return false;
        INode* apex = corners[4];
        if (!shell.isEnd(apex))
            return false;
        INode* other = apex == shell.d0 ? shell.d1 : shell.d0;
        const int l = static_cast<int>(std::find(corners, corners + 4, other) - corners);
        if (l >= 4)
            return false;
        lOf.push_back(l);
    }
    return true;
}

// Replaces one solid around the edge by its pieces at x: the pieces are
// made first, then the old element goes.  A piece that cannot be made
// removes those made and keeps the old element; the failure is thrown.
void splitSolid(IMeshVolume* volume, IElement* solid, int l, const DiagonalShell& shell, INode* x)
{
    INode* corners[8] = {};
    const int n = cornersOf(solid, corners);
    IElement* made[3] = {nullptr, nullptr, nullptr};
    int count = 0;
    auto make = [&](IElement* element) {
        if (!element) {
            dismantleAll(made, count);
            throw 1;
        }
        made[count++] = element;
    };
    if (solid->queryNeutralType() == kNeutralTetra) {
        if (n != 4)
            throw 1;
        INode* first[4];
        INode* second[4];
        for (int k = 0; k < 4; ++k) {
            first[k] = corners[k] == shell.d0 ? x : corners[k];
            second[k] = corners[k] == shell.d1 ? x : corners[k];
        }
        make(volume->createTetra(first));
        make(volume->createTetra(second));
    } else {
        if (n != 5)
            throw 1;
        INode* a = corners[4];
        auto b = [&](int i) { return corners[i % 4]; };
        INode* const tetA[4] = {x, a, b(l + 2), b(l + 3)};
        INode* const tetB[4] = {a, x, b(l + 2), b(l + 1)};
        INode* const inner[5] = {corners[0], corners[1], corners[2], corners[3], x};
        make(volume->createTetra(tetA));
        make(volume->createTetra(tetB));
        make(volume->createPyramid(inner));
    }
    dismantle(solid);
}

// Opens one edge: 0 opened, 1 refused before any change.  A failure after
// the first change is thrown (the work done stays).
int openEdge(IMeshVolume* volume, IElementEdge* edge, DiagonalShell& shell, std::vector<int>& lOf,
             std::vector<INode*>& newApexes)
{
    shell.clear(endNodesOf(edge));
    if (!shell.d0 || !shell.d1 || !canOpenEdge(edge, shell, lOf))
        return 1;
    const std::array<double, 3> p = shell.d0->queryCoordinates();
    const std::array<double, 3> q = shell.d1->queryCoordinates();
    const double mid[3] = {0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2])};
    // A diagonal without a finite mid-point gets no node.
    if (!std::isfinite(mid[0]) || !std::isfinite(mid[1]) || !std::isfinite(mid[2]))
        return 1;
    INode* x = volume->createNode(mid[0], mid[1], mid[2]);
    if (!x)
        return 1;
    newApexes.push_back(x);
    for (IElement* element : shell.surface)
        dismantle(element);
    size_t nextPyramid = 0;
    for (IElement* solid : shell.solids) {
        const bool isPyramid = solid->queryNeutralType() == kNeutralPyramid;
        const int l = isPyramid ? lOf[nextPyramid++] : 0;
        splitSolid(volume, solid, l, shell, x);
    }
    INode* const nodes[5] = {shell.base[0], shell.base[1], shell.base[2], shell.base[3], x};
    IElement* p3dElement = volume->createPyramid(nodes);
    ERROR_ASSERT_AT(nullptr != p3dElement, kSourceFile, __LINE__);
    if (!p3dElement)
        throw 1;
    return 0;
}

// Step 3 of the pass: the volume's elements with a corner pair on a
// diagonal edge get their element faces.  Every pair of corners is asked,
// not only those of the first four: a pyramid whose lateral edge is the
// diagonal must be seen by the open too.
void giveDiagonalElementsFaces(IMeshVolume* volume, const ElementEdgeIdSet& diagonals)
{
    if (diagonals.empty())
        return;
    std::vector<IElement*> qualifying;
    const MeshElementList* elements = volume->getElementList();
    if (!elements)
        return;
    for (IElement* element : *elements) {
        if (!element || element->queryNumElementFaces() > 0)
            continue;
        INode* corners[8] = {};
        const int n = cornersOf(element, corners);
        bool onDiagonal = false;
        for (int i = 0; i < n && !onDiagonal; ++i)
            for (int j = i + 1; j < n && !onDiagonal; ++j) {
                IElementEdge* edge = getElementEdgeBetweenNodes(corners[i], corners[j]);
                onDiagonal = edge && diagonals.count(edge) != 0;
            }
        if (onDiagonal)
            qualifying.push_back(element);
    }
    if (!qualifying.empty())
        qorElementOrder::CreateSolidElementsBRep(qualifying);
}

void writeSummary(int diagonals, int merged, int opened, int elements)
{
    char line[200];
    qorLogWrite(1, "==================================================\n");
    qorLogWrite(1, "\t qor3dMeshPostProcess::pyramidLayersInsertion \n");
    qorLogWrite(1, "==================================================\n");
    std::snprintf(line, sizeof line, "# diagonal edges = %d \t # processed with merged tets into pyramids = %d \n",
                  diagonals, merged);
    qorLogWrite(1, line);
    std::snprintf(line, sizeof line, "# diagonal edges = %d \t # processed with pyramid open  = %d \n", diagonals,
                  opened);
    qorLogWrite(1, line);
    std::snprintf(line, sizeof line, "# elements = %d \t # pyramids created = %d \n", elements, merged + opened);
    qorLogWrite(1, line);
}

}  // namespace

namespace qor3dMeshPostProcess {

int pyramidLayersInsertion(IMeshVolume* volume, ElementEdgeIdSet& diagonalEdges)
{
    qorProgressMonitor* monitor = progressMonitor();
    TimerScope passTimer(monitor, kPassTimer);
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    const bool facesOnEntry = options && options->isElementFaceSwitchOn();
    // The set handed in is consumed.
    ElementEdgeIdSet handedIn;
    handedIn.swap(diagonalEdges);
    int numDiagonals = 0;
    int numMerged = 0;
    int numOpened = 0;
    int result = 0;
    try {
        if (!volume || !options)
            throw 1;
        ElementEdgeIdSet diagonals;
        if (options->isQuadDominantSkinOn())
            collectFrozenQuadDiagonalEdges(volume, diagonals);
        else
            diagonals.swap(handedIn);
        diagonals.erase(nullptr);
        if (qorBoundaryLayerMesher::hasInstance()) {
            qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
            if (layers && layers->queryTransitionPyramids())
                layers->GetAdditionalPyramidEdges(volume, diagonals);
        }
        diagonals.erase(nullptr);
        numDiagonals = static_cast<int>(diagonals.size());

        giveDiagonalElementsFaces(volume, diagonals);
        options->setElementFaceSwitchOn();
        if (!diagonals.empty()) {
            TimerScope timer(monitor, kFlipTimer);
            transformDiagonalEdges(volume, diagonals);
        }
        std::vector<NodePair> pairs;
        pairs.reserve(diagonals.size());
        for (IElementEdge* edge : diagonals)
            if (edge)
                pairs.push_back(endNodesOf(edge));

        std::vector<NodePair> remaining;
        {
            TimerScope timer(monitor, kMergeTimer);
            for (const NodePair& pair : pairs) {
                IElementEdge* edge = edgeOf(pair);
                if (edge && mergeTetsIntoPyramid(volume, edge) == 0)
                    ++numMerged;
                else
                    remaining.push_back(pair);
            }
        }

        std::vector<INode*> newApexes;
        bool openFailed = false;
        {
            TimerScope timer(monitor, kOpenTimer);
            std::vector<IElementEdge*> edges;
            edges.reserve(remaining.size());
            for (const NodePair& pair : remaining)
                edges.push_back(edgeOf(pair));
            numOpened = openPyramids(volume, edges, newApexes, openFailed);
        }
        if (openFailed)
            result = 1;

        // The apexes of the opened quadrilaterals (also those made before
        // a failed open) move into the volume.
        if (!newApexes.empty()) {
            TimerScope timer(monitor, kSmoothTimer);
            if (!facesOnEntry)
                options->setElementFaceSwitchOff();
            if (CUtilMeshVolume::smoothNodesLaplace(volume, newApexes, true) != 0)
                result = 1;
        }
    } catch (...) {
        // The not-built error and the abort go on; any other failure ends
        // the pass with 1.  Either way the summary is written and the
        // switch restored.
        bool passOn = false;
        try {
            qorRethrowIfNotBuiltOrAborted();
        } catch (...) {
            passOn = true;
        }
        writeSummary(numDiagonals, numMerged, numOpened, volume ? volume->queryNumElements() : 0);
        if (options && !facesOnEntry)
            options->setElementFaceSwitchOff();
        if (passOn)
            throw;
        return 1;
    }
    writeSummary(numDiagonals, numMerged, numOpened, volume->queryNumElements());
    if (!facesOnEntry)
        options->setElementFaceSwitchOff();
    return result;
}

int mergeTetsIntoPyramid(IMeshVolume* volume, IElementEdge* edge)
{
    if (!volume || !edge)
        return 1;
    DiagonalShell shell;
    return mergeEdge(volume, edge, shell);
}

int openPyramids(IMeshVolume* volume, const std::vector<IElementEdge*>& remaining, std::vector<INode*>& newApexes,
                 bool& failed)
{
    failed = false;
    if (remaining.empty())
        return 0;
    if (!volume) {
        failed = true;
        return 0;
    }
    // The edges by their end nodes, looked up again at their turn (an open
    // re-creates the element edges of the elements it splits).
    std::vector<NodePair> pairs;
    pairs.reserve(remaining.size());
    for (IElementEdge* edge : remaining)
        pairs.push_back(edge ? endNodesOf(edge) : NodePair{nullptr, nullptr});
    DiagonalShell shell;
    std::vector<int> lOf;
    int opened = 0;
    for (const NodePair& pair : pairs) {
        IElementEdge* edge = edgeOf(pair);
        int code = 1;
        try {
            code = edge ? openEdge(volume, edge, shell, lOf, newApexes) : 1;
        } catch (...) {
            qorRethrowIfNotBuiltOrAborted();
            code = 1;
        }
        if (code != 0) {
            failed = true;
            break;
        }
        ++opened;
    }
    return opened;
}

bool isPyramidSmoothEnabled() { return qorEnvPyramidSmooth() > 0; }

}  // namespace qor3dMeshPostProcess
