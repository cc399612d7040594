// The module's surface object driven through its interface: rows of
// quadrilaterals along a layer edge inside planar faces, the rest of each
// changed face triangulated again, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BLMM_Interfaces.h"
#include "LDR_loader.h"

namespace {

// The module loaded from its build folder, and one surface object of it.
class ModuleSurface {
public:
    // Leaves m_pzMesher null when the module doesn't load or lacks the create function; ready()
    // reports that, and tests must ask it before using the object.
    ModuleSurface()
    {
        m_pzModule = LDR_LoadModule("TESK_BLMM.dll", QOR_TEST_BLMM_DIR, LDR_LOAD_NOW | LDR_LOAD_LOCAL);
        if (m_pzModule == nullptr)
            return;
        auto create = reinterpret_cast<BLMM_GetMesher2DFunction>(LDR_find_symbol(m_pzModule, BLMM_GET_MESHER_2D));
        m_pzMesher = create != nullptr ? create() : nullptr;
    }
    // The mesher goes back through the module's own release function, and before the module is
    // unloaded, since the code that destroys it lives there.
    ~ModuleSurface()
    {
        if (m_pzMesher != nullptr) {
            auto drop =
                reinterpret_cast<BLMM_ReleaseMesher2DFunction>(LDR_find_symbol(m_pzModule, BLMM_RELEASE_MESHER_2D));
            drop(m_pzMesher);
        }
        LDR_unload_image(m_pzModule, LDR_UNLOAD_NOW);
    }
    // A copy would release the same mesher and unload the same module a second time.
    ModuleSurface(const ModuleSurface&) = delete;
    ModuleSurface& operator=(const ModuleSurface&) = delete;
    // Null until ready() holds. The helpers below take a plain pointer, so tests call this
    // operator by name to get one.
    IBLMMSurfaceMesher* operator->() const { return m_pzMesher; }
    bool ready() const { return m_pzMesher != nullptr; }

private:
    LDR_module* m_pzModule = nullptr;
    IBLMMSurfaceMesher* m_pzMesher = nullptr;
};

using Point = std::array<double, 3>;

// A rectangle [x0, x0 + w] x [0, h] in the plane z = 0 (or bent upwards
// along x when `bend` is set) meshed with nx x ny quadrilaterals, sent as
// one face with its four side edges (bottom, right, top, left, each from
// its first to its last node).
struct GridFace {
    // Only stores the sizes; build() has to run before sendFace() or the sides are used.
    GridFace(int face, int cellsX, int cellsY, int first, double left, double width, double height,
             double bendBy = 0.0)
        : faceId(face), nx(cellsX), ny(cellsY), firstId(first), x0(left), w(width), h(height), bend(bendBy)
    {
    }
    int faceId;
    int nx;
    int ny;
    int firstId;
    double x0;
    double w;
    double h;
    double bend;
    std::map<int64_t, Point> points;
    std::vector<std::array<int64_t, 4>> quads;
    std::vector<std::vector<int64_t>> sides;  // bottom, right, top, left

    // Ids run row by row from the lower left corner. With 4 cells in x and first id 1, id(4, 1) =
    // 1 + 4 + 5 = 10 is the right side's node at the first row up, and id(2, 2) = 13 is the middle
    // node.
    int64_t id(int i, int j) const { return firstId + i + j * (nx + 1); }

    void build()
    {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                const double x = x0 + w * i / nx;
                // z grows with the square of the distance from the left side; bend 0.05 at
                // distance 4 lifts the node by 0.8, while 0 keeps the face planar.
                points[id(i, j)] = {x, h * j / ny, bend * (x - x0) * (x - x0)};
            }
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                quads.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
        // The sides follow each other counterclockwise with the face on their left. For a 4 x 4
        // grid from id 1 they are 1..5, 5..25, 25..21 and 21..1, so the top runs leftwards and the
        // left side downwards. Index checks on the output chains depend on this.
        sides.assign(4, {});
        for (int i = 0; i <= nx; ++i)
            sides[0].push_back(id(i, 0));
        for (int j = 0; j <= ny; ++j)
            sides[1].push_back(id(nx, j));
        for (int i = nx; i >= 0; --i)
            sides[2].push_back(id(i, ny));
        for (int j = ny; j >= 0; --j)
            sides[3].push_back(id(0, j));
    }

    // The entity has to be set before its nodes: a node sent without one makes GenerateLayers
    // answer BLMM_BAD_INPUT, as the refusal cases show.
    void sendFace(IBLMMSurfaceMesher* m) const
    {
        m->SetCurrentEntity(faceId);
        for (const auto& p : points)
            m->AddNode(p.first, p.second[0], p.second[1], p.second[2]);
        for (const auto& q : quads)
            m->AddQuad(faceId, q[0], q[1], q[2], q[3]);
        m->SetFaceElementSize(faceId, 0, w / nx);
    }
};

// Sends one segment for each neighbouring pair, so 5 nodes make 4 segments and a chain of fewer
// than two nodes sends none.
void sendEdge(IBLMMSurfaceMesher* m, int64_t edgeId, const std::vector<int64_t>& chain)
{
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        m->AddEdge(edgeId, chain[i], chain[i + 1]);
}

// Corner nodes are sent twice, since each ends one side and starts the next.
void sendPersistent(IBLMMSurfaceMesher* m, const GridFace& face)
{
    for (const auto& side : face.sides)
        for (int64_t id : side)
            m->AddPersistentNode(id);
}

// In the tests below, quads1 holds quadrilaterals returned as they were sent and quads2 the ones
// made in the layer rows.
struct FaceResult {
    int64_t tag = 0;
    std::vector<std::array<int64_t, 3>> triangles;
    std::vector<std::array<int64_t, 4>> quads1;
    std::vector<std::array<int64_t, 4>> quads2;
};

// The output read back: node positions by tag (edges, faces and the input),
// each face's elements and each edge's chain.
struct ModuleOutput {
    std::map<int64_t, Point> points;
    std::map<int64_t, std::vector<int64_t>> edges;
    std::vector<FaceResult> faces;

    // Signed area in x and y from a fan around the first corner, positive for counterclockwise; z
    // is ignored, so it fits only faces in a plane of constant z.
    double area(const std::vector<int64_t>& corners) const
    {
        double twice = 0.0;
        const Point& p0 = points.at(corners[0]);
        for (size_t k = 1; k + 1 < corners.size(); ++k) {
            const Point& a = points.at(corners[k]);
            const Point& b = points.at(corners[k + 1]);
            const double ux = a[0] - p0[0], uy = a[1] - p0[1], vx = b[0] - p0[0], vy = b[1] - p0[1];
            twice += ux * vy - uy * vx;
        }
        return 0.5 * twice;
    }
};

// Reads edges first, then faces, and gathers their node positions in one map so that element
// corners can be looked up by tag.
ModuleOutput readOutput(IBLMMSurfaceMesher* m, const std::map<int64_t, Point>& input)
{
    ModuleOutput out;
    // Starts from the nodes that were sent, because elements can still refer to them; a position
    // returned for the same tag replaces the one sent.
    out.points = input;
    for (uint64_t i = 0; i < m->GetNumNewEdges(); ++i) {
        int64_t tag = 0;
        uint64_t n = 0;
        m->GetNewEdge(i, tag, n);
        for (uint64_t j = 0; j < n; ++j) {
            int64_t node = 0;
            Point p{};
            m->GetNewEdgeNode(i, j, node, p[0], p[1], p[2]);
            out.points[node] = p;
            // Keeps the order in which the module lists the nodes, so a chain can be compared
            // directly with the side that was sent.
            out.edges[tag].push_back(node);
        }
    }
    for (uint64_t i = 0; i < m->GetNumNewFaces(); ++i) {
        FaceResult face;
        uint64_t n = 0;
        m->GetNewFace(i, face.tag, n);
        for (uint64_t j = 0; j < n; ++j) {
            int64_t node = 0;
            Point p{};
            m->GetNewFaceNode(i, j, node, p[0], p[1], p[2]);
            out.points[node] = p;
        }
        int64_t tag = 0;
        m->GetOutputFace(i, tag);
        // GetNewFace and GetOutputFace must mean the same face by the same index, since nodes are
        // read through one and elements through the other.
        EXPECT_EQ(tag, face.tag);
        uint64_t t1 = 0, q1 = 0, t2 = 0, q2 = 0;
        m->GetOutputCounts(i, t1, q1, t2, q2);
        EXPECT_EQ(t2, 0u);
        for (uint64_t k = 0; k < t1; ++k) {
            std::array<int64_t, 3> t{};
            m->GetTriangle1(i, k, t.data());
            face.triangles.push_back(t);
        }
        for (uint64_t k = 0; k < q1; ++k) {
            std::array<int64_t, 4> q{};
            m->GetQuad1(i, k, q.data());
            face.quads1.push_back(q);
        }
        for (uint64_t k = 0; k < q2; ++k) {
            std::array<int64_t, 4> q{};
            m->GetQuad2(i, k, q.data());
            face.quads2.push_back(q);
        }
        out.faces.push_back(face);
    }
    return out;
}

// Every element of the face positive and together covering `area`.
void expectCovers(const ModuleOutput& out, const FaceResult& face, double area)
{
    double sum = 0.0;
    for (const auto& t : face.triangles) {
        const double a = out.area({t[0], t[1], t[2]});
        EXPECT_GT(a, 0.0);
        sum += a;
    }
    for (const auto* list : {&face.quads1, &face.quads2})
        for (const auto& q : *list) {
            // Testing the two halves along the diagonal from corner 0 to corner 2 finds a
            // quadrilateral folded over that line, whose total area could still be positive.
            EXPECT_GT(out.area({q[0], q[1], q[2]}), 0.0);
            EXPECT_GT(out.area({q[0], q[2], q[3]}), 0.0);
            sum += out.area({q[0], q[1], q[2], q[3]});
        }
    // The tolerance is relative to the area because the same check serves faces from 1e-4 to 1e4
    // in scale.
    EXPECT_NEAR(sum, area, 1e-9 * area);
}

class SurfaceLayerModuleTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests never call through a
    // null mesher.
    void SetUp() override { ASSERT_TRUE(m.ready()); }
    ModuleSurface m;
};

TEST_F(SurfaceLayerModuleTest, RowsAlongTheLayerEdgeAndTheSideEdgesTakeTheRowNodes)
{
    GridFace face{7, 4, 4, 1, 0.0, 4.0, 4.0};
    face.build();
    face.sendFace(m.operator->());
    for (int s = 0; s < 4; ++s)
        sendEdge(m.operator->(), 101 + s, face.sides[static_cast<size_t>(s)]);
    m->SetCurrentEntity(7);
    m->SetBoundaryLayerEdge(101, 7, true, 2, 0.1, 2.0);
    // Marks the sides' nodes as kept, which is why the node at height 1 is still expected on the
    // right side further down.
    sendPersistent(m.operator->(), face);
    ASSERT_EQ(m->GenerateLayers(), BLMM_GENERATED);

    const ModuleOutput out = readOutput(m.operator->(), face.points);
    ASSERT_EQ(out.faces.size(), 1u);
    const FaceResult& result = out.faces[0];
    EXPECT_EQ(result.tag, 7);
    EXPECT_TRUE(result.quads1.empty());
    ASSERT_EQ(result.quads2.size(), 8u);  // 4 segments x 2 layers
    EXPECT_FALSE(result.triangles.empty());
    // Rows at heights 0.1 and 0.1 + 0.2.
    std::multiset<long> heights;
    // Counts corners by height in thousandths, rounded because 0.1 + 0.2 isn't exact in floating
    // point. Four segments give 4 x 2 = 8 corners at the bottom and 8 at the top row; the row
    // between belongs to both layers and is counted 16 times.
    for (const auto& q : result.quads2)
        for (int64_t id : q)
            heights.insert(std::lround(out.points.at(id)[1] * 1000));
    EXPECT_EQ(heights.count(0), 8u);
    EXPECT_EQ(heights.count(100), 16u);
    EXPECT_EQ(heights.count(300), 8u);
    expectCovers(out, result, 16.0);

    // The side edges: row nodes put on them, their own node at 1 kept; the
    // layer edge and the top edge unchanged.
    ASSERT_EQ(out.edges.size(), 4u);
    EXPECT_EQ(out.edges.at(101), face.sides[0]);
    EXPECT_EQ(out.edges.at(103), face.sides[2]);
    const std::vector<int64_t>& right = out.edges.at(102);
    // Five nodes that were sent plus one for each of the two rows.
    ASSERT_EQ(right.size(), 7u);
    const double expected[] = {0.0, 0.1, 0.3, 1.0, 2.0, 3.0, 4.0};
    for (size_t k = 0; k < right.size(); ++k) {
        EXPECT_NEAR(out.points.at(right[k])[0], 4.0, 1e-12);
        EXPECT_NEAR(out.points.at(right[k])[1], expected[k], 1e-12);
    }
    const std::vector<int64_t>& left = out.edges.at(104);
    ASSERT_EQ(left.size(), 7u);
    // The left side runs from top to bottom: 4, 3, 2, 1, 0.3, 0.1, 0. Index 5 is therefore the
    // first row and index 4 the second.
    EXPECT_NEAR(out.points.at(left[5])[1], 0.1, 1e-12);
    EXPECT_NEAR(out.points.at(left[4])[1], 0.3, 1e-12);
    // New tags never equal an id that was sent.
    for (const auto& q : result.quads2)
        for (int64_t id : q)
            EXPECT_TRUE(face.points.count(id) != 0 || id > face.points.rbegin()->first);
}

// The layer lies on face 7 alone, but its rows end on edge 102, which face 8 also uses. Face 8 has
// to take up the new nodes, or the two meshes would no longer match along that edge.
TEST_F(SurfaceLayerModuleTest, NeighbourFaceAcrossTheSideEdgeIsTriangulatedWithTheRowNodes)
{
    GridFace left{7, 4, 4, 1, 0.0, 4.0, 4.0};
    left.build();
    GridFace right{8, 2, 4, 100, 4.0, 2.0, 4.0};
    right.build();
    // The right face shares the left face's right side.
    std::map<int64_t, int64_t> same;
    // Both grids number their own nodes, so the right grid's first column is renamed to the left
    // grid's last one: 100 becomes 5, 103 becomes 10, and so on up to 112, which becomes 25.
    for (int j = 0; j <= 4; ++j)
        same[right.id(0, j)] = left.id(4, j);
    auto remap = [&](int64_t id) { return same.count(id) != 0 ? same[id] : id; };
    for (auto& q : right.quads)
        for (int64_t& id : q)
            id = remap(id);
    for (auto& side : right.sides)
        for (int64_t& id : side)
            id = remap(id);
    // Map keys can't be changed in place, so the positions go into a new map under the renamed
    // ids.
    std::map<int64_t, Point> rightPoints;
    for (const auto& p : right.points)
        rightPoints[remap(p.first)] = p.second;
    right.points = rightPoints;

    left.sendFace(m.operator->());
    right.sendFace(m.operator->());
    for (int s = 0; s < 4; ++s)
        sendEdge(m.operator->(), 101 + s, left.sides[static_cast<size_t>(s)]);
    // The right face's fourth side is left out because it is edge 102, already sent with the left
    // face.
    for (int s : {0, 1, 2})
        sendEdge(m.operator->(), 201 + s, right.sides[static_cast<size_t>(s)]);
    m->SetCurrentEntity(7);
    m->SetBoundaryLayerEdge(101, 7, true, 3, 0.05, 1.2);
    ASSERT_EQ(m->GenerateLayers(), BLMM_GENERATED);

    std::map<int64_t, Point> all = left.points;
    all.insert(right.points.begin(), right.points.end());
    const ModuleOutput out = readOutput(m.operator->(), all);
    ASSERT_EQ(out.faces.size(), 2u);
    // Four segments times three layers; the heights 0.05, 0.06 and 0.072 add up to 0.182, well
    // below the side's first node at 1.
    EXPECT_EQ(out.faces[0].quads2.size(), 12u);
    expectCovers(out, out.faces[0], 16.0);
    // The neighbour has no layer but its side changed: triangles only, and
    // every node of the shared edge is a corner of one of them.
    EXPECT_TRUE(out.faces[1].quads1.empty());
    EXPECT_TRUE(out.faces[1].quads2.empty());
    expectCovers(out, out.faces[1], 8.0);
    std::set<int64_t> corners;
    for (const auto& t : out.faces[1].triangles)
        corners.insert(t.begin(), t.end());
    // The shared edge's five nodes and three row nodes. Looking for each among the triangle
    // corners finds a node left hanging on the neighbour's side.
    ASSERT_EQ(out.edges.at(102).size(), 8u);
    for (int64_t id : out.edges.at(102))
        EXPECT_EQ(corners.count(id), 1u) << id;
}

// The same rows at any scale; an interior node the host keeps (a hard
// point) stays a corner of the new triangles.
TEST_F(SurfaceLayerModuleTest, RowsAtAnyScaleKeepInteriorHardPoints)
{
    for (double scale : {1e-4, 1.0, 1e4}) {
        // A surface object collects what is sent to it, so each scale gets its own instead of the
        // fixture's.
        ModuleSurface fresh;
        ASSERT_TRUE(fresh.ready());
        GridFace face{7, 4, 4, 1, 0.0, 4.0 * scale, 4.0 * scale};
        face.build();
        face.sendFace(fresh.operator->());
        for (int s = 0; s < 4; ++s)
            sendEdge(fresh.operator->(), 101 + s, face.sides[static_cast<size_t>(s)]);
        fresh->SetBoundaryLayerEdge(101, 7, true, 2, 0.1 * scale, 2.0);
        // Node 13 in the middle of the face, at height 2 times the scale and so far above the
        // rows, which end at 0.3 times the scale.
        const int64_t kept = face.id(2, 2);
        fresh->AddUserDefinedNode(kept);
        ASSERT_EQ(fresh->GenerateLayers(), BLMM_GENERATED) << scale;
        const ModuleOutput out = readOutput(fresh.operator->(), face.points);
        ASSERT_EQ(out.faces.size(), 1u);
        EXPECT_EQ(out.faces[0].quads2.size(), 8u) << scale;
        expectCovers(out, out.faces[0], 16.0 * scale * scale);
        bool corner = false;
        for (const auto& t : out.faces[0].triangles)
            corner = corner || t[0] == kept || t[1] == kept || t[2] == kept;
        EXPECT_TRUE(corner) << scale;
    }
}

// Layers on the bottom and top of a strip one element high: the rows of
// both ends share the side edges' one segment until they would pass.
TEST_F(SurfaceLayerModuleTest, RowsFromBothEndsOfASideEdge)
{
    const std::pair<double, int> cases[] = {{0.1, BLMM_GENERATED}, {0.2, BLMM_LAYERS_FOLD}};
    for (const auto& c : cases) {
        ModuleSurface fresh;
        ASSERT_TRUE(fresh.ready());
        GridFace face{7, 4, 1, 1, 0.0, 4.0, 1.0};
        face.build();
        face.sendFace(fresh.operator->());
        for (int s = 0; s < 4; ++s)
            sendEdge(fresh.operator->(), 101 + s, face.sides[static_cast<size_t>(s)]);
        fresh->SetBoundaryLayerEdge(101, 7, true, 2, c.first, 2.0);
        fresh->SetBoundaryLayerEdge(103, 7, true, 2, c.first, 2.0);
        ASSERT_EQ(fresh->GenerateLayers(), c.second) << c.first;
        // A refused run leaves no output, so there is nothing more to read for it.
        if (c.second != BLMM_GENERATED)
            continue;
        const ModuleOutput out = readOutput(fresh.operator->(), face.points);
        ASSERT_EQ(out.faces.size(), 1u);
        // Two layer edges, four segments each, two layers.
        EXPECT_EQ(out.faces[0].quads2.size(), 16u);
        expectCovers(out, out.faces[0], 4.0);
        const std::vector<int64_t>& right = out.edges.at(102);
        // Measured from the bottom, the top edge's rows lie at 1 - 0.3 = 0.7 and 1 - 0.1 = 0.9.
        const double expected[] = {0.0, 0.1, 0.3, 0.7, 0.9, 1.0};
        ASSERT_EQ(right.size(), 6u);
        for (size_t k = 0; k < right.size(); ++k)
            EXPECT_NEAR(out.points.at(right[k])[1], expected[k], 1e-12);
    }
}

// No layer edge is set, yet the answer is still BLMM_GENERATED. The quadrilaterals must come back
// in quads1 with the same corners in the same order, and the edges with their chains unchanged.
TEST_F(SurfaceLayerModuleTest, FacesWithoutChangeComeBackAsSent)
{
    GridFace face{7, 3, 3, 1, 0.0, 3.0, 3.0};
    face.build();
    face.sendFace(m.operator->());
    for (int s = 0; s < 4; ++s)
        sendEdge(m.operator->(), 101 + s, face.sides[static_cast<size_t>(s)]);
    ASSERT_EQ(m->GenerateLayers(), BLMM_GENERATED);
    const ModuleOutput out = readOutput(m.operator->(), face.points);
    ASSERT_EQ(out.faces.size(), 1u);
    EXPECT_EQ(out.faces[0].quads1, face.quads);
    EXPECT_TRUE(out.faces[0].quads2.empty());
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(out.edges.at(101 + s), face.sides[static_cast<size_t>(s)]);
}

// Each case makes no layers and leaves no output.
struct RefusalCase {
    const char* name;
    // Signed, so that a negative count can be sent as a case.
    int64_t layers;
    double first;
    double growth;
    // Passed to GridFace as its bend; anything but 0 makes the face non-planar.
    double bend;
    bool nodeBeforeEntity;
    int64_t userNode;  // sent as user-defined (kept), 0 none
    int expected;
};

TEST_F(SurfaceLayerModuleTest, RefusalsLeaveNoOutput)
{
    // In the first case the rows reach 1 + 2 + 4 = 7 on sides 4 long. In the second they reach 0.5
    // + 0.7 = 1.2 and would pass node 10, which is kept at height 1 on the right side. The
    // bad-input cases each spoil one value and leave the rest usable, so the answer can be traced
    // to that value.
    const RefusalCase cases[] = {
        {"layers thicker than the side edges", 3, 1.0, 2.0, 0.0, false, 0, BLMM_LAYERS_FOLD},
        {"a kept node of the side edge inside the layers", 2, 0.5, 1.4, 0.0, false, 10, BLMM_LAYERS_FOLD},
        {"face to change is not planar", 2, 0.1, 1.0, 0.05, false, 0, BLMM_UNSUPPORTED_GEOMETRY},
        {"no layer count", 0, 0.1, 1.0, 0.0, false, 0, BLMM_BAD_INPUT},
        {"negative layer count", -2, 0.1, 1.0, 0.0, false, 0, BLMM_BAD_INPUT},
        {"first height not a number", 2, std::nan(""), 1.0, 0.0, false, 0, BLMM_BAD_INPUT},
        {"negative growth", 2, 0.1, -1.0, 0.0, false, 0, BLMM_BAD_INPUT},
        {"node sent before any entity", 2, 0.1, 1.0, 0.0, true, 0, BLMM_BAD_INPUT},
    };
    for (const RefusalCase& c : cases) {
        ModuleSurface fresh;
        ASSERT_TRUE(fresh.ready());
        // Sent before sendFace has set an entity. AddNode itself reports nothing here; the failure
        // shows in GenerateLayers' answer, although the input that follows is complete.
        if (c.nodeBeforeEntity)
            fresh->AddNode(999, 0.0, 0.0, 0.0);
        GridFace face{7, 4, 4, 1, 0.0, 4.0, 4.0, c.bend};
        face.build();
        face.sendFace(fresh.operator->());
        for (int s = 0; s < 4; ++s)
            sendEdge(fresh.operator->(), 101 + s, face.sides[static_cast<size_t>(s)]);
        fresh->SetBoundaryLayerEdge(101, 7, true, c.layers, c.first, c.growth);
        if (c.userNode != 0)
            fresh->AddUserDefinedNode(c.userNode);
        // EXPECT rather than ASSERT, so one failing case doesn't hide the ones after it.
        EXPECT_EQ(fresh->GenerateLayers(), c.expected) << c.name;
        EXPECT_EQ(fresh->GetNumNewFaces(), 0u) << c.name;
        EXPECT_EQ(fresh->GetNumNewEdges(), 0u) << c.name;
    }
}

// Nothing has been sent or generated, so any index is out of range. Tag and count start at 5 to
// show that they are really set to 0.
TEST_F(SurfaceLayerModuleTest, IndicesOutOfRangeAnswerZeros)
{
    int64_t tag = 5;
    uint64_t count = 5;
    m->GetNewFace(3, tag, count);
    EXPECT_EQ(tag, 0);
    EXPECT_EQ(count, 0u);
    m->GetOutputFace(3, tag);
    EXPECT_EQ(tag, 0);
    // The element getters behave differently from the tag and count ones: the caller's array is
    // left as it was, so a caller can't take zeros as the sign of a bad index.
    std::array<int64_t, 4> q{1, 2, 3, 4};
    m->GetQuad2(3, 0, q.data());
    EXPECT_EQ(q, (std::array<int64_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(m->GetNumErrorFaces(), 0u);
    EXPECT_EQ(m->GetErrorFace(0), 0);
}

}  // namespace
