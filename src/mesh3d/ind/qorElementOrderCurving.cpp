// Curved second-order meshes over the mesh optimiser.
//
// The second-order mesh of a face (in its (u, v) plane) or of a volume (in
// 3-D) is handed to the optimiser as a linear-elastic body.  In the global
// operations the mesh goes in straight-sided (every mid-node at the middle
// of its corners) and the boundary mid-nodes carry their curved offsets as
// prescribed displacements, the other boundary nodes are held; the free
// nodes then follow the boundary.  In the patch operations the nodes go in
// where they are, hard points and dropped mid-nodes are held.  Nothing moves
// before its run succeeded, and every object of a run is deleted on every
// path.
#include "qorElementOrder.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ZirIRUdarud.h"
#include "qorDebugWrappers.h"
#include "qorElementTypes.h"
#include "qorNodeLocation.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace ZR = TYX::ZirIRUdarud;

// ---------------------------------------------------------------- tables

int toSolverCellType(int elementType, int order)
{
    // Any order other than 1 gets the second-order code. The triangle and the tetra have one code
    // for both orders, so for them the node count passed along with the cell tells the two apart.
    const bool linear = order == 1;
    switch (elementType) {
    case QOR_POINT:
        return 0;
    case QOR_BEAM:
        return 1;
    case QOR_TRIA:
        return 2;
    case QOR_QUAD:
        return linear ? 3 : 9;
    case QOR_TETRA:
        return 5;
    case QOR_PYRAMID:
        return linear ? 6 : 10;
    case QOR_PENTA:
        return linear ? 7 : 11;
    case QOR_HEXA:
        return linear ? 8 : 12;
    default:
        return 13;
    }
}

int toSolverNodeOrder(int elementType, int numNodes, int* order)
{
    // Entry k is the place in the element's own node list of the node the solver wants at position
    // k. In the triangle the element's list runs round the edge, corner, mid-node, corner, so the
    // solver's corners 0, 1, 2 come from places 0, 2, 4. Solver position 4 comes from place 5,
    // which lies between places 4 and 0, that is between solver corners 2 and 0.
    static const int tria6[] = {0, 2, 4, 1, 5, 3};
    static const int quad8[] = {0, 2, 4, 6, 1, 7, 3, 5};
    static const int tetra10[] = {0, 2, 4, 9, 1, 5, 3, 6, 7, 8};
    static const int pyramid13[] = {0, 2, 4, 6, 12, 1, 7, 3, 5, 8, 9, 10, 11};
    static const int penta15[] = {0, 2, 4, 9, 11, 13, 1, 5, 3, 6, 7, 8, 10, 14, 12};
    static const int hexa20[] = {0, 2, 4, 6, 12, 14, 16, 18, 1, 7, 3, 5, 8, 9, 10, 11, 13, 19, 15, 17};
    const int* table = nullptr;
    if (numNodes == 6 && elementType == QOR_TRIA)
        table = tria6;
    else if (numNodes == 8 && elementType == QOR_QUAD)
        table = quad8;
    else if (numNodes == 10 && elementType == QOR_TETRA)
        table = tetra10;
    else if (numNodes == 13 && elementType == QOR_PYRAMID)
        table = pyramid13;
    else if (numNodes == 15 && elementType == QOR_PENTA)
        table = penta15;
    else if (numNodes == 20 && elementType == QOR_HEXA)
        table = hexa20;
    // Without a table for this pair of type and count the order is the identity, which is what a
    // corners-only list gets. The caller's array must have room for numNodes entries.
    for (int k = 0; k < numNodes; ++k)
        order[k] = table != nullptr ? table[k] : k;
    return numNodes;
}

std::map<int, std::pair<int, int>> buildSolverMidNodeTable(int elementType)
{
    // Positions and corners here are solver positions, after the reordering by toSolverNodeOrder,
    // not places in the element's own list. The two sets of tables must be changed together: tria6
    // puts list place 5 at position 4, and the row {4, 0, 2} names the corners on either side of
    // it.
    struct Row {
        int position;
        int a;
        int b;
    };
    static const Row tria[] = {{3, 0, 1}, {4, 0, 2}, {5, 1, 2}};
    static const Row quad[] = {{4, 0, 1}, {5, 0, 3}, {6, 1, 2}, {7, 2, 3}};
    static const Row tetra[] = {{4, 0, 1}, {5, 0, 2}, {6, 1, 2}, {7, 0, 3}, {8, 1, 3}, {9, 2, 3}};
    static const Row pyramid[] = {{5, 0, 1},  {6, 0, 3},  {7, 1, 2},  {8, 2, 3},
                                  {9, 0, 4},  {10, 1, 4}, {11, 2, 4}, {12, 3, 4}};
    static const Row penta[] = {{6, 0, 1},  {7, 0, 2},  {8, 1, 2},  {9, 0, 3},  {10, 1, 4},
                                {11, 2, 5}, {12, 3, 4}, {13, 3, 5}, {14, 4, 5}};
    static const Row hexa[] = {{8, 0, 1},  {9, 0, 3},  {10, 1, 2}, {11, 2, 3}, {12, 0, 4}, {13, 1, 5},
                               {14, 2, 6}, {15, 3, 7}, {16, 4, 5}, {17, 4, 7}, {18, 5, 6}, {19, 6, 7}};
    const Row* rows = nullptr;
    size_t count = 0;
    switch (elementType) {
    case QOR_TRIA:
        rows = tria, count = std::size(tria);
        break;
    case QOR_QUAD:
        rows = quad, count = std::size(quad);
        break;
    case QOR_TETRA:
        rows = tetra, count = std::size(tetra);
        break;
    case QOR_PYRAMID:
        rows = pyramid, count = std::size(pyramid);
        break;
    case QOR_PENTA:
        rows = penta, count = std::size(penta);
        break;
    case QOR_HEXA:
        rows = hexa, count = std::size(hexa);
        break;
    default:
        break;
    }
    // A type without mid-nodes in these tables leaves count at 0 and gives an empty map, so a
    // lookup in it finds nothing.
    std::map<int, std::pair<int, int>> table;
    for (size_t i = 0; i < count; ++i)
        table.emplace(rows[i].position, std::make_pair(rows[i].a, rows[i].b));
    return table;
}

bool isFixedCurvingNode(const INode* node)
{
    // A missing node counts as fixed. A node is free only when the geometry that owns it has
    // dimension 2 and it is not a hard point, so nodes owned by edges or vertices keep their
    // place.
    if (node == nullptr)
        return true;
    const IMeshGeometry* owner = node->queryGeometry();
    return owner == nullptr || owner->queryDimension() != 2 || node->isHardPoint();
}

namespace {

// ---------------------------------------------------------------- helpers

constexpr int kMaxElementNodes = 20;

bool isSurfaceType(int type) { return type == QOR_TRIA || type == QOR_QUAD; }
bool isSolidType(int type) { return type == QOR_TETRA || type == QOR_PYRAMID || type == QOR_PENTA || type == QOR_HEXA; }

// One element as the optimiser sees it: its nodes in solver order and the
// number of corners.  Only elements of the taken types whose order is not 1
// and whose node count is the first- or second-order count of their type
// are taken (any other node list cannot be handed over consistently).
struct CurvingElement {
    int type = QOR_UNKNOWN;
    int order = 1;
    int numNodes = 0;
    int numCorners = 0;
    // Sized for the largest list taken, the 20 nodes of a second-order hexa. Entries from numNodes
    // on may still hold pointers of an element taken earlier.
    INode* nodes[kMaxElementNodes] = {};

    // One object is reused for a whole loop, and a refused element may already have overwritten
    // some of the fields. Callers therefore read the fields only after a true result.
    bool take(IElement* element, bool surface)
    {
        if (element == nullptr)
            return false;
        type = element->queryShape();
        order = element->queryOrder();
        if (order == 1 || !(surface ? isSurfaceType(type) : isSolidType(type)))
            return false;
        numCorners = queryElementNodeCount(type, 1);
        const int n = element->queryNumNodes();
        // The count is checked before the nodes are fetched into the fixed array below, and the
        // fetch must then report the same number again.
        if (n != numCorners && n != queryElementNodeCount(type, 2))
            return false;
        INode* list[kMaxElementNodes] = {};
        if (element->queryNodes(list) != n)
            return false;
        int positions[kMaxElementNodes];
        numNodes = toSolverNodeOrder(type, n, positions);
        for (int k = 0; k < numNodes; ++k) {
            // From here on position k means the solver's position: the corners fill 0 to
            // numCorners - 1 and the mid-nodes follow. The loops over corners and mid-nodes and
            // the lookup in midNodeCorners depend on this.
            nodes[k] = list[positions[k]];
            if (nodes[k] == nullptr)
                return false;
        }
        return true;
    }
};

// The corner positions of each mid-node position, per element type, built
// once.
const std::pair<int, int>* midNodeCorners(int type, int position)
{
    // The tables live as long as the program, so the pointer returned into one of them stays valid
    // for the caller.
    static const std::map<int, std::pair<int, int>> tables[] = {
        buildSolverMidNodeTable(QOR_TRIA),    buildSolverMidNodeTable(QOR_QUAD),
        buildSolverMidNodeTable(QOR_TETRA),   buildSolverMidNodeTable(QOR_PYRAMID),
        buildSolverMidNodeTable(QOR_PENTA),   buildSolverMidNodeTable(QOR_HEXA)};
    if (type < QOR_TRIA || type > QOR_HEXA)
        return nullptr;
    // The subtraction needs the type codes from QOR_TRIA to QOR_HEXA to be consecutive and in the
    // same order as the six tables above.
    const auto& table = tables[type - QOR_TRIA];
    const auto it = table.find(position);
    return it == table.end() ? nullptr : &it->second;
}

// A prescribed displacement is significant when it is not lost in single
// precision against the position it is added to.
bool isSignificantDisplacement(const double* position, const double* displacement, int dimension)
{
    // This is 2 to the power of -23, the spacing of single precision at 1. At position 100 a
    // displacement of 0.00001 gives a ratio of 1e-7 and does not count, while 0.00002 gives 2e-7
    // and does. Components within 1e-10 of zero are skipped, which keeps the division away from a
    // zero position.
    constexpr double kRelative = 1.1920928955078125e-7;
    for (int i = 0; i < dimension; ++i)
        if (std::abs(position[i]) > 1e-10 && std::abs(displacement[i] / position[i]) > kRelative)
            return true;
    return false;
}

// The objects of one optimisation run.  Nodes, elements and Dirichlet nodes
// are copied by the mesh and the condition set, so each is deleted as soon
// as it is added; the mesh, the conditions and the solver go with the run.
class SolverRun {
public:
    explicit SolverRun(int dimension) : m_iDimension(dimension)
    {
        m_pMesh = ZR::ZirIRUdarudFactory::CreateMesh();
        m_pConditions = ZR::ZirIRUdarudFactory::CreateDirichletBC();
        // The destructor does not run for an object whose constructor throws, so whichever of the
        // two was created is released here by hand.
        if (m_pMesh == nullptr || m_pConditions == nullptr) {
            release();
            throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        }
    }
    ~SolverRun() { release(); }
    SolverRun(const SolverRun&) = delete;
    SolverRun& operator=(const SolverRun&) = delete;

    void reserve(int elements, int nodes)
    {
        m_pMesh->reserveElements(elements);
        m_pMesh->reserveNodes(nodes);
    }

    // The node's index in this run, or -1.
    int indexOf(const INode* node) const
    {
        // Nodes are told apart by their id, so ids must be unique among the nodes of one run.
        const auto it = m_zIndex.find(node->queryId());
        return it == m_zIndex.end() ? -1 : it->second;
    }

    // The caller must first make sure with indexOf that the node is not in the run yet. A second
    // call for the same id would leave the index map as it is but still append a position, and the
    // positions of later nodes would no longer match their indices.
    int addNode(const INode* node, const double* point)
    {
        const int index = static_cast<int>(m_zIndex.size());
        ZR::IMeshNode* created = ZR::ZirIRUdarudFactory::CreateMeshNode(m_iDimension, point, index, false);
        if (created == nullptr)
            throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        // The mesh keeps its own copy, so the created node is deleted both when adding it throws
        // and when it succeeds.
        try {
            m_pMesh->addNode(created);
        } catch (...) {
            ZR::ZirIRUdarudFactory::DeleteMeshNode(created);
            throw;
        }
        ZR::ZirIRUdarudFactory::DeleteMeshNode(created);
        // The bookkeeping follows only after the mesh has accepted the node. Indices run 0, 1, 2
        // and so on, and the same index addresses the mesh node, its stored position and its part
        // of the solution.
        m_zIndex.emplace(node->queryId(), index);
        m_zPositions.insert(m_zPositions.end(), point, point + m_iDimension);
        return index;
    }

    // The position a node of this run was handed over at.
    const double* positionOf(int index) const
    {
        // Positions lie one after another, so in two dimensions node 3 starts at entry 6. The
        // pointer holds only until the next addNode, which may move the vector's storage.
        return m_zPositions.data() + static_cast<size_t>(index) * static_cast<size_t>(m_iDimension);
    }

    // The straight mid-point of two nodes of this run (false when one is
    // not in it).
    bool midPointOf(const INode* a, const INode* b, double* out) const
    {
        const int ia = indexOf(a);
        const int ib = indexOf(b);
        if (ia < 0 || ib < 0)
            return false;
        // The middle is taken from the positions handed to the solver, not from the nodes
        // themselves. Both corners must therefore have been added before a mid-node asks for it.
        for (int i = 0; i < m_iDimension; ++i)
            out[i] = 0.5 * (positionOf(ia)[i] + positionOf(ib)[i]);
        return true;
    }

    // The displacement is relative to the position the node was added at. A zero displacement pins
    // the node there, and any other drives it to that position plus the displacement.
    void hold(int index, const double* displacement)
    {
        ZR::IDirichletNode* created = ZR::ZirIRUdarudFactory::CreateDirichletNode(index, m_iDimension, displacement);
        if (created == nullptr)
            throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        try {
            m_pConditions->addNode(created);
        } catch (...) {
            ZR::ZirIRUdarudFactory::DeleteDirichletNode(created);
            throw;
        }
        ZR::ZirIRUdarudFactory::DeleteDirichletNode(created);
    }

    void holdInPlace(int index)
    {
        // Three zeros serve runs in the plane as well as in space.
        const double zero[3] = {0.0, 0.0, 0.0};
        hold(index, zero);
    }

    // Every node of the element must already be in the run, since a missing one would go to the
    // solver as index -1. The callers add the corners and mid-nodes first and the element last.
    void addElement(const CurvingElement& element, int elementIndex)
    {
        int indices[kMaxElementNodes];
        for (int k = 0; k < element.numNodes; ++k)
            indices[k] = indexOf(element.nodes[k]);
        ZR::IMeshElement* created = ZR::ZirIRUdarudFactory::CreateMeshElement(
            toSolverCellType(element.type, element.order), element.numNodes, indices, elementIndex, 1);
        if (created == nullptr)
            throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        try {
            m_pMesh->addElement(created);
        } catch (...) {
            ZR::ZirIRUdarudFactory::DeleteMeshElement(created);
            throw;
        }
        ZR::ZirIRUdarudFactory::DeleteMeshElement(created);
        ++m_iNumElements;
    }

    int numElements() const { return m_iNumElements; }
    bool isSound() const { return m_pMesh->queryState() != 1; }

    // Binds the conditions: true when some but not all nodes are held.
    bool bindPartlyHeld()
    {
        // With no node held the elastic body could drift as a whole, and with all of them held
        // there is nothing left to solve. The mesh is bound before the held nodes are counted.
        m_pConditions->bindMesh(m_pMesh);
        const int held = m_pConditions->queryNumNodes();
        return held != 0 && held != m_pMesh->queryNumNodes();
    }
    void bind() { m_pConditions->bindMesh(m_pMesh); }

    // Runs the optimiser; on success m_zSolution holds the displacements.
    bool solve(int strategy, double poissonRatio)
    {
        // Meant to be called once per run, because a second call would overwrite the pointer to
        // the first solver without deleting it.
        m_pSolver = ZR::ZirIRUdarudFactory::CreateSolver();
        if (m_pSolver == nullptr)
            throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        if (!m_pSolver->RunMeshOptimiser(m_pMesh, m_pConditions, parameters(strategy, poissonRatio), nullptr,
                                         nullptr))
            return false;
        // The solution has one block of m_iDimension values per mesh node, in index order. A
        // negative count is raised to 0 before the conversion, which would otherwise turn it into
        // a huge size.
        const int count = m_pMesh->queryNumNodes();
        m_zSolution.assign(static_cast<size_t>(std::max(count, 0)) * static_cast<size_t>(m_iDimension), 0.0);
        m_pSolver->getSolution(m_zSolution.data());
        return true;
    }

    // The displacement of a node of this run (null for one not in it).
    const double* displacementOf(const INode* node) const
    {
        const int index = indexOf(node);
        // For a node outside the run the index is -1 and this product wraps to a huge number, so
        // the test below looks at the index first. After a failed or missing solve the solution is
        // empty and the size test returns null.
        const size_t at = static_cast<size_t>(index) * static_cast<size_t>(m_iDimension);
        if (index < 0 || at + static_cast<size_t>(m_iDimension) > m_zSolution.size())
            return nullptr;
        return m_zSolution.data() + at;
    }

private:
    static ZR::SolverParameters parameters(int strategy, double nu)
    {
        // For Poisson's ratio nu this is the first Lamé constant divided by the shear modulus. It
        // is 4 for 0.4, 9 for 0.45 and 49 for 0.49, so the body resists a change of volume more
        // and more as nu nears 0.5. At 0.5 the divisor is zero, so nu must stay below it.
        const double ratio = 2.0 * nu / (1.0 - 2.0 * nu);
        const ZR::ModelConstants constants(1.0, 1.0, 1.0, ratio, 1.0, 1.0, 0.0001, 1.0, 1.0, 1.0, true, 1000000000);
        const ZR::LineSearchParameters lineSearch(0, 50, 0.5, 1e-05, 0.0001, 0.95);
        const ZR::ArcLengthParameters arcLength(0.1, 1.0, 5);
        const ZR::ContactParameters contact(0, 0, -1.0, -1.0);
        const ZR::SequencedMinimisationParameters sequenced(500, 0.9, 1.0, 1e-10, true, 0.0001, false);
        const ZR::OutputSettings_t output(false, false, false, false, 1, 1, nullptr, nullptr, nullptr);
        // The strategy is only tested against zero: zero passes 0 to the solver and any other
        // value passes 2.
        return ZR::SolverParameters(1, strategy != 0 ? 2 : 0, 0, constants, 0, 0, 0, 1, 0, 25, 1e-15, 1e-05, 1e-05,
                                    0.001, 1e-06, 1e-05, false, lineSearch, arcLength, true, false, 0.5, 4, false, 0,
                                    false, true, true, 1, 0, 0, sequenced, false, true, false, contact, output);
    }

    void release()
    {
        // The solver goes first, then the conditions, which may be bound to the mesh, and the mesh
        // last. The pointers are cleared so that none is left pointing to a deleted object. A run
        // that never reached solve still has a null solver here.
        ZR::ZirIRUdarudFactory::DeleteSolver(m_pSolver);
        ZR::ZirIRUdarudFactory::DeleteDirichletBC(m_pConditions);
        ZR::ZirIRUdarudFactory::DeleteMesh(m_pMesh);
        m_pSolver = nullptr;
        m_pConditions = nullptr;
        m_pMesh = nullptr;
    }

    int m_iDimension;
    int m_iNumElements = 0;
    ZR::IMesh* m_pMesh = nullptr;
    ZR::IDirichletBC* m_pConditions = nullptr;
    ZR::IFESolve* m_pSolver = nullptr;
    // Maps the node id to the node's index in this run. Its size is also the next free index, so
    // entries must not be removed while a run is being filled.
    std::unordered_map<int, int> m_zIndex;
    std::vector<double> m_zPositions;
    // Stays empty until solve succeeds.
    std::vector<double> m_zSolution;
};

// Used by both surface operations and by the whole-volume one. The volume patches choose their own
// value by strategy.
constexpr double kDefaultPoissonRatio = 0.45;

using NodeIds = std::unordered_set<int>;

// The result is null when the face object is not also an IMeshGeometry.
IMeshGeometry* faceGeometry(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }

// The face is one the surface operations leave alone.
bool isFaceLeftAlone(IMeshFace* face, const std::unordered_set<int32_t>& curvedFaces)
{
    // The label test means that a face is curved at most once for a given set, since both surface
    // operations add the label when they finish.
    return face->isFrozen() || CUtilMeshFace::hasFrozenEdge(face) || curvedFaces.count(face->queryLabel()) != 0;
}

// The node's (u, v) on the face.
bool locate(INode* node, IMeshFace* face, double* uv) { return get2dLocation(node, face, uv); }

// Moves the free nodes of the taken elements of a face by their
// displacements in (u, v) and records them for projection.  False when a
// node has no (u, v) (message written; (u, v) already stored stay).
template <class Elements>
bool moveFaceNodes(const Elements& elements, IMeshFace* face, const SolverRun& run, const NodeIds& excluded,
                   CUtilMeshFace::ProjectionNodeSet& moved, const char* missingFormat, int label)
{
    IMeshGeometry* geometry = faceGeometry(face);
    NodeIds visited;
    CurvingElement taken;
    for (IElement* element : elements) {
        if (!taken.take(element, true))
            continue;
        for (int k = 0; k < taken.numNodes; ++k) {
            INode* node = taken.nodes[k];
            // Neighbouring elements share nodes. Without the visited set a shared node would get
            // its displacement once for each element, because the (u, v) read the second time
            // would already contain the first shift.
            if (!visited.insert(node->queryId()).second || excluded.count(node->queryId()) != 0)
                continue;
            const double* d = run.displacementOf(node);
            // Fixed nodes are passed over even when the solver returned a displacement for them.
            // In the global run that displacement is the prescribed offset from the straight
            // middle, and the node itself already lies at its curved place.
            if (d == nullptr || isFixedCurvingNode(node))
                continue;
            double uv[2];
            if (!locate(node, face, uv)) {
                qorLogPrintf(missingFormat, node->queryId(), label);
                return false;
            }
            uv[0] += d[0];
            uv[1] += d[1];
            // Only the parameters change at this point. The node goes into the moved set so that
            // the caller can bring the points in space up to date with one projection.
            node->setParametricLocation(geometry, uv);
            moved.insert(node);
        }
    }
    return true;
}

bool isOwnedBy(const INode* node, const IMeshGeometry* volume)
{
    // A null volume owns nothing. If the volume could not be cast to IMeshGeometry, its nodes are
    // treated as boundary and none of them is moved.
    return volume != nullptr && node->queryGeometry() == volume;
}

// Moves the nodes owned by the volume among the taken elements by their
// displacements.
template <class Elements>
void moveVolumeNodes(const Elements& elements, const IMeshGeometry* volume, const SolverRun& run,
                     const NodeIds& excluded)
{
    NodeIds visited;
    CurvingElement taken;
    for (IElement* element : elements) {
        if (!taken.take(element, false))
            continue;
        for (int k = 0; k < taken.numNodes; ++k) {
            INode* node = taken.nodes[k];
            // As on a face, a node shared by several elements must be shifted once only, since the
            // shift is added to its current coordinates.
            if (!visited.insert(node->queryId()).second || excluded.count(node->queryId()) != 0)
                continue;
            const double* d = run.displacementOf(node);
            if (d == nullptr || !isOwnedBy(node, volume))
                continue;
            const auto p = node->queryCoordinates();
            node->setCoordinates(p[0] + d[0], p[1] + d[1], p[2] + d[2]);
        }
    }
}

// Memory exhaustion inside the standard containers becomes the library's
// code 28; the library's own errors pass on as they are.
template <class Body>
void runGuarded(Body&& body)
{
    // A SolverRun inside the body is destroyed while the exception unwinds, so its solver objects
    // are gone before the error reaches the caller.
    try {
        body();
    } catch (const std::bad_alloc&) {
        throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace

// ---------------------------------------------------------------- surface, whole face

void CurveSurfaceMeshGlobal(std::unordered_set<int32_t>& curvedFaces, IMeshFace* face,
                            std::vector<IElement*>& elements, int strategy)
{
    if (face == nullptr || isFaceLeftAlone(face, curvedFaces) || face->queryNumNodes() == 0)
        return;
    runGuarded([&] {
        const int label = face->queryLabel();
        std::vector<IElement*> all;
        if (elements.empty())
            face->getElementVector(all);
        // An empty list from the caller stands for all elements of the face.
        const std::vector<IElement*>& list = elements.empty() ? all : elements;

        // A face cut open along a parametric seam is curved as one patch
        // without the elements along the seam.
        if (face->hasSeamCut()) {
            const std::vector<IElement*> seam = CUtilMeshFace::collectSeamElementData(face);
            const std::unordered_set<IElement*> onSeam(seam.begin(), seam.end());
            std::vector<ElementIdSet> patches(1);
            for (IElement* element : list)
                if (element != nullptr && onSeam.count(element) == 0)
                    patches.front().insert(element);
            // The seam elements have just been left out, so the last argument tells the patch
            // operation not to collect them again. That call also does the projection and adds the
            // label, hence the plain return after it.
            CurveSurfaceMeshLocalPatch(curvedFaces, face, patches, strategy, true);
            return;
        }

        SolverRun run(2);
        run.reserve(static_cast<int>(list.size()), face->queryNumNodes());
        NodeIds excluded;
        bool needed = false;
        CurvingElement taken;
        for (size_t position = 0; position < list.size(); ++position) {
            if (!taken.take(list[position], true))
                continue;
            // Corners come before the mid-nodes because the straight middle of an edge is worked
            // out from corners already in the run.
            for (int k = 0; k < taken.numCorners; ++k) {
                INode* node = taken.nodes[k];
                if (run.indexOf(node) >= 0)
                    continue;
                double uv[2];
                if (!locate(node, face, uv)) {
                    qorLogPrintf("FAILED: CurveSurfaceMeshGlobal -  node %d (u,v) not found  Face ID : %d\n",
                                 node->queryId(), label);
                    return;
                }
                const int index = run.addNode(node, uv);
                // A fixed corner is pinned where it is, while a free one is left for the solver to
                // shift.
                if (isFixedCurvingNode(node))
                    run.holdInPlace(index);
            }
            for (int k = taken.numCorners; k < taken.numNodes; ++k) {
                INode* node = taken.nodes[k];
                double own[2];
                // The node's own (u, v) is asked for before the test for a node already in the
                // run. A mid-node without one thus ends the operation, even if it is free and the
                // value would not be used.
                if (!locate(node, face, own)) {
                    qorLogPrintf("FAILED: CurveSurfaceMeshGlobal - input key node %d (u,v) not found - Face ID : %d\n",
                                 node->queryId(), label);
                    return;
                }
                if (run.indexOf(node) >= 0)
                    continue;
                const std::pair<int, int>* ends = midNodeCorners(taken.type, k);
                double straight[2];
                if (ends == nullptr || !run.midPointOf(taken.nodes[ends->first], taken.nodes[ends->second], straight))
                    return;
                const int index = run.addNode(node, straight);
                // A dropped mid-node stands for an element edge without a
                // mid-node of its own: it is held wherever it is owned.
                if (node->isDropMidNode()) {
                    // The id is also excluded, so that moveFaceNodes leaves the node alone after
                    // the solve.
                    excluded.insert(node->queryId());
                    run.holdInPlace(index);
                    continue;
                }
                if (!isFixedCurvingNode(node))
                    continue;
                // With corners at (1, 1) and (3, 1) and the node at (2, 1.1), the straight middle
                // is (2, 1) and the offset (0, 0.1). The ratio 0.1 / 1 is far above the
                // single-precision limit, so the run is needed.
                const double offset[2] = {own[0] - straight[0], own[1] - straight[1]};
                run.hold(index, offset);
                if (isSignificantDisplacement(straight, offset, 2))
                    needed = true;
            }
            // The element index is the position in the list, so it has gaps where elements were
            // not taken.
            run.addElement(taken, static_cast<int>(position));
        }

        // If no boundary mid-node lies off its straight middle, the inner nodes have nothing to
        // follow and the solver is not started. Binding comes last in the chain because it is only
        // worth doing when the other tests pass. A face left here is not added to curvedFaces.
        if (run.numElements() == 0 || !run.isSound() || !needed || !run.bindPartlyHeld())
            return;
        if (!run.solve(strategy, kDefaultPoissonRatio)) {
            qorLogPrintf("FAILED: solver->RunMeshOptimiser - CurveSurfaceMeshGlobal - Face ID : %d\n", label);
            return;
        }
        CUtilMeshFace::ProjectionNodeSet moved;
        if (!moveFaceNodes(list, face, run, excluded, moved,
                           "FAILED: CurveSurfaceMeshGlobal -  node %d (u,v) not found - Face ID : %d\n", label))
            return;
        if (!moved.empty())
            CUtilMeshFace::projectNodesFrom2D(face, moved);
        // Reached only after a successful solve, so a face that failed can be tried again with the
        // same set.
        curvedFaces.insert(label);
    });
}

// ---------------------------------------------------------------- surface, patch by patch

void CurveSurfaceMeshLocalPatch(std::unordered_set<int32_t>& curvedFaces, IMeshFace* face,
                                std::vector<ElementIdSet>& patches, int strategy, bool keepSeamElements)
{
    if (face == nullptr || isFaceLeftAlone(face, curvedFaces))
        return;
    runGuarded([&] {
        const int label = face->queryLabel();
        if (face->hasSeamCut() && !keepSeamElements) {
            const std::vector<IElement*> seam = CUtilMeshFace::collectSeamElementData(face);
            // The patches belong to the caller and are changed in place, so the seam elements are
            // still missing from them after the call.
            for (ElementIdSet& patch : patches)
                for (IElement* element : seam)
                    patch.erase(element);
        }

        // Collected over all patches, so that nodes moved in several of them are projected
        // together once at the end.
        CUtilMeshFace::ProjectionNodeSet moved;
        for (size_t patchIndex = 0; patchIndex < patches.size(); ++patchIndex) {
            const ElementIdSet& patch = patches[patchIndex];
            SolverRun run(2);
            run.reserve(static_cast<int>(patch.size()), 2 * static_cast<int>(patch.size()));
            NodeIds excluded;
            CurvingElement taken;
            for (IElement* element : patch) {
                if (!taken.take(element, true))
                    continue;
                double uv[kMaxElementNodes][2];
                for (int k = 0; k < taken.numNodes; ++k) {
                    INode* node = taken.nodes[k];
                    const bool located = locate(node, face, uv[k]);
                    if (run.indexOf(node) >= 0)
                        continue;
                    if (located) {
                        const int index = run.addNode(node, uv[k]);
                        // Only hard points are pinned here. Nodes owned by an edge can receive a
                        // displacement from the solver, but moveFaceNodes does not apply it to
                        // them.
                        if (node->isHardPoint())
                            run.holdInPlace(index);
                        continue;
                    }
                    // A mid-node without a position of its own is held at
                    // the middle of its corners; any other node without
                    // (u, v) ends the operation.
                    excluded.insert(node->queryId());
                    // A position below numCorners has no corners to lie between, so ends stays
                    // null and the test below stops the operation.
                    const std::pair<int, int>* ends =
                        k >= taken.numCorners ? midNodeCorners(taken.type, k) : nullptr;
                    if (ends == nullptr || !(node->isMidnode() || node->isDropMidNode()))
                        return;
                    INode* first = taken.nodes[ends->first];
                    INode* second = taken.nodes[ends->second];
                    double straight[2];
                    // The middle needs two corners with a real (u, v). They are already in the run
                    // at this point because corner positions come first in the loop over k.
                    if (excluded.count(first->queryId()) != 0 || excluded.count(second->queryId()) != 0 ||
                        !run.midPointOf(first, second, straight))
                        return;
                    run.holdInPlace(run.addNode(node, straight));
                }
                // The running count is used as the index, so it has no gaps where elements of the
                // patch were not taken.
                run.addElement(taken, run.numElements());
            }
            // A patch without elements to curve, or one the optimiser cannot
            // take, is passed over; the later patches still run.
            if (run.numElements() == 0 || !run.isSound())
                continue;
            // Unlike the whole-face operation, a patch is solved whatever number of its nodes is
            // held.
            run.bind();
            if (!run.solve(strategy, kDefaultPoissonRatio)) {
                qorLogPrintf("FAILED: solver->RunMeshOptimiser - CurveSurfaceMeshLocalPatch Surface ID %d Patch %d\n",
                             label, static_cast<int>(patchIndex));
                continue;
            }
            if (!moveFaceNodes(patch, face, run, excluded, moved,
                               "FAILED: CurveSurfaceMeshLocalPatch-  node %d (u,v) not found  - Face ID : %d\n",
                               label))
                return;
        }
        if (!moved.empty())
            CUtilMeshFace::projectNodesFrom2D(face, moved);
        // The label is added once all patches have been gone through, including the case where
        // each of them was passed over or failed to solve.
        curvedFaces.insert(label);
    });
}

// ---------------------------------------------------------------- volume, whole volume

void CurveVolumeMeshGlobal(std::unordered_set<int32_t>&, IMeshVolume* volume, std::vector<IElement*>& elements,
                           int strategy)
{
    if (volume == nullptr)
        return;
    runGuarded([&] {
        const IMeshGeometry* owner = dynamic_cast<IMeshGeometry*>(volume);
        const int body = volume->queryAppId();
        std::vector<IElement*> all;
        if (elements.empty()) {
            // The array is sized by the announced number of elements and then cut to the number
            // really delivered. Negative results are treated as 0, and a null entry would be
            // refused by take.
            all.resize(static_cast<size_t>(std::max(volume->queryNumElements(), 0)));
            all.resize(static_cast<size_t>(std::max(volume->getElements(all.data()), 0)));
        }
        const std::vector<IElement*>& list = elements.empty() ? all : elements;

        SolverRun run(3);
        run.reserve(static_cast<int>(list.size()), static_cast<int>(list.size()));
        NodeIds excluded;
        bool needed = false;
        CurvingElement taken;
        for (size_t position = 0; position < list.size(); ++position) {
            if (!taken.take(list[position], false))
                continue;
            for (int k = 0; k < taken.numCorners; ++k) {
                INode* node = taken.nodes[k];
                if (run.indexOf(node) >= 0)
                    continue;
                const auto p = node->queryCoordinates();
                const int index = run.addNode(node, p.data());
                // A corner not owned by the volume lies on its boundary and is pinned where it is.
                if (!isOwnedBy(node, owner))
                    run.holdInPlace(index);
            }
            for (int k = taken.numCorners; k < taken.numNodes; ++k) {
                INode* node = taken.nodes[k];
                if (run.indexOf(node) >= 0)
                    continue;
                const std::pair<int, int>* ends = midNodeCorners(taken.type, k);
                if (ends == nullptr)
                    return;
                // These are the coordinates at which the corners were added, as nothing moves
                // before the solve. The result is the same middle that midPointOf would give.
                const auto a = taken.nodes[ends->first]->queryCoordinates();
                const auto b = taken.nodes[ends->second]->queryCoordinates();
                const double straight[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
                const int index = run.addNode(node, straight);
                if (node->isDropMidNode()) {
                    excluded.insert(node->queryId());
                    run.holdInPlace(index);
                    continue;
                }
                if (isOwnedBy(node, owner))
                    continue;
                // The boundary mid-nodes must already be in their curved places when this
                // operation starts, since their distance from the straight middle is what drives
                // it. With corners (1, 1, 1) and (1, 3, 1) and the node at (1.2, 2, 1), the offset
                // is (0.2, 0, 0).
                const auto own = node->queryCoordinates();
                const double offset[3] = {own[0] - straight[0], own[1] - straight[1], own[2] - straight[2]};
                run.hold(index, offset);
                if (isSignificantDisplacement(straight, offset, 3))
                    needed = true;
            }
            run.addElement(taken, static_cast<int>(position));
        }

        // With straight boundary edges needed stays false and the volume is left as it is.
        if (run.numElements() == 0 || !run.isSound() || !needed || !run.bindPartlyHeld())
            return;
        if (!run.solve(strategy, kDefaultPoissonRatio)) {
            qorLogPrintf("FAILED: solver->RunMeshOptimiser - CurveVolumeMeshGlobal ID : %d \n", body);
            return;
        }
        // The displacements go straight into the coordinates in space, and no projection follows
        // as it does on a face. Nodes not owned by the volume keep their place.
        moveVolumeNodes(list, owner, run, excluded);
    });
}

// ---------------------------------------------------------------- volume, patch by patch

void CurveVolumeMeshLocalPatch(std::unordered_set<int32_t>&, IMeshVolume* volume, std::vector<ElementIdSet>& patches,
                               int strategy)
{
    if (volume == nullptr)
        return;
    runGuarded([&] {
        const IMeshGeometry* owner = dynamic_cast<IMeshGeometry*>(volume);
        const int body = volume->queryAppId();
        // The stiffness ratio worked out in parameters becomes 49 for a nonzero strategy and 4 for
        // zero.
        const double nu = strategy != 0 ? 0.49 : 0.4;
        for (size_t patchIndex = 0; patchIndex < patches.size(); ++patchIndex) {
            const ElementIdSet& patch = patches[patchIndex];
            SolverRun run(3);
            run.reserve(static_cast<int>(patch.size()), 3 * static_cast<int>(patch.size()));
            NodeIds excluded;
            CurvingElement taken;
            // Clears for this patch alone: an unusable patch is skipped and the later ones still
            // run, whereas the surface version ends the whole operation.
            bool complete = true;
            for (IElement* element : patch) {
                if (!taken.take(element, false))
                    continue;
                for (int k = 0; k < taken.numNodes && complete; ++k) {
                    INode* node = taken.nodes[k];
                    if (run.indexOf(node) >= 0)
                        continue;
                    if (!node->isDropMidNode()) {
                        const auto p = node->queryCoordinates();
                        const int index = run.addNode(node, p.data());
                        // Other boundary nodes are not pinned in the solver, but moveVolumeNodes
                        // shifts only the nodes owned by the volume.
                        if (node->isHardPoint())
                            run.holdInPlace(index);
                        continue;
                    }
                    const std::pair<int, int>* ends =
                        k >= taken.numCorners ? midNodeCorners(taken.type, k) : nullptr;
                    if (ends == nullptr) {
                        // A dropped mid-node in a corner place: the patch
                        // cannot be handed over.
                        complete = false;
                        break;
                    }
                    excluded.insert(node->queryId());
                    const auto a = taken.nodes[ends->first]->queryCoordinates();
                    const auto b = taken.nodes[ends->second]->queryCoordinates();
                    const double straight[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
                    // The solver sees the dropped mid-node at the middle of its edge, while the
                    // node's own coordinates are neither used nor changed.
                    run.holdInPlace(run.addNode(node, straight));
                }
                if (!complete)
                    break;
                run.addElement(taken, run.numElements());
            }
            if (!complete || run.numElements() == 0 || !run.isSound())
                continue;
            // Asked once per patch, just before the costly solve. The patches finished earlier
            // keep their new coordinates, and the error passes through runGuarded unchanged.
            if (qorDebugIsAbortRequested())
                throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
            run.bind();
            if (!run.solve(strategy, nu)) {
                qorLogPrintf("FAILED: solver->RunMeshOptimiser - CurveVolumeMeshLocalPatch Volume ID %d Patch %d\n",
                             body, static_cast<int>(patchIndex));
                continue;
            }
            // The nodes move before the next patch is read, so a later patch that shares nodes
            // with this one starts from the new coordinates.
            moveVolumeNodes(patch, owner, run, excluded);
        }
    });
}
