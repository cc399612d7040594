// Face meshing object: edge and shaper records, mapped-side check, weld rows
// and boundary size lines handed to a planar generator.
#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IFace.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "PaveRowBand.h"
#include "SM_alloc.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"

namespace {

// Sizes at or below this are no size.
constexpr double kNoSize = 1.1920928955078125e-7;

constexpr const char* kWeldRowTag = "AMeshSurface/processWeldRowDefinition";
constexpr int kDiscontinuousWeldRows = 82;

std::vector<IMeshEdge*> edgesOfLoop(IMeshLoop* loop)
{
    const int n = loop->queryNumEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, n)));
    return edges;
}

std::vector<INode*> nodesOfLoop(IMeshLoop* loop)
{
    const int n = countLoopNodes(loop, false);
    std::vector<INode*> nodes(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        nodes.resize(static_cast<size_t>(std::clamp(getLoopNodesFiltered(loop, nodes.data()), 0, n)));
    return nodes;
}

// Interval count of the meshes the side's member edges already carry.
int meshedIntervals(ISuperMeshEdge* side)
{
    const int n = side->queryNumEdges();
    if (n <= 0)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(side->getEdges(edges.data()), 0, n);
    int intervals = 0;
    for (int i = 0; i < got; ++i)
        if (IMeshEdge* edge = edges[static_cast<size_t>(i)])
            intervals += std::max(edge->queryNumNodes() - 1, 0);
    return intervals;
}

// Within the first half of a pair loop's edge list: a weld edge, then an
// edge without a weld row, then a weld edge again.
bool hasInterruptedWeldRun(const std::vector<IMeshEdge*>& edges)
{
    const size_t half = edges.size() / 2;
    int stage = 0;
    for (size_t i = 0; i < half; ++i) {
        const bool weld = edges[i] != nullptr && edges[i]->hasHostElementSize();
        if (stage == 0 && weld)
            stage = 1;
        else if (stage == 1 && !weld)
            stage = 2;
        else if (stage == 2 && weld)
            return true;
    }
    return false;
}

// The scratch records of a weld-row search own copies of the chains.
struct ScratchBands {
    explicit ScratchBands(size_t n) : bands(n), indices(n, -1) {}
    ~ScratchBands()
    {
        for (PaveRowBand& band : bands)
            delete[] band.piChain;
    }
    ScratchBands(const ScratchBands&) = delete;
    ScratchBands& operator=(const ScratchBands&) = delete;
    std::vector<PaveRowBand> bands;
    std::vector<int> indices;
};

IMeshVertex* vertexOf(INode* node)
{
    return node != nullptr ? dynamic_cast<IMeshVertex*>(node->queryGeometry()) : nullptr;
}

IMeshEdge* edgeOf(INode* node)
{
    return node != nullptr ? dynamic_cast<IMeshEdge*>(node->queryGeometry()) : nullptr;
}

// A weld-row run over the loops of the face's first family: its row count,
// the edges it made rows of and the second generator indices it reserved.
struct WeldRowRun {
    AMeshSurface* face = nullptr;
    I2DLinMeshGen* generator = nullptr;
    MeshFaceIndexMap* nodeMap = nullptr;
    MeshFaceIndexMap* repeatMap = nullptr;
    MeshFaceIndexMap usedMap;
    std::set<int> processed;  // edge ids
    int rows = 0;
    bool flange = false;

    bool isProcessed(IMeshEdge* edge) const { return processed.count(edge->queryId()) != 0; }
    bool isWeldEdge(IMeshEdge* edge) const
    {
        return edge != nullptr && (flange ? edge->hasSideMark() : edge->hasHostElementSize());
    }
};

// A row number is taken back when the generator already held the row.
void defineRunRow(WeldRowRun& run, IMeshEdge* edge, const std::vector<INode*>& nodes)
{
    if (edge == nullptr || run.isProcessed(edge))
        return;
    const int before = run.rows;
    ++run.rows;
    if (run.face->defineWeldRow(run.generator, *run.nodeMap, *run.repeatMap, run.usedMap, run.face, edge,
                                run.rows, static_cast<int>(nodes.size()), nodes.data()) != 0)
        run.rows = before;
    else
        run.processed.insert(edge->queryId());
}

// Walks a loop's nodes: a row runs along a weld edge from vertex node to
// vertex node.
void walkWeldRowLoop(WeldRowRun& run, const std::vector<INode*>& nodes)
{
    const size_t count = nodes.size();
    IMeshEdge* row = nullptr;
    std::vector<INode*> buffer;
    buffer.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        INode* x = nodes[i];
        if (x == nullptr || x->queryGeometry() == nullptr)
            continue;
        INode* y = nodes[(i + 1) % count];
        const bool last = i + 1 == count;
        IMeshVertex* xVertex = vertexOf(x);
        IMeshVertex* yVertex = vertexOf(y);

        if (xVertex != nullptr && !buffer.empty()) {
            buffer.push_back(x);
            defineRunRow(run, row, buffer);
            buffer.clear();
            row = nullptr;
        }
        if (xVertex != nullptr && yVertex != nullptr) {
            row = findEdgeBetweenVertices(xVertex, yVertex);
            if (row != nullptr && run.isWeldEdge(row) && !run.isProcessed(row)) {
                buffer.push_back(x);
                if (last) {
                    buffer.push_back(y);
                    defineRunRow(run, row, buffer);
                    buffer.clear();
                    row = nullptr;
                }
            } else {
                row = nullptr;
            }
            continue;
        }
        IMeshEdge* xEdge = xVertex == nullptr ? edgeOf(x) : nullptr;
        if (xEdge != nullptr && yVertex != nullptr && last && row == xEdge) {
            buffer.push_back(x);
            buffer.push_back(y);
            defineRunRow(run, row, buffer);
            buffer.clear();
            row = nullptr;
            continue;
        }
        // Towards a vertex or along a weld edge: extend the open row, or
        // open one for that weld edge.
        IMeshEdge* yEdge = yVertex == nullptr ? edgeOf(y) : nullptr;
        if (yVertex == nullptr && !run.isWeldEdge(yEdge))
            continue;
        if (buffer.empty()) {
            if (yVertex != nullptr || run.isProcessed(yEdge))
                continue;
            row = yEdge;
        }
        buffer.push_back(x);
    }
}

// The nodes of a slit loop's row: side 1 the first half with the middle
// node, side 2 the second half closed by the first node, no side (or a face
// the edge does not list) all of them, any other side none.
std::vector<INode*> slitRowNodes(int faceId, IMeshEdge* edge, const std::vector<INode*>& nodes)
{
    int side = 0;
    const int records = edge->queryNumFaceRecords();
    if (records > 0) {
        std::vector<int> faces(static_cast<size_t>(records), 0);
        std::vector<unsigned char> sides(static_cast<size_t>(records), 0);
        const int got = std::clamp(edge->getFaceRecordFaces(faces.data()), 0, records);
        edge->getFaceRecordFlags(sides.data());
        for (int i = 0; i < got; ++i)
            if (faces[static_cast<size_t>(i)] == faceId) {
                side = sides[static_cast<size_t>(i)];
                break;
            }
    }
    const size_t half = nodes.size() / 2;
    if (side == 1)
        return std::vector<INode*>(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(half + 1));
    if (side == 2) {
        std::vector<INode*> out(nodes.begin() + static_cast<std::ptrdiff_t>(half), nodes.end());
        out.push_back(nodes.front());
        return out;
    }
    if (side > 0)
        return {};
    return nodes;
}

}  // namespace

// A chain of two entries has no interruption; a longer one is tested as a
// loop's edge list is.
bool AMeshSurface::hasInterruptedFlaggedRun(ISuperMeshEdge* chain)
{
    const int n = chain ? chain->queryNumEdges() : 0;
    if (n <= 2)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(chain->getEdges(edges.data()), 0, n)));
    return edges.size() > 2 && hasInterruptedWeldRun(edges);
}

void AMeshSurface::processWeldRowDefinition(I2DLinMeshGen* generator, MeshFaceIndexMap nodeMap, MeshFaceIndexMap repeatMap)
{
    if (generator == nullptr || !hasWeldRows())
        return;
    if (hasWeldRowState())
        generator->setWeldRowSkipValue(1);
    IMeshLoopFamily* family = queryFirstLoopFamily(this);
    if (family == nullptr)
        return;
    const int faceId = queryAppId();
    WeldRowRun run;
    run.face = this;
    run.generator = generator;
    run.nodeMap = &nodeMap;
    run.repeatMap = &repeatMap;
    for (IMeshLoop* loop : collectFamilyLoops(family)) {
        if (loop == nullptr || !loop->hasEdgeWithHostElementSize())
            continue;
        const std::vector<INode*> nodes = nodesOfLoop(loop);
        if (nodes.empty())
            continue;
        const std::vector<IMeshEdge*> edges = edgesOfLoop(loop);
        if (edges.empty())
            continue;
        if (loop->queryNumEdges() == 1) {
            defineRunRow(run, edges.front(), nodes);
            continue;
        }
        if (loop->isEdgePairLoop() && edges.size() == 2) {
            defineRunRow(run, edges.front(), slitRowNodes(faceId, edges.front(), nodes));
            continue;
        }
        if (loop->isEdgePairLoop() && hasInterruptedWeldRun(edges)) {
            REPORT_FATAL_ERROR(kWeldRowTag, kDiscontinuousWeldRows, faceId, 1);
            continue;
        }
        walkWeldRowLoop(run, nodes);
    }
    generator->setWeldRowBandCount(run.rows);
}

// Rows along the side-marked edges of a flange face's outer loop.  The rows
// follow those of a weld-row run on the same generator, so that they do not
// take the places of its rows.
void AMeshSurface::processFlangeWeldRows(I2DLinMeshGen* generator, MeshFaceIndexMap nodeMap, MeshFaceIndexMap repeatMap)
{
    if (generator == nullptr || !isFlange())
        return;
    if (hasWeldRowState())
        generator->setWeldRowSkipValue(1);
    IMeshLoopFamily* family = queryFirstLoopFamily(this);
    if (family == nullptr)
        return;
    WeldRowRun run;
    run.face = this;
    run.generator = generator;
    run.nodeMap = &nodeMap;
    run.repeatMap = &repeatMap;
    run.flange = true;
    run.rows = std::max(generator->queryWeldRowBandCount(), 0);
    // The family's outer loop (a family of one loop flags it as outer).
    if (IMeshLoop* loop = family->queryOuterLoop()) {
        const std::vector<INode*> nodes = nodesOfLoop(loop);
        const std::vector<IMeshEdge*> edges = edgesOfLoop(loop);
        if (!nodes.empty() && loop->queryNumEdges() == 1 && !edges.empty())
            defineRunRow(run, edges.front(), nodes);
        else if (!nodes.empty())
            walkWeldRowLoop(run, nodes);
    }
    generator->setWeldRowBandCount(run.rows);
}

int AMeshSurface::defineWeldRow(I2DLinMeshGen* generator, MeshFaceIndexMap& nodeMap, MeshFaceIndexMap& repeatMap, MeshFaceIndexMap& usedMap, IMeshFace* face, IMeshEdge* edge, int row, int count, INode* const* nodes)
{
    const int faceId = face->queryAppId();
    const int edgeId = edge->queryAppId();
    int side = 0;
    int recordInt = 0;
    double recordValue = 0.0;
    if (face->isFlange()) {
        MeshFaceEdgeRecord first;
        face->getFirstFlangeRow(&first);
        side = first.flag;
        recordInt = first.ints[0];
        recordValue = first.valuesA[1];
    } else {
        const int records = edge->queryNumFaceRecords();
        if (records <= 0)
            return 0;
        std::vector<int> faces(static_cast<size_t>(records), 0);
        std::vector<unsigned char> sides(static_cast<size_t>(records), 0);
        std::vector<int> ints(static_cast<size_t>(records), 0);
        std::vector<double> values(static_cast<size_t>(records), 0.0);
        const int got = std::clamp(edge->getFaceRecordFaces(faces.data()), 0, records);
        int entry = -1;
        for (int i = 0; i < got; ++i)
            if (faces[static_cast<size_t>(i)] == faceId)
                entry = i;
        if (entry < 0)
            return 0;
        edge->getFaceRecordFlags(sides.data());
        edge->getFaceRecordInts(ints.data());
        edge->getFaceRecordValues(values.data());
        side = sides[static_cast<size_t>(entry)];
        recordInt = ints[static_cast<size_t>(entry)];
        recordValue = values[static_cast<size_t>(entry)];
    }

    int merge = 0;
    if (side > 0) {
        bool pairLoop = false;
        bool innerLoop = false;
        int uses = 0;
        const int reversed = queryEdgeSenseInFace(face, edge, &pairLoop, &innerLoop, &uses);
        const bool flip = pairLoop && innerLoop ? reversed == 0 : reversed != 0;
        if (flip)
            side = side == 1 ? 2 : 1;
        if (!innerLoop && !pairLoop && uses > 0)
            merge = edge->isLibrarySized() ? 1 : 0;
    }
    const double edgeSize = edge->queryHostEdgeSize();

    std::vector<int> indices(static_cast<size_t>(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i) {
        INode* node = nodes[i];
        int t = -1;
        if (node != nullptr) {
            const auto found = nodeMap.find(node->queryId());
            if (found != nodeMap.end())
                t = found->second;
        }
        int index = t;
        if (const auto used = usedMap.find(t); used != usedMap.end()) {
            index = used->second;
            usedMap.erase(used);
        } else if (const auto repeat = repeatMap.find(t); repeat != repeatMap.end()) {
            usedMap[t] = repeat->second;
            repeatMap.erase(repeat);
        }
        indices[static_cast<size_t>(i)] = index;
    }
    const int flange = face->isFlange() ? 1 : 0;
    return addWeldRowToGenerator(generator, merge, row, edgeId, faceId, side, flange, recordInt, edgeSize,
                                 recordValue, count, indices.data())
               ? 1
               : 0;
}

bool AMeshSurface::addWeldRowToGenerator(I2DLinMeshGen* generator, int merge, int row, int edgeId, int faceId, int side, int flange, int recordInt, double edgeSize, double recordValue, int count, const int* indices)
{
    const auto store = [&](int index) {
        generator->setWeldRowBand(index, edgeId, faceId, side, flange, recordInt, edgeSize, recordValue, count,
                                  indices);
    };
    const auto storeNew = [&]() {
        store(row - 1);
        generator->setWeldRowBandCount(row);
        return false;
    };
    try {
        if (side < 1)
            return storeNew();
        // Room for every row the generator can hold before this one.
        ScratchBands scratch(static_cast<size_t>(std::max(row, 2)));
        if (merge == 0)
            for (PaveRowBand& band : scratch.bands)
                band.iEndMode = flange;
        const int found = generator->queryWeldRowBands(edgeId, faceId, scratch.indices.data(), scratch.bands.data());
        if (found <= 0)
            return storeNew();
        if (merge == 0)
            return true;
        if (scratch.bands.front().iFaceId != 0) {
            store(scratch.indices.front());
            return true;
        }
        return storeNew();
    } catch (...) {
        return true;
    }
}

// Records beyond one per edge of the face are dropped; a face with seam
// master edges keeps none.
void AMeshSurface::storeEdgeRecord(const MeshFaceEdgeRecord& record)
{
    std::vector<IMeshEdge*> zSeams;
    if (CUtilMeshFace::getSeamMasterEdges(this, zSeams)) {
        m_nEdgeRecords = 0;
        return;
    }
    const int iEdges = std::max(queryNumEdges(), 0);
    if (m_nEdgeRecords == 0) {
        delete[] m_pEdgeRecords;
        m_pEdgeRecords = nullptr;
        m_nEdgeRecordRoom = 0;
        m_pEdgeRecords = new (std::nothrow) MeshFaceEdgeRecord[static_cast<size_t>(iEdges)];
        if (m_pEdgeRecords == nullptr)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        m_nEdgeRecordRoom = iEdges;
    }
    if (m_nEdgeRecords >= std::min(iEdges, m_nEdgeRecordRoom))
        return;
    MeshFaceEdgeRecord& zStored = m_pEdgeRecords[m_nEdgeRecords];
    zStored = MeshFaceEdgeRecord();
    zStored.key = record.key;
    zStored.faceTag = queryAppId();
    zStored.value = record.value;
    zStored.valuesA[0] = record.valuesA[0];
    zStored.valuesA[1] = record.valuesA[1];
    zStored.ints[0] = record.ints[0];
    ++m_nEdgeRecords;
}

int AMeshSurface::addShaperEntry(int key, const MeshFacePair& value, const double* point, const MeshFacePair* frame)
{
    if (m_zShaperEntries.count(key) != 0)
        return 1;
    MeshFaceShaperRecord zRecord;
    zRecord.key = key;
    zRecord.faceTag = queryAppId();
    zRecord.value = value;
    if (point != nullptr)
        std::copy(point, point + 3, zRecord.point);
    if (frame != nullptr)
        std::copy(frame, frame + 4, zRecord.frame);
    m_zShaperEntries.emplace(key, zRecord);
    return 0;
}

void AMeshSurface::setAddedEdgeMap(const MeshFaceAddedEdgeMap& map)
{
    if (&map != &m_zAddedEdges)
        m_zAddedEdges = map;
}

const MeshFaceAddedEdgeMap& AMeshSurface::getAddedEdgeMap()
{
    return m_zAddedEdges;
}

bool AMeshSurface::hasWeldRows()
{
    std::vector<IMeshEdge*> zSeams;
    if (CUtilMeshFace::getSeamMasterEdges(this, zSeams))
        return false;
    const int n = queryNumEdges();
    if (n <= 0)
        return false;
    std::vector<IMeshEdge*> zEdges(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(getEdges(zEdges.data()), 0, n);
    for (int i = 0; i < got; ++i)
        if (zEdges[static_cast<size_t>(i)] != nullptr && zEdges[static_cast<size_t>(i)]->hasHostElementSize())
            return true;
    return false;
}

// Complete when every mapped side carries a mesh; on a cylinder a side of
// seam copies needs none, and a marked unmeshed first or third side
// answers no.  A cache of -2 keeps the answer, other negative values do not.
int AMeshSurface::hasCompleteMapSides()
{
    if (m_iCompleteMapSidesState > 0)
        return 1;
    if (m_iCompleteMapSidesState == 0)
        return 0;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    bool bFound = false;
    const int nFamilies = queryNumLoopFamilies();
    if (nFamilies > 0) {
        std::vector<IMeshLoopFamily*> families(static_cast<size_t>(nFamilies), nullptr);
        const int got = std::clamp(getLoopFamilies(families.data()), 0, nFamilies);
        for (int i = 0; i < got && !bFound; ++i) {
            IMeshLoop* outer = families[static_cast<size_t>(i)] ? families[static_cast<size_t>(i)]->queryOuterLoop() : nullptr;
            if (outer != nullptr && outer->hasSides()) {
                outer->getSides(sides);
                bFound = true;
            }
        }
    }
    int iAnswer = 0;
    if (bFound) {
        IFace* geometry = queryGeomFace();
        const bool bCylinder = geometry != nullptr && geometry->isCylindrical() != 0;
        int intervals[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k)
            intervals[k] = sides[k] != nullptr ? meshedIntervals(sides[k]) : 0;
        bool bDecided = false;
        if (bCylinder) {
            for (int k : {0, 2})
                if (sides[k] != nullptr && sides[k]->areAllEdgesMarked() && intervals[k] <= 0)
                    bDecided = true;
            if (!bDecided) {
                qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
                const int mode = tools != nullptr ? tools->getMeshingMode() : 0;
                if (mode != 6 && mode != 7 && intervals[1] > 0 && intervals[3] > 0) {
                    iAnswer = 1;
                    bDecided = true;
                }
            }
        }
        if (!bDecided) {
            iAnswer = 1;
            for (int k = 0; k < 4; ++k) {
                if (sides[k] == nullptr) {
                    iAnswer = 0;
                    break;
                }
                if (intervals[k] > 0)
                    continue;
                if (!(bCylinder && sides[k]->areAllSeamSlaveTopoEdges())) {
                    iAnswer = 0;
                    break;
                }
            }
        }
    }
    if (m_iCompleteMapSidesState == -2)
        m_iCompleteMapSidesState = iAnswer;
    return iAnswer;
}

namespace {

// The size lines of one face while they are collected: the lines by id with
// their two end nodes, the line of each end node and the size pair of each
// end node (the first entry of a node wins everywhere).
struct SizeLineTables {
    std::map<int, int> lineOfEnd;
    std::map<int, std::pair<int, int>> lines;
    std::map<int, std::pair<double, double>> sizes;

    void addLine(int line, INode* a, INode* b)
    {
        const int idA = a->queryId();
        const int idB = b->queryId();
        lineOfEnd.emplace(idA, line);
        lineOfEnd.emplace(idB, line);
        lines.emplace(line, std::make_pair(idA, idB));
    }
    void addSizes(INode* a, INode* b, double size, double second)
    {
        sizes.emplace(a->queryId(), std::make_pair(size, second));
        sizes.emplace(b->queryId(), std::make_pair(size, second));
    }
};

void collectEdgeSizeLines(IMeshFace* face, SizeLineTables& tables)
{
    const int n = face->queryNumEdges();
    if (n <= 0)
        return;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(face->getEdges(edges.data()), 0, n);
    HardPointList points;
    for (int i = 0; i < got; ++i) {
        IMeshEdge* edge = edges[static_cast<size_t>(i)];
        if (edge == nullptr || edge->queryNumHostHardPoints() <= 0)
            continue;
        points.clear();
        edge->queryHardPoints(points);
        for (IHardPoint* point : points) {
            if (point == nullptr)
                continue;
            IMeshVertex* first = nullptr;
            IMeshVertex* second = nullptr;
            point->queryPartnerPair(&first, &second, face);
            INode* a = first != nullptr ? first->queryNode() : nullptr;
            INode* b = second != nullptr ? second->queryNode() : nullptr;
            if (a == nullptr || b == nullptr)
                continue;
            // The line is known by the point's node, where the loop walk
            // looks for it; the host knows the point by its own id.
            const INode* pointNode = dynamic_cast<const INode*>(point);
            tables.addLine(pointNode != nullptr ? pointNode->queryId() : point->queryId(), a, b);
            double size = 0.0;
            double value = 0.0;
            qorOptionCache::queryEntitySizePair(point->queryAppId(), &size, &value);
            if (size > kNoSize)
                tables.addSizes(a, b, size, value);
        }
    }
}

// Answers false when the face has a clone vertex.
bool collectVertexSizeLines(IMeshFace* face, SizeLineTables& tables)
{
    const int n = countVerticesOfFace(face);
    if (n <= 0)
        return true;
    std::vector<IMeshVertex*> vertices(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(queryVerticesOfFace(face, vertices.data()), 0, n);
    for (int i = 0; i < got; ++i)
        if (vertices[static_cast<size_t>(i)] != nullptr && vertices[static_cast<size_t>(i)]->isClone())
            return false;
    for (int i = 0; i < got; ++i) {
        IMeshVertex* vertex = vertices[static_cast<size_t>(i)];
        if (vertex == nullptr)
            continue;
        INode* own = vertex->queryNode();
        const int line = own != nullptr ? own->queryId() : 0;
        double size = 0.0;
        double second = 0.0;
        vertex->queryHostSize(&size, &second);
        const bool sized = size > kNoSize && !vertex->isVirtual();
        int count = 0;
        IMeshVertex** pairs = nullptr;
        vertex->getVertexPairs(&count, &pairs, face);
        for (int k = 0; k < count; ++k) {
            IMeshVertex* a = pairs[2 * k];
            IMeshVertex* b = pairs[2 * k + 1];
            INode* na = a != nullptr ? a->queryNode() : nullptr;
            INode* nb = b != nullptr ? b->queryNode() : nullptr;
            if (na == nullptr || nb == nullptr)
                continue;
            tables.addLine(line, na, nb);
            if (sized)
                tables.addSizes(na, nb, size, second);
        }
        if (pairs != nullptr)
            SM_free(pairs);
    }
    return true;
}

// Cuts one loop's node ids into chains, appended to out.  The walk starts
// at the loop's first line node (a vertex or hard-point node whose line has
// ends on either side of it): a chain runs from a line end to the next one,
// the first from the start node to the next line end.  The chain still open
// at the loop's last node continues in the loop's first chain.  A loop of a
// single chain keeps it as a closed chain: from the loop's first line end
// round the loop back to that node.
void cutLoopIntoChains(const std::vector<int>& ids, const SizeLineTables& tables, std::vector<std::vector<int>>& out)
{
    const auto start = std::find_if(ids.begin(), ids.end(), [&](int id) { return tables.lines.count(id) != 0; });
    if (start == ids.end())
        return;
    std::vector<int> sequence(start, ids.end());
    sequence.insert(sequence.end(), ids.begin(), start);

    const size_t first = out.size();
    out.push_back({sequence.front()});
    bool open = true;
    for (size_t i = 1; i < sequence.size(); ++i) {
        const int id = sequence[i];
        const bool end = tables.lineOfEnd.count(id) != 0;
        if (!end) {
            if (open)
                out.back().push_back(id);
        } else if (open) {
            out.back().push_back(id);
            open = false;
        } else {
            out.push_back({id});
            open = true;
        }
    }
    if (out.size() - first == 1) {
        // Closed round the loop from its first line end back to it.
        const auto end = std::find_if(sequence.begin(), sequence.end(),
                                      [&](int id) { return tables.lineOfEnd.count(id) != 0; });
        const auto from = end != sequence.end() ? end : sequence.begin();
        std::vector<int>& closed = out.back();
        closed.assign(from, sequence.end());
        closed.insert(closed.end(), sequence.begin(), from);
        closed.push_back(*from);
        return;
    }
    std::vector<int> joined = std::move(out.back());
    out.pop_back();
    joined.insert(joined.end(), out[first].begin(), out[first].end());
    out[first] = std::move(joined);
}

}  // namespace

int AMeshSurface::processSizeLines(I2DLinMeshGen* generator, MeshFaceIndexMap nodeMap, MeshFaceIndexMap /*secondMap*/)
{
    try {
        IMeshLoopFamily* family = queryFirstLoopFamily(this);
        if (family == nullptr || generator == nullptr)
            return 0;
        SizeLineTables tables;
        collectEdgeSizeLines(this, tables);
        if (!collectVertexSizeLines(this, tables))
            return 0;
        if (tables.lines.empty())
            return 0;

        std::vector<std::vector<int>> chains;
        std::vector<int> ids;
        for (IMeshLoop* loop : collectFamilyLoops(family)) {
            if (loop == nullptr)
                continue;
            const std::vector<INode*> nodes = nodesOfLoop(loop);
            ids.clear();
            for (INode* node : nodes)
                if (node != nullptr)
                    ids.push_back(node->queryId());
            cutLoopIntoChains(ids, tables, chains);
        }
        if (chains.empty())
            return 0;

        const int k = static_cast<int>(chains.size());
        generator->createSizedRowBands(k);
        generator->setSizedRowBandCount(k);
        const int faceId = queryAppId();
        std::vector<int> indices;
        for (int c = 0; c < k; ++c) {
            const std::vector<int>& chain = chains[static_cast<size_t>(c)];
            const auto sized = tables.sizes.find(chain.front());
            if (sized == tables.sizes.end() || !(sized->second.first > kNoSize) || !(sized->second.second > kNoSize))
                continue;
            indices.assign(chain.size(), -1);
            for (size_t j = 0; j < chain.size(); ++j) {
                const auto found = nodeMap.find(chain[j]);
                if (found != nodeMap.end())
                    indices[j] = found->second;
            }
            generator->setSizedRowBand(c, faceId, 2, 0, sized->second.first, sized->second.second,
                                       static_cast<int>(indices.size()), indices.data());
        }
        return 0;
    } catch (...) {
        return 1;
    }
}
