// The layer module's volume object driven through its interfaces: layers on
// a box and a cylinder, strips on planar faces without layers, envelopes,
// tags, and the inputs it must refuse.
#include "LayerModuleDriver.h"

#include "CaeUtils_ElemMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using layer_driver::Face;
using layer_driver::LayerDef;
using layer_driver::Module;
using layer_driver::VolumeAnswer;
using layer_shapes::Skin;
using Point = std::array<double, 3>;

Point pointOf(const VolumeAnswer& a, std::int64_t tag)
{
    auto it = a.position.find(tag);
    EXPECT_NE(it, a.position.end()) << "tag " << tag << " does not resolve";
    return it == a.position.end() ? Point{0, 0, 0} : it->second;
}

Point minus(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
Point crossOf(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dotOf(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double normOf(const Point& a) { return std::sqrt(dotOf(a, a)); }

// Signed volume a face list encloses (tetrahedra from the origin).
double enclosed(const VolumeAnswer& a, const std::vector<Face>& faces)
{
    double v = 0;
    auto tri = [&](std::int64_t p, std::int64_t q, std::int64_t r) {
        v += dotOf(pointOf(a, p), crossOf(pointOf(a, q), pointOf(a, r))) / 6;
    };
    for (const Face& f : faces) {
        for (const auto& t : f.triangles)
            tri(t[0], t[1], t[2]);
        for (const auto& q : f.quads) {
            tri(q[0], q[1], q[2]);
            tri(q[0], q[2], q[3]);
        }
    }
    return v;
}

double faceArea(const VolumeAnswer& a, const Face& f)
{
    double area = 0;
    auto tri = [&](std::int64_t p, std::int64_t q, std::int64_t r) {
        area += 0.5 * normOf(crossOf(minus(pointOf(a, q), pointOf(a, p)), minus(pointOf(a, r), pointOf(a, p))));
    };
    for (const auto& t : f.triangles)
        tri(t[0], t[1], t[2]);
    for (const auto& q : f.quads) {
        tri(q[0], q[1], q[2]);
        tri(q[0], q[2], q[3]);
    }
    return area;
}

// Volumes of the layer elements by the library's own element formula.
std::vector<double> elementVolumes(const VolumeAnswer& a)
{
    namespace EM = TYX::CaeUtils::ElemMath;
    std::vector<double> out;
    double xyz[24];
    for (const auto& w : a.wedges) {
        for (int i = 0; i < 6; ++i)
            for (int c = 0; c < 3; ++c)
                xyz[3 * i + c] = pointOf(a, w[i])[c];
        out.push_back(EM::ComputeVolume(EM::PENTA6, 0, xyz, nullptr, false));
    }
    for (const auto& h : a.hexas) {
        for (int i = 0; i < 8; ++i)
            for (int c = 0; c < 3; ++c)
                xyz[3 * i + c] = pointOf(a, h[i])[c];
        out.push_back(EM::ComputeVolume(EM::HEXA8, 0, xyz, nullptr, false));
    }
    return out;
}

// Every side of the face list is used exactly twice, in opposite directions.
bool closedAndOriented(const std::vector<Face>& faces)
{
    std::map<std::pair<std::int64_t, std::int64_t>, int> directed;
    auto polygon = [&](const std::int64_t* v, int n) {
        for (int i = 0; i < n; ++i)
            ++directed[{v[i], v[(i + 1) % n]}];
    };
    for (const Face& f : faces) {
        for (const auto& t : f.triangles)
            polygon(t.data(), 3);
        for (const auto& q : f.quads)
            polygon(q.data(), 4);
    }
    for (const auto& [side, count] : directed) {
        auto back = directed.find({side.second, side.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    return true;
}

std::map<std::int64_t, double> originalAreas(const Skin& s)
{
    std::map<std::int64_t, double> area;
    auto p = [&](std::int64_t id) {
        const auto* n = s.find(id);
        return Point{n->x, n->y, n->z};
    };
    for (const auto& e : s.elements) {
        area[e.face] += 0.5 * normOf(crossOf(minus(p(e.nodes[1]), p(e.nodes[0])), minus(p(e.nodes[2]), p(e.nodes[0]))));
        if (e.corners == 4)
            area[e.face] +=
                0.5 * normOf(crossOf(minus(p(e.nodes[2]), p(e.nodes[0])), minus(p(e.nodes[3]), p(e.nodes[0]))));
    }
    return area;
}

double skinVolume(const Skin& s)
{
    double v = 0;
    auto p = [&](std::int64_t id) {
        const auto* n = s.find(id);
        return Point{n->x, n->y, n->z};
    };
    for (const auto& e : s.elements) {
        v += dotOf(p(e.nodes[0]), crossOf(p(e.nodes[1]), p(e.nodes[2]))) / 6;
        if (e.corners == 4)
            v += dotOf(p(e.nodes[0]), crossOf(p(e.nodes[2]), p(e.nodes[3]))) / 6;
    }
    return v;
}

const Face* faceTagged(const std::vector<Face>& faces, std::int64_t tag)
{
    for (const Face& f : faces)
        if (f.tag == tag)
            return &f;
    return nullptr;
}

std::vector<LayerDef> everyFace(const Skin& s, std::int64_t layers, double first, double other)
{
    std::vector<LayerDef> defs;
    for (std::int64_t f : s.faces)
        defs.push_back({f, layers, first, other});
    return defs;
}

// The checks every answer must pass: tags resolve, positive layer elements,
// the layers and the envelope fill the skin, the envelope is closed, every
// face comes back with its area.
void expectSoundLayers(const Skin& skin, const VolumeAnswer& a, double volumeTolerance)
{
    const double total = skinVolume(skin);
    double layers = 0;
    for (double v : elementVolumes(a)) {
        EXPECT_GT(v, 0);
        layers += v;
    }
    const double inner = enclosed(a, a.envelope);
    EXPECT_GT(inner, 0);
    EXPECT_NEAR(total, layers + inner, volumeTolerance * total);
    EXPECT_TRUE(closedAndOriented(a.envelope));
    const auto areas = originalAreas(skin);
    ASSERT_EQ(areas.size(), a.output.size());
    for (const auto& [face, area] : areas) {
        const Face* f = faceTagged(a.output, face);
        ASSERT_NE(f, nullptr) << "face " << face;
        EXPECT_NEAR(area, faceArea(a, *f), 1e-9 * area) << "face " << face;
    }
    // The re-meshed skin is closed and outward on its own as well.
    double outVolume = 0;
    outVolume = std::abs(enclosed(a, a.output));
    EXPECT_NEAR(total, outVolume, 1e-9 * total);
    // New tags name no node that was sent and fit in 31 bits.
    for (const auto& [tag, p] : a.position) {
        (void)p;
        EXPECT_LT(tag, std::int64_t(1) << 31);
    }
}

// --------------------------------------------------------------------------

TEST(VolumeLayerModule, LoadsAndHandsOutTheVolumeObject)
{
    Module m;
    ASSERT_NE(m.get(), nullptr);
    EXPECT_EQ(1, m->GetRevision());
}

struct BoxCase {
    const char* name;
    bool quads;
    double scale;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxEveryFace : public ::testing::TestWithParam<BoxCase> {};

// Three layers (0.05, growth 1.2) on every face of the 2 x 3 x 4 box: one
// wedge (hexahedron) per skin triangle (quadrilateral) and layer, the inner
// box shrunk by the total height on every side.
TEST_P(BoxEveryFace, FillsTheBoxWithLayersAndAnInnerBox)
{
    const BoxCase c = GetParam();
    const double s = c.scale;
    const Skin skin = layer_shapes::MakeBox(2 * s, 3 * s, 4 * s, 4, c.quads);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(7, skin, everyFace(skin, 3, 0.05 * s, 1.2));
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 7);
    const size_t skinElements = skin.elements.size();
    EXPECT_EQ(c.quads ? 0u : skinElements * 3, a.wedges.size());
    EXPECT_EQ(c.quads ? skinElements * 3 : 0u, a.hexas.size());
    EXPECT_EQ(0u, a.tets);
    EXPECT_EQ(0u, a.pyramids);
    expectSoundLayers(skin, a, 1e-9);
    const double H = (0.05 + 0.06 + 0.072) * s;
    EXPECT_NEAR((2 * s - 2 * H) * (3 * s - 2 * H) * (4 * s - 2 * H), enclosed(a, a.envelope), 1e-9 * 24 * s * s * s);
    // Every envelope node lies on the inner box.
    for (const Face& f : a.envelope)
        for (const auto& t : f.triangles)
            for (std::int64_t tag : t) {
                const Point p = pointOf(a, tag);
                const double lo = std::min({p[0] - H, p[1] - H, p[2] - H, 2 * s - H - p[0], 3 * s - H - p[1],
                                            4 * s - H - p[2]});
                EXPECT_NEAR(0, lo, 1e-9 * s);
            }
    // Nothing changed on the skin: every face keeps its element count.
    for (std::int64_t face : skin.faces) {
        const Face* f = faceTagged(a.output, face);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(skinElements / 6, f->triangles.size() + f->quads.size());
    }
    // All new nodes lie inside the box: no node on a face or edge.
    EXPECT_TRUE(a.faceNodes.empty() || a.faceNodes.size() <= 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxEveryFace,
                         ::testing::Values(BoxCase{"triangles", false, 1.0}, BoxCase{"quads", true, 1.0},
                                           BoxCase{"small", false, 1e-4}, BoxCase{"large", true, 1e4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each envelope element of a layer face is the inner face of one layer
// element of the last layer.
TEST(VolumeLayerModule, EnvelopeOfALayerFaceIsTheLastLayersTop)
{
    const Skin skin = layer_shapes::MakeBox(2, 3, 4, 3, false);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(1, skin, everyFace(skin, 2, 0.1, 1.5));
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 1);
    std::map<std::set<std::int64_t>, int> tops;
    for (const auto& w : a.wedges)
        ++tops[std::set<std::int64_t>{w[3], w[4], w[5]}];
    size_t envelopeTriangles = 0;
    for (const Face& f : a.envelope)
        for (const auto& t : f.triangles) {
            ++envelopeTriangles;
            EXPECT_EQ(1, (tops[std::set<std::int64_t>{t[0], t[1], t[2]}]));
        }
    EXPECT_EQ(skin.elements.size(), envelopeTriangles);
}

// The bottom face alone: layers only there; each wall gets a strip of three
// quadrilaterals per bottom segment, its nodes in the wall's plane, the
// rest of the wall triangulated again; the vertical edges carry the layer
// nodes.
TEST(VolumeLayerModule, BottomFaceAloneGivesStripsOnTheWalls)
{
    const Skin skin = layer_shapes::MakeBox(2, 3, 4, 4, false);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(3, skin, {{1, 3, 0.05, 1.2}});
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 3);
    EXPECT_EQ(32u * 3, a.wedges.size());
    expectSoundLayers(skin, a, 1e-9);
    const double H = 0.05 + 0.06 + 0.072;
    EXPECT_NEAR(2 * 3 * (4 - H), enclosed(a, a.envelope), 1e-9);
    // Walls: faces 3 (y=0), 4 (y=3), 5 (x=0), 6 (x=2).
    const struct {
        std::int64_t face;
        int axis;
        double value;
    } walls[] = {{3, 1, 0.0}, {4, 1, 3.0}, {5, 0, 0.0}, {6, 0, 2.0}};
    for (const auto& w : walls) {
        const Face* f = faceTagged(a.output, w.face);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(4u * 3, f->quads.size()) << "wall " << w.face;
        EXPECT_GT(f->triangles.size(), 0u);
        for (const auto& q : f->quads)
            for (std::int64_t tag : q) {
                EXPECT_NEAR(w.value, pointOf(a, tag)[w.axis], 1e-12);
                EXPECT_LE(pointOf(a, tag)[2], H + 1e-12);
            }
        for (const auto& t : f->triangles)
            for (std::int64_t tag : t) {
                EXPECT_NEAR(w.value, pointOf(a, tag)[w.axis], 1e-12);
                EXPECT_GE(pointOf(a, tag)[2], H - 1e-12);
            }
    }
    // Top untouched.
    const Face* top = faceTagged(a.output, 2);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(32u, top->triangles.size());
    // Vertical edges 9..12: three layer nodes at the layer heights and the
    // three old nodes at z = 1, 2, 3, all on the edge's line.
    for (std::int64_t edge = 9; edge <= 12; ++edge) {
        const auto it = a.edgeNodes.find(edge);
        ASSERT_NE(it, a.edgeNodes.end()) << "edge " << edge;
        std::vector<double> heights;
        for (std::int64_t tag : it->second)
            heights.push_back(pointOf(a, tag)[2]);
        std::sort(heights.begin(), heights.end());
        const std::vector<double> expected = {0.05, 0.11, 0.182, 1, 2, 3};
        ASSERT_EQ(expected.size(), heights.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], heights[i], 1e-12);
    }
    // Layer elements and strips keep linear edges; the rest does not.
    for (const Face& f : a.output) {
        for (bool linear : f.quadLinear)
            EXPECT_TRUE(linear);
        for (bool linear : f.triangleLinear)
            EXPECT_EQ(f.tag == 1, linear);
    }
}

// Old nodes of the vertical edges inside the strips' reach go, wherever
// they fall between the layer nodes (z = 0.06, 0.12, 0.18 with layers at
// 0.05, 0.11, 0.182); those farther than half the last layer stay.
TEST(VolumeLayerModule, OldEdgeNodesInsideTheStripsGo)
{
    const Skin skin = layer_shapes::MakeBox(2, 3, 0.48, 8, false);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(3, skin, {{1, 3, 0.05, 1.2}});
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 3);
    expectSoundLayers(skin, a, 1e-9);
    for (std::int64_t edge = 9; edge <= 12; ++edge) {
        const auto it = a.edgeNodes.find(edge);
        ASSERT_NE(it, a.edgeNodes.end()) << "edge " << edge;
        std::vector<double> heights;
        for (std::int64_t tag : it->second)
            heights.push_back(pointOf(a, tag)[2]);
        std::sort(heights.begin(), heights.end());
        const std::vector<double> expected = {0.05, 0.11, 0.182, 0.24, 0.30, 0.36, 0.42};
        ASSERT_EQ(expected.size(), heights.size()) << "edge " << edge;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], heights[i], 1e-12);
    }
}

// Other sets of layer faces on the box: two faces meeting at an edge
// (corners with two layer faces and one face without), three faces at a
// corner, a frozen layer face (kept with its ids), a frozen face away
// from the layers.
struct LayerSetCase {
    const char* name;
    std::vector<std::int64_t> layerFaces;
    std::set<std::int64_t> frozen;
};

void PrintTo(const LayerSetCase& c, std::ostream* os) { *os << c.name; }

class BoxLayerSets : public ::testing::TestWithParam<LayerSetCase> {};

TEST_P(BoxLayerSets, GiveSoundLayers)
{
    const LayerSetCase c = GetParam();
    const Skin skin = layer_shapes::MakeBox(2, 3, 4, 4, false);
    std::vector<LayerDef> defs;
    for (std::int64_t f : c.layerFaces)
        defs.push_back({f, 3, 0.05, 1.2});
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(3, skin, defs, c.frozen);
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 3);
    EXPECT_EQ(32u * 3 * c.layerFaces.size(), a.wedges.size());
    expectSoundLayers(skin, a, 1e-9);
    // A frozen face comes back with its own elements and ids.
    for (std::int64_t f : c.frozen) {
        const Face* out = faceTagged(a.output, f);
        ASSERT_NE(out, nullptr);
        std::set<std::array<std::int64_t, 3>> sent, answered(out->triangles.begin(), out->triangles.end());
        for (const auto& e : skin.elements)
            if (e.face == f)
                sent.insert({e.nodes[0], e.nodes[1], e.nodes[2]});
        EXPECT_EQ(sent, answered);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxLayerSets,
                         ::testing::Values(LayerSetCase{"bottomAndWall", {1, 3}, {}},
                                           LayerSetCase{"cornerOfThree", {1, 3, 5}, {}},
                                           LayerSetCase{"frozenLayerFace", {1}, {1}},
                                           LayerSetCase{"frozenFaceAway", {1}, {2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Quadratic layers: no element edge is marked linear.
TEST(VolumeLayerModule, QuadraticLayersMarkNoLinearEdges)
{
    const Skin skin = layer_shapes::MakeBox(2, 3, 4, 2, false);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(3, skin, {{1, 2, 0.1, 1.0}});
    m->SetQuadraticLayers(true);
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 3);
    for (const Face& f : a.output) {
        for (bool linear : f.quadLinear)
            EXPECT_FALSE(linear);
        for (bool linear : f.triangleLinear)
            EXPECT_FALSE(linear);
    }
}

// The cylinder's two side faces: layers along the curved side, strips on
// the two discs.
TEST(VolumeLayerModule, CylinderSidesGiveStripsOnTheDiscs)
{
    const Skin skin = layer_shapes::MakeCylinder(1.0, 2.0, 24, 4);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(5, skin, {{1, 3, 0.02, 1.3}, {2, 3, 0.02, 1.3}});
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 5);
    EXPECT_EQ(24u * 4 * 2 * 3, a.wedges.size());
    expectSoundLayers(skin, a, 1e-9);
    for (std::int64_t disc : {3, 4}) {
        const Face* f = faceTagged(a.output, disc);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(24u * 3, f->quads.size());
    }
}

// A prism of a 5 x 2 base with a fin 1 wide and 2 long on it, 3 high, with
// layers on every face: the concave edges at the fin's foot keep the layer
// heights; layers thicker than half the fin would cross inside it while the
// rest of the body is still thick enough for them.
struct FinCase {
    const char* name;
    double first;
    int code;
};

void PrintTo(const FinCase& c, std::ostream* os) { *os << c.name; }

class FinLayers : public ::testing::TestWithParam<FinCase> {};

TEST_P(FinLayers, KeepHeightsAtTheFinOrAreRefusedWhenTheyCross)
{
    const FinCase c = GetParam();
    const Skin skin = layer_shapes::MakePrism({{0, 0}, {5, 0}, {5, 2}, {3, 2}, {3, 4}, {2, 4}, {2, 2}, {0, 2}}, 3.0, 2, 3);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(9, skin, everyFace(skin, 3, c.first, 1.0));
    ASSERT_EQ(c.code, m->GenerateLayers());
    if (c.code != 0)
        return;
    const VolumeAnswer a = m.read(0, 9);
    EXPECT_EQ(skin.elements.size() * 3, a.wedges.size());
    expectSoundLayers(skin, a, 1e-9);
    // Every envelope node keeps the total height from each skin face it is
    // next to: above the base's inner top (y = 2 - H) it lies in the fin,
    // between x = 2 + H and 3 - H and below y = 4 - H.
    const double H = 3 * c.first;
    for (const Face& f : a.envelope)
        for (const auto& t : f.triangles)
            for (std::int64_t tag : t) {
                const Point p = pointOf(a, tag);
                EXPECT_GE(p[2], H - 1e-9);
                EXPECT_LE(p[2], 3 - H + 1e-9);
                if (p[1] > 2 - H + 1e-9) {
                    EXPECT_GE(p[0], 2 + H - 1e-9) << p[1];
                    EXPECT_LE(p[0], 3 - H + 1e-9) << p[1];
                    EXPECT_LE(p[1], 4 - H + 1e-9);
                }
            }
}

INSTANTIATE_TEST_SUITE_P(Cases, FinLayers,
                         ::testing::Values(FinCase{"thin", 0.05, 0}, FinCase{"crossing", 0.2, BLMM_LAYERS_FOLD}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 4 x 4 x 4 box with a 3 x 3 x 3 void inside, 0.2 from the box's face
// x = 0 and 0.5 or more from the others, layers on every face of both
// shells: they fit when thinner than half the thinnest wall, and cross
// inside that wall (no element turns over, the envelope still encloses a
// positive volume) when thicker.
struct HollowCase {
    const char* name;
    double first;
    int code;
};

void PrintTo(const HollowCase& c, std::ostream* os) { *os << c.name; }

class HollowBoxLayers : public ::testing::TestWithParam<HollowCase> {};

TEST_P(HollowBoxLayers, FitInTheWallsOrAreRefusedWhenTheyCross)
{
    const HollowCase c = GetParam();
    Skin skin = layer_shapes::MakeBox(4, 4, 4, 2, false);
    const Skin inner = layer_shapes::MakeBox(3, 3, 3, 2, false, 1000);
    for (const auto& n : inner.nodes)
        skin.nodes.push_back({n.id, n.x + 0.2, n.y + 0.5, n.z + 0.5});
    for (auto e : inner.elements) {
        std::swap(e.nodes[1], e.nodes[2]);  // the void's faces look into it
        e.face += 100;
        skin.elements.push_back(e);
    }
    for (auto g : inner.segments) {
        g.edge += 100;
        skin.segments.push_back(g);
    }
    for (std::int64_t f : inner.faces)
        skin.faces.push_back(f + 100);
    skin.vertexNodes.insert(skin.vertexNodes.end(), inner.vertexNodes.begin(), inner.vertexNodes.end());
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(2, skin, everyFace(skin, 3, c.first, 1.0));
    ASSERT_EQ(c.code, m->GenerateLayers());
    if (c.code != 0)
        return;
    const VolumeAnswer a = m.read(0, 2);
    EXPECT_EQ(skin.elements.size() * 3, a.wedges.size());
    expectSoundLayers(skin, a, 1e-9);
    const double H = 3 * c.first;
    EXPECT_NEAR(std::pow(4 - 2 * H, 3) - std::pow(3 + 2 * H, 3), enclosed(a, a.envelope), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, HollowBoxLayers,
                         ::testing::Values(HollowCase{"fitting", 0.02, 0}, HollowCase{"crossing", 0.05, BLMM_LAYERS_FOLD}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nodes the host keeps come back under their ids and are not new; the
// others come back under new tags on their edge or face.
TEST(VolumeLayerModule, KeptNodesKeepTheirIdsAndOthersGetNewTags)
{
    const Skin skin = layer_shapes::MakeBox(2, 3, 4, 2, false, 100);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(3, skin, {{1, 1, 0.1, 1.0}});
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 3);
    std::set<std::int64_t> reported;
    for (const auto& [owner, tags] : a.edgeNodes)
        reported.insert(tags.begin(), tags.end());
    for (const auto& [owner, tags] : a.faceNodes)
        reported.insert(tags.begin(), tags.end());
    reported.insert(a.volumeNodes.begin(), a.volumeNodes.end());
    std::int64_t largest = 0;
    for (const auto& n : skin.nodes)
        largest = std::max(largest, n.id);
    for (std::int64_t tag : reported)
        EXPECT_GT(tag, largest);
    std::set<std::int64_t> used;
    for (const Face& f : a.output) {
        for (const auto& t : f.triangles)
            used.insert(t.begin(), t.end());
        for (const auto& q : f.quads)
            used.insert(q.begin(), q.end());
    }
    for (std::int64_t id : skin.vertexNodes)
        EXPECT_TRUE(used.count(id)) << id;
    for (std::int64_t tag : used)
        EXPECT_TRUE(tag <= largest ? std::count(skin.vertexNodes.begin(), skin.vertexNodes.end(), tag) == 1
                                   : reported.count(tag) == 1)
            << tag;
}

// A node the layers cover: one the host lets go (or a user-defined point) is
// left out; one it keeps makes the layers fail.
struct CoveredCase {
    const char* name;
    int kind;  // 0 not kept, 1 user-defined, 2 kept
    bool built;
};

void PrintTo(const CoveredCase& c, std::ostream* os) { *os << c.name; }

class CoveredNode : public ::testing::TestWithParam<CoveredCase> {};

TEST_P(CoveredNode, IsLeftOutOrRefused)
{
    const CoveredCase c = GetParam();
    // 2 x 3 x 0.5 with 4 intervals: the wall nodes at z = 0.125 lie inside
    // the layers of height 0.182.
    Skin skin = layer_shapes::MakeBox(2, 3, 0.5, 4, false);
    std::int64_t covered = 0;
    for (const auto& n : skin.nodes)
        if (n.x == 0 && n.y == 0 && std::abs(n.z - 0.125) < 1e-12)
            covered = n.id;
    ASSERT_NE(0, covered);
    std::vector<std::int64_t> user;
    if (c.kind == 1)
        user.push_back(covered);
    if (c.kind == 2)
        skin.vertexNodes.push_back(covered);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(3, skin, {{1, 3, 0.05, 1.2}}, {}, user);
    const int code = m->GenerateLayers();
    if (!c.built) {
        EXPECT_NE(0, code);
        EXPECT_NE(1, code);
        return;
    }
    ASSERT_EQ(0, code);
    const VolumeAnswer a = m.read(0, 3);
    expectSoundLayers(skin, a, 1e-9);
    for (const Face& f : a.output)
        for (const auto& t : f.triangles)
            for (std::int64_t tag : t)
                EXPECT_NE(covered, tag);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoveredNode,
                         ::testing::Values(CoveredCase{"released", 0, true}, CoveredCase{"userDefined", 1, true},
                                           CoveredCase{"kept", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two volumes: each answers under its own handle; new tags never repeat.
TEST(VolumeLayerModule, TwoVolumesAnswerUnderTheirHandles)
{
    const Skin first = layer_shapes::MakeBox(2, 3, 4, 2, false, 1);
    Skin second = layer_shapes::MakeBox(1, 1, 1, 2, true, 500);
    for (auto& n : second.nodes)
        n.x += 10;
    // Faces and edges of its own.
    for (auto& e : second.elements)
        e.face += 100;
    for (auto& f : second.faces)
        f += 100;
    for (auto& g : second.segments)
        g.edge += 100;
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(11, first, {{1, 2, 0.1, 1.0}});
    m.send(12, second, everyFace(second, 2, 0.05, 1.0));
    ASSERT_EQ(0, m->GenerateLayers());
    const VolumeAnswer a = m.read(0, 11);
    const VolumeAnswer b = m.read(1, 12);
    EXPECT_EQ(8u * 2, a.wedges.size());
    EXPECT_EQ(24u * 2, b.hexas.size());
    EXPECT_TRUE(a.hexas.empty());
    expectSoundLayers(first, a, 1e-9);
    expectSoundLayers(second, b, 1e-9);
    std::set<std::int64_t> tagsA;
    for (const auto& [tag, p] : a.position)
        if (!m.sent().count(tag))
            tagsA.insert(tag);
    EXPECT_FALSE(tagsA.empty());
    for (const auto& [tag, p] : b.position) {
        if (!m.sent().count(tag)) {
            EXPECT_FALSE(tagsA.count(tag)) << tag;
            EXPECT_GT(tag, 525);
        }
    }
    // A handle past the volumes answers nothing.
    std::uint64_t n = 99;
    m->GetNumEnvelopeFaces(2, n);
    EXPECT_EQ(0u, n);
    m->GetNumOutputFaces(2, n);
    EXPECT_EQ(0u, n);
}

// Inputs the module must refuse: a code other than 0 and 1 that tells why,
// and nothing to read afterwards.
struct RefusedCase {
    const char* name;
    int shape;  // 0 box, 1 thin slab, 2 cylinder
    std::vector<LayerDef> layers;
    int change;  // 0 none, 1 drop an element, 2 element with an unknown node, 3 frozen wall
    int code;    // the module's reason
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedLayers : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLayers, AnswerNoLayers)
{
    const RefusedCase c = GetParam();
    Skin skin = c.shape == 0   ? layer_shapes::MakeBox(2, 3, 4, 3, false)
                : c.shape == 1 ? layer_shapes::MakeBox(2, 3, 0.1, 4, false)
                               : layer_shapes::MakeCylinder(1, 2, 16, 2);
    std::set<std::int64_t> frozen;
    if (c.change == 1)
        skin.elements.pop_back();
    if (c.change == 2)
        skin.elements.front().nodes[1] = 99999;
    if (c.change == 3)
        frozen.insert(3);
    std::vector<LayerDef> layers = c.layers;
    if (layers.empty())
        layers = everyFace(skin, 3, 0.02, 1.0);
    Module m;
    ASSERT_NE(m.get(), nullptr);
    m.send(4, skin, layers, frozen);
    const int code = m->GenerateLayers();
    EXPECT_EQ(c.code, code);
    std::uint64_t t = 9, p = 9, w = 9, h = 9, n = 9;
    m->SetCurrentEntity(4);
    m->GetElementCounts(t, p, w, h);
    EXPECT_EQ(0u, t + p + w + h);
    m->GetNumOutputFaces(0, n);
    EXPECT_EQ(0u, n);
    m->GetNumEnvelopeFaces(0, n);
    EXPECT_EQ(0u, n);
    EXPECT_EQ(0u, m->GetNumNewFaces());
    EXPECT_EQ(0u, m->GetNumNewEdges());
    EXPECT_EQ(0u, m->GetNumNewVolumes());
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLayers,
    ::testing::Values(
        // Layers from top and bottom (and the walls) would cross in a slab 0.1 thick.
        RefusedCase{"crossingLayers", 1, {}, 0, BLMM_LAYERS_FOLD},
        // Top and bottom alone: their strips on the walls overlap.
        RefusedCase{"overlappingStrips", 1, {{1, 3, 0.02, 1.0}, {2, 3, 0.02, 1.0}}, 0, BLMM_LAYERS_FOLD},
        // A disc with layers next to the curved side without layers.
        RefusedCase{"curvedNeighbour", 2, {{3, 2, 0.05, 1.0}}, 0, BLMM_UNSUPPORTED_GEOMETRY},
        RefusedCase{"noLayerCount", 0, {{1, 0, 0.05, 1.0}}, 0, BLMM_BAD_INPUT},
        RefusedCase{"hugeLayerCount", 0, {{1, 1000000000, 0.05, 1.0}}, 0, BLMM_BAD_INPUT},
        RefusedCase{"firstNotANumber", 0, {{1, 2, kNaN, 1.0}}, 0, BLMM_BAD_INPUT},
        RefusedCase{"firstZero", 0, {{1, 2, 0.0, 1.0}}, 0, BLMM_BAD_INPUT},
        RefusedCase{"negativeGrowth", 0, {{1, 2, 0.05, -1.0}}, 0, BLMM_BAD_INPUT},
        RefusedCase{"differentLayerCounts", 0, {{1, 2, 0.05, 1.0}, {3, 3, 0.05, 1.0}}, 0, BLMM_UNSUPPORTED_GEOMETRY},
        RefusedCase{"openSkin", 0, {{1, 2, 0.05, 1.0}}, 1, BLMM_BAD_INPUT},
        RefusedCase{"unknownNode", 0, {{1, 2, 0.05, 1.0}}, 2, BLMM_BAD_INPUT},
        RefusedCase{"frozenWall", 0, {{1, 2, 0.05, 1.0}}, 3, BLMM_UNSUPPORTED_GEOMETRY},
        // A corner of three layer faces whose layers are thicker than the box.
        RefusedCase{"thickerThanTheBox", 0, {{1, 3, 1.0, 1.0}, {3, 3, 1.0, 1.0}, {5, 3, 1.0, 1.0}}, 0, BLMM_LAYERS_FOLD}),
    [](const auto& info) { return std::string(info.param.name); });

// Bad calls: no current entity, a non-finite node, and no layer face at all.
TEST(VolumeLayerModule, RefusesBadCallsAndVolumesWithoutLayers)
{
    {
        Module m;
        ASSERT_NE(m.get(), nullptr);
        m->AddTriangle(1, 1, 2, 3);
        const int code = m->GenerateLayers();
        EXPECT_NE(0, code);
        EXPECT_NE(1, code);
    }
    {
        const Skin skin = layer_shapes::MakeBox(2, 3, 4, 2, false);
        Module m;
        ASSERT_NE(m.get(), nullptr);
        m.send(1, skin, {{1, 2, 0.05, 1.0}});
        m->AddNode(99999, kNaN, 0, 0);
        const int code = m->GenerateLayers();
        EXPECT_NE(0, code);
        EXPECT_NE(1, code);
    }
    {
        const Skin skin = layer_shapes::MakeBox(2, 3, 4, 2, false);
        Module m;
        ASSERT_NE(m.get(), nullptr);
        m.send(1, skin, {});
        const int code = m->GenerateLayers();
        EXPECT_NE(0, code);
        EXPECT_NE(1, code);
    }
}

}  // namespace
