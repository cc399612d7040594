/*
 * Grows layers of wedges and hexahedra inward from chosen faces of a closed volume skin and works
 * out the surface left inside them. Nodes of the layer faces get one copy per layer; planar
 * neighbour faces take strips of quadrilaterals along the layers and are triangulated again
 * elsewhere. BuildVolumeLayers runs a Builder, whose steps share index-based arrays and depend on
 * the order set in run(). A step that cannot go on throws a Refusal; BuildVolumeLayers then
 * empties the output, restores the tag source and returns the code with its reason.
 */
#include "BLMM_VolumeLayers.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "cmu_triangulate.h"

namespace blmm {
namespace {

using V3 = Eigen::Vector3d;
using V2 = Eigen::Vector2d;

// A refused input leaves the builder with its reason.
struct Refusal {
    // Becomes the return value of BuildVolumeLayers; 0 is taken by success.
    int code;
    std::string why;
};

// The noreturn mark lets functions such as nodeOf and pairIndex end in a refusal without a return
// value.
[[noreturn]] void refuse(int code, std::string why) { throw Refusal{code, std::move(why)}; }

// Key of an undirected side: the smaller index goes in the upper 32 bits, so sides (7, 3) and (3,
// 7) both give 3 above and 7 below.
std::uint64_t sideKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// Twice the signed area of the triangle spanned by a and b, positive when b lies counter-clockwise
// of a. The fold and area tests below rely on this sign.
double cross2(const V2& a, const V2& b) { return a.x() * b.y() - a.y() * b.x(); }

// Distance of p to segment ab (2-D).
double segmentDistance(const V2& p, const V2& a, const V2& b)
{
    const V2 ab = b - a;
    const double len2 = ab.squaredNorm();
    // A segment of zero length has no direction, so t stays 0 and the distance to a is measured.
    double t = len2 > 0 ? (p - a).dot(ab) / len2 : 0.0;
    // Clamping keeps the nearest point on the segment. For a = (0, 0), b = (4, 0), p = (6, 0), t
    // is 24 / 16 = 1.5, cut to 1, and the distance is 2.
    t = std::clamp(t, 0.0, 1.0);
    return (a + t * ab - p).norm();
}

// Triangulates the polygon with holes given by closed loops (2-D points by
// index, the domain on their left) and interior points; answers triangles of
// point indices, counter-clockwise.
std::vector<std::array<int, 3>> triangulateLoops(const std::vector<V2>& points,
                                                 const std::vector<std::vector<int>>& loops)
{
    TriangulatorRecord in;
    TriangulatorRecord res;
    // Both records must start zeroed: input fields not set below then read as absent, and the
    // output arrays are null so that the library allocates them.
    std::memset(&in, 0, sizeof in);
    std::memset(&res, 0, sizeof res);
    std::vector<double> xy(2 * points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        xy[2 * i] = points[i].x();
        xy[2 * i + 1] = points[i].y();
    }
    std::vector<std::int64_t> segs;
    std::vector<double> holes;
    for (const std::vector<int>& loop : loops) {
        const size_t n = loop.size();
        for (size_t i = 0; i < n; ++i) {
            segs.push_back(loop[i]);
            // The modulo closes the loop: points 5, 8, 2 give the segments 5-8, 8-2 and 2-5.
            segs.push_back(loop[(i + 1) % n]);
        }
        // A point just right of the loop's longest side lies outside the
        // domain: it empties a hole (and nothing for the outer loop).
        size_t best = 0;
        double bestLen = -1.0;
        for (size_t i = 0; i < n; ++i) {
            const double len = (points[loop[(i + 1) % n]] - points[loop[i]]).norm();
            if (len > bestLen) {
                bestLen = len;
                best = i;
            }
        }
        const V2 a = points[loop[best]];
        const V2 b = points[loop[(best + 1) % n]];
        const V2 d = b - a;
        const V2 right(d.y(), -d.x());
        // The offset grows with the side's length. For a = (0, 0) and b = (2, 0), right is (0, -2)
        // and the hole point (1, -0.0002), just below a side whose domain lies above it.
        const V2 h = 0.5 * (a + b) + 1e-4 * right;
        holes.push_back(h.x());
        holes.push_back(h.y());
    }
    in.pointList = xy.data();
    in.numberOfPoints = static_cast<std::int64_t>(points.size());
    in.segmentList = segs.data();
    in.numberOfSegments = static_cast<std::int64_t>(segs.size() / 2);
    in.holeList = holes.data();
    in.numberOfHoles = static_cast<std::int64_t>(holes.size() / 2);
    // The p flag makes the segments binding and z counts points from zero, as the indices in segs
    // do.
    char switches[] = "pzQYPB";
    const int code = cmu_triangulate(switches, &in, &res, nullptr);
    std::vector<std::array<int, 3>> tris;
    // A changed point count would mean the library added or lost points; the triangles' indices
    // could then no longer be used with the caller's points.
    const bool ok = code == 0 && res.numberOfPoints == in.numberOfPoints && res.numberOfCorners == 3;
    if (ok) {
        tris.reserve(static_cast<size_t>(res.numberOfTriangles));
        for (std::int64_t t = 0; t < res.numberOfTriangles; ++t)
            tris.push_back({static_cast<int>(res.triangleList[3 * t]), static_cast<int>(res.triangleList[3 * t + 1]),
                            static_cast<int>(res.triangleList[3 * t + 2])});
    }
    // Freed before the refusals below, since they throw and would leave the library's arrays
    // behind.
    tri_free_record(&res);  // an output record: its hole and region lists stay null
    // Crossing segments get a code of their own, because they come from the layers' shape rather
    // than from the triangulation.
    if (code == TRI_ERROR_CROSSING_SEGMENTS)
        refuse(kFold, "the rest of a face without layers crosses its strips (the layers would cross)");
    if (!ok)
        refuse(kRemesh, "a face without layers could not be triangulated again");
    return tris;
}

// Carries one build from input to output. Nodes, elements and faces are handled by dense indices,
// and host ids come back through copyTag, baseTag and m_faceTag. The object is good for one run:
// m_index and m_faceTag are filled without being cleared first.
class Builder {
public:
    Builder(const VolumeSkin& skin, bool quadratic, TagSource& tags, VolumeLayers& out)
        : m_skin(skin), m_quadratic(quadratic), m_tags(tags), m_out(out)
    {
    }

    // The order is binding. orient needs the side table of readElements, readFaces needs outward
    // normals, and placeLayerNodes needs their sums. buildStrips needs the layer copies and
    // decides which nodes are dropped before buildFaces meshes around them. reportNodes comes last
    // because writing elements and faces is what fills m_used.
    void run()
    {
        readNodes();
        readElements();
        orient();
        readFaces();
        placeLayerNodes();
        buildStrips();
        buildElements();
        buildFaces();
        checkEnvelope();
        reportNodes();
    }

private:
    // ------------------------------------------------------------ input
    void readNodes()
    {
        const size_t n = m_skin.nodes.size();
        m_pos.resize(n);
        m_index.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const VolumeSkin::Node& node = m_skin.nodes[i];
            // A NaN or infinity would spread into the box, the volumes and the tolerances, so it
            // is stopped here.
            for (double c : node.xyz)
                if (!std::isfinite(c))
                    refuse(kBadInput, "a node coordinate is not finite");
            // The id-to-index map must be one to one, or elements would attach to the wrong copy.
            if (!m_index.emplace(node.id, static_cast<int>(i)).second)
                refuse(kBadInput, "a node id was sent twice");
            m_pos[i] = V3(node.xyz[0], node.xyz[1], node.xyz[2]);
        }
        V3 lo = V3::Constant(0), hi = V3::Constant(0);
        // Without nodes there is no first point to start the box from; centre and scale are then
        // zero.
        if (n) {
            lo = hi = m_pos[0];
            for (const V3& p : m_pos) {
                lo = lo.cwiseMin(p);
                hi = hi.cwiseMax(p);
            }
        }
        m_centre = 0.5 * (lo + hi);
        // The box diagonal is the length that the volume and thickness limits are measured
        // against.
        m_scale = (hi - lo).norm();
    }

    // Turns a host id into a dense index. It refuses unknown ids, so the arrays can be indexed
    // with its result unchecked.
    int nodeOf(Tag id) const
    {
        auto it = m_index.find(id);
        if (it == m_index.end())
            refuse(kBadInput, "an element or edge refers to a node that was not sent");
        return it->second;
    }

    // Fills m_el, m_elFace and m_sides, and proves the skin closed: each side must have exactly
    // two elements. Later steps look up the element across a side without testing for a missing
    // one.
    void readElements()
    {
        const size_t ne = m_skin.elements.size();
        if (ne == 0)
            refuse(kBadInput, "the volume has no face elements");
        m_el.resize(ne);
        m_elFace.resize(ne);
        for (size_t e = 0; e < ne; ++e) {
            const VolumeSkin::Element& el = m_skin.elements[e];
            if (el.corners != 3 && el.corners != 4)
                refuse(kBadInput, "a face element is neither a triangle nor a quadrilateral");
            // A fourth entry of -1 marks a triangle; corners() reads the count from it.
            m_el[e] = {-1, -1, -1, -1};
            for (int i = 0; i < el.corners; ++i)
                m_el[e][i] = nodeOf(el.nodes[i]);
            // A repeated corner would give a side from a node to itself.
            for (int i = 0; i < el.corners; ++i)
                for (int j = i + 1; j < el.corners; ++j)
                    if (m_el[e][i] == m_el[e][j])
                        refuse(kBadInput, "a face element uses one node twice");
            // Faces are numbered in the order their first element arrives; m_faceTag leads back
            // from that number to the host's tag.
            auto [it, added] = m_faceIndex.emplace(el.face, static_cast<int>(m_faceTag.size()));
            if (added)
                m_faceTag.push_back(el.face);
            m_elFace[e] = it->second;
        }
        // Sides and their (at most two) elements.
        m_sides.reserve(ne * 2);
        for (size_t e = 0; e < ne; ++e)
            for (int i = 0; i < corners(e); ++i) {
                // Both neighbours reach the same entry, whichever way each runs along the side.
                // The first fills slot 0, the second slot 1, and a third is refused.
                auto [it, added] = m_sides.try_emplace(sideKey(m_el[e][i], m_el[e][(i + 1) % corners(e)]),
                                                       std::array<int, 2>{-1, -1});
                std::array<int, 2>& uses = it->second;
                if (uses[0] < 0)
                    uses[0] = static_cast<int>(e);
                else if (uses[1] < 0)
                    uses[1] = static_cast<int>(e);
                else
                    refuse(kBadInput, "the skin is not a closed manifold surface (a side of three elements)");
            }
        for (const auto& side : m_sides)
            if (side.second[1] < 0)
                refuse(kBadInput, "the skin is not a closed surface (a side of one element)");
        // Edge segments.
        for (const VolumeSkin::Segment& s : m_skin.segments) {
            const int a = nodeOf(s.a), b = nodeOf(s.b);
            // A segment that begins and ends at one node has no side to stand for.
            if (a == b)
                continue;
            // emplace keeps the first entry, so a side sent for two edges stays with the first.
            // The same holds for a node where several edges meet, such as a corner of the volume.
            m_segmentEdge.emplace(sideKey(a, b), s.edge);
            m_nodeEdge.emplace(a, s.edge);
            m_nodeEdge.emplace(b, s.edge);
        }
    }

    int corners(size_t e) const { return m_el[e][3] < 0 ? 3 : 4; }

    // Tests the corner order as sent, without m_flip. Triangle (4, 7, 9) traverses 9 to 4, but not
    // 4 to 9.
    bool traverses(int e, int a, int b) const
    {
        const int n = corners(e);
        for (int i = 0; i < n; ++i)
            if (m_el[e][i] == a && m_el[e][(i + 1) % n] == b)
                return true;
        return false;
    }

    // Corners of element e in the outward orientation.
    std::array<int, 4> outward(int e) const
    {
        std::array<int, 4> c = m_el[e];
        // Only the used corners are reversed, so the -1 of a triangle stays last: (1, 2, 3, -1)
        // becomes (3, 2, 1, -1). m_flip must already hold 0 or 1 here.
        if (m_flip[e])
            std::reverse(c.begin(), c.begin() + corners(e));
        return c;
    }

    // Signed volume between the element and m_centre. Summed over a closed, evenly oriented shell
    // it gives the enclosed volume wherever the centre lies, positive when the normals point
    // outward. Measuring from the centre keeps the terms small for a skin far from the origin.
    double elementVolume(int e) const
    {
        const std::array<int, 4> c = outward(e);
        auto tet = [&](int a, int b, int d) {
            return (m_pos[a] - m_centre).dot((m_pos[b] - m_centre).cross(m_pos[d] - m_centre)) / 6.0;
        };
        double v = tet(c[0], c[1], c[2]);
        if (corners(e) == 4)
            v += tet(c[0], c[2], c[3]);
        return v;
    }

    // Orients every element outward: neighbours across a side traverse it in
    // opposite directions; of several shells the largest is the outer one.
    void orient()
    {
        const int ne = static_cast<int>(m_el.size());
        // Here -1 means not reached yet, 0 as sent and 1 reversed. The flood below fills one
        // connected shell for each start that is still -1.
        m_flip.assign(ne, -1);
        std::vector<int> stack;
        std::vector<std::vector<int>> shells;
        for (int start = 0; start < ne; ++start) {
            if (m_flip[start] >= 0)
                continue;
            shells.emplace_back();
            // The first element of a shell is taken as sent. This is provisional: the whole shell
            // may be turned once its volume is known.
            m_flip[start] = 0;
            stack.push_back(start);
            while (!stack.empty()) {
                const int e = stack.back();
                stack.pop_back();
                shells.back().push_back(e);
                const int n = corners(e);
                for (int i = 0; i < n; ++i) {
                    const int a = m_el[e][i], b = m_el[e][(i + 1) % n];
                    const std::array<int, 2>& uses = m_sides.at(sideKey(a, b));
                    const int other = uses[0] == e ? uses[1] : uses[0];
                    // Tells whether e runs from a to b once its own flip is applied.
                    const bool effective = traverses(e, a, b) != (m_flip[e] == 1);
                    // The neighbour has to run from b to a. If e runs a to b and the neighbour
                    // does so too as sent, it must be reversed (1); if it already runs b to a, it
                    // stays (0).
                    const int want = traverses(other, a, b) == !effective ? 0 : 1;
                    if (m_flip[other] < 0) {
                        m_flip[other] = want;
                        stack.push_back(other);
                    } else if (m_flip[other] != want) {
                        // Two paths through the shell demand opposite flips of one element, as on
                        // a Moebius strip, so no outward side exists.
                        refuse(kBadInput, "the skin cannot be oriented");
                    }
                }
            }
        }
        std::vector<double> volumes(shells.size(), 0.0);
        size_t outer = 0;
        for (size_t s = 0; s < shells.size(); ++s) {
            for (int e : shells[s])
                volumes[s] += elementVolume(e);
            // Magnitudes are compared, because a shell's sign still depends on how its first
            // element was sent.
            if (std::abs(volumes[s]) > std::abs(volumes[outer]))
                outer = s;
        }
        // The outer shell ends with a positive volume and the others with a negative one. Normals
        // on a cavity thus point into the cavity, away from the material, and the sum of all
        // shells is the material's volume.
        for (size_t s = 0; s < shells.size(); ++s) {
            const bool positive = s == outer;
            if ((volumes[s] > 0) != positive)
                for (int e : shells[s])
                    m_flip[e] ^= 1;
        }
        const double total = std::abs(volumes[outer]);
        // The limit scales with the cube of the box diagonal, so it works in any length unit.
        // Written with a negation, the test refuses a NaN as well.
        if (!(total > 1e-12 * m_scale * m_scale * m_scale))
            refuse(kBadInput, "the skin encloses no volume");
    }

    // ------------------------------------------------------------ faces
    void readFaces()
    {
        const int nf = static_cast<int>(m_faceTag.size());
        // A null entry means a face without layers; layerFace() tests for that.
        m_faceSpec.assign(nf, nullptr);
        m_layers = 0;
        for (int f = 0; f < nf; ++f) {
            auto it = m_skin.layerFaces.find(m_faceTag[f]);
            if (it == m_skin.layerFaces.end())
                continue;
            const LayerFaceSpec& spec = it->second;
            if (spec.layers < 1 || spec.layers > kMaxLayers)
                refuse(kBadInput, "a layer face asks for a layer count out of range");
            if (!(std::isfinite(spec.first) && spec.first > 0) || !(std::isfinite(spec.growth) && spec.growth > 0))
                refuse(kBadInput, "a layer face asks for a first height or growth that is not positive");
            // Layer faces that meet share the copies of their common nodes, so a node can have
            // only one number of copies. m_layers is 0 until the first layer face is seen.
            if (m_layers && m_layers != spec.layers)
                refuse(kUnsupported, "the layer faces of one volume ask for different layer counts");
            m_layers = static_cast<int>(spec.layers);
            m_faceSpec[f] = &spec;
        }
        if (!m_layers)
            refuse(kBadInput, "the volume has no layer face");
        // One row of m_layers + 1 entries per face; entry 0 stays 0, the skin itself.
        m_heights.assign(static_cast<size_t>(nf) * (m_layers + 1), 0.0);
        for (int f = 0; f < nf; ++f) {
            if (!m_faceSpec[f])
                continue;
            double h = m_faceSpec[f]->first, sum = 0.0;
            for (int k = 1; k <= m_layers; ++k) {
                sum += h;
                // Heights are measured from the skin, not from the layer before. A first height of
                // 1 with growth 2 and three layers gives 1, 3 and 7.
                m_heights[f * (m_layers + 1) + k] = sum;
                h *= m_faceSpec[f]->growth;
            }
            // Growth over many layers can overflow to infinity. The second test bounds the total
            // to a million box diagonals.
            if (!std::isfinite(sum) || sum > 1e6 * (m_scale > 0 ? m_scale : 1.0))
                refuse(kBadInput, "the layers of a face are too thick");
        }
        // Elements by face.
        m_faceElems.assign(nf, {});
        for (size_t e = 0; e < m_el.size(); ++e)
            m_faceElems[m_elFace[e]].push_back(static_cast<int>(e));
        // Node-face pairs (sorted), with normal sums for layer faces.
        std::vector<std::pair<int, int>> pairs;
        pairs.reserve(m_el.size() * 4);
        for (size_t e = 0; e < m_el.size(); ++e)
            for (int i = 0; i < corners(e); ++i)
                pairs.emplace_back(m_el[e][i], m_elFace[e]);
        // A node comes up once per element around it; sorting and removing repeats leaves one
        // entry per node and face, grouped by node.
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        const size_t nn = m_pos.size();
        m_nfStart.assign(nn + 1, 0);
        // Counts are stored one place ahead, so the running sum turns them into start positions.
        // Nodes with 2 and 1 faces give starts 0, 2, 3, and the faces of node n lie from
        // m_nfStart[n] up to m_nfStart[n + 1].
        for (const auto& p : pairs)
            ++m_nfStart[p.first + 1];
        for (size_t i = 0; i < nn; ++i)
            m_nfStart[i + 1] += m_nfStart[i];
        m_nfFace.resize(pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i)
            m_nfFace[i] = pairs[i].second;
        m_nfNormal.assign(pairs.size(), V3::Zero());
        for (size_t e = 0; e < m_el.size(); ++e) {
            const int f = m_elFace[e];
            if (!m_faceSpec[f])
                continue;
            const std::array<int, 4> c = outward(static_cast<int>(e));
            const int n = corners(e);
            for (int i = 0; i < n; ++i) {
                const V3 u = m_pos[c[(i + 1) % n]] - m_pos[c[i]];
                const V3 w = m_pos[c[(i + n - 1) % n]] - m_pos[c[i]];
                const V3 nrm = u.cross(w);
                const double len = nrm.norm();
                // A corner without area has no normal direction; dividing by its length would
                // bring in a NaN.
                if (!(len > 0))
                    continue;
                const double angle = std::atan2(len, u.dot(w));
                // Each unit normal is weighted by the corner's angle, so the way a face is cut
                // does not bias the sum. A flat square corner gives 90 degrees as one
                // quadrilateral, or 45 + 45 as two triangles.
                m_nfNormal[pairIndex(c[i], f)] += angle / len * nrm;
            }
        }
        m_plane.assign(nf, Plane{});
    }

    // Position of a node-face pair in m_nfFace and m_nfNormal. A plain scan will do, because a
    // node's range holds just the faces meeting there.
    size_t pairIndex(int node, int face) const
    {
        for (int i = m_nfStart[node]; i < m_nfStart[node + 1]; ++i)
            if (m_nfFace[i] == face)
                return static_cast<size_t>(i);
        refuse(kBadInput, "internal: node is not on the face");
    }

    // In-plane frame of a face. e1, e2 and normal form a right-handed set, so counter-clockwise in
    // the plane matches the face's own element order.
    struct Plane {
        int state = -1;  // -1 not yet known, 0 curved, 1 planar
        V3 normal = V3::Zero();
        V3 centre = V3::Zero();
        V3 e1 = V3::Zero(), e2 = V3::Zero();
        // Area of the original elements, which remeshFace compares with the area of the new ones.
        double area = 0.0;
    };

    // The plane of a face (normal along the face's own element orientation),
    // or a refusal when the face is not planar.
    const Plane& planeOf(int f)
    {
        Plane& pl = m_plane[f];
        if (pl.state < 0) {
            // The state stays at 0 unless all the tests below pass.
            pl.state = 0;
            V3 sum = V3::Zero(), centre = V3::Zero();
            int count = 0;
            for (int e : m_faceElems[f]) {
                // The corner order as sent is used here, not the outward one, so the normal agrees
                // with the directions from boundarySides.
                const std::array<int, 4>& c = m_el[e];
                if (corners(e) == 3)
                    sum += 0.5 * (m_pos[c[1]] - m_pos[c[0]]).cross(m_pos[c[2]] - m_pos[c[0]]);
                else
                    sum += 0.5 * (m_pos[c[2]] - m_pos[c[0]]).cross(m_pos[c[3]] - m_pos[c[1]]);
                for (int i = 0; i < corners(e); ++i) {
                    centre += m_pos[c[i]];
                    ++count;
                }
            }
            const double area = sum.norm();
            if (area > 0 && count) {
                pl.normal = sum / area;
                pl.centre = centre / count;
                pl.area = area;
                double deviation = 0.0, size = 0.0;
                for (int e : m_faceElems[f])
                    for (int i = 0; i < corners(e); ++i) {
                        const V3 d = m_pos[m_el[e][i]] - pl.centre;
                        // Distance of the node from the plane through the mean point.
                        deviation = std::max(deviation, std::abs(d.dot(pl.normal)));
                        size = std::max(size, d.norm());
                    }
                // The tolerance follows the face's size: a face reaching 100 from its centre may
                // stray by 0.0001.
                bool planar = deviation <= 1e-6 * size;
                // Every element faces the same way as the plane.
                for (int e : m_faceElems[f]) {
                    const std::array<int, 4>& c = m_el[e];
                    const V3 en = corners(e) == 3 ? V3((m_pos[c[1]] - m_pos[c[0]]).cross(m_pos[c[2]] - m_pos[c[0]]))
                                                  : V3((m_pos[c[2]] - m_pos[c[0]]).cross(m_pos[c[3]] - m_pos[c[1]]));
                    // An element facing the other way would cancel part of the area sum, and its
                    // sides would run backwards round the face.
                    if (!(en.dot(pl.normal) > 0))
                        planar = false;
                }
                if (planar) {
                    pl.state = 1;
                    // The helper axis must not be close to the normal, or their cross product
                    // would be too short to give a good direction.
                    const V3 any = std::abs(pl.normal.x()) < 0.9 ? V3::UnitX() : V3::UnitY();
                    pl.e1 = pl.normal.cross(any).normalized();
                    pl.e2 = pl.normal.cross(pl.e1);
                }
            }
        }
        if (pl.state != 1)
            refuse(kUnsupported, "a face without layers next to the layers is not planar");
        return pl;
    }

    // Coordinates of p in the face's frame. Any offset along the normal is lost, so p should lie
    // in the plane.
    V2 inPlane(const Plane& pl, const V3& p) const
    {
        const V3 d = p - pl.centre;
        return V2(d.dot(pl.e1), d.dot(pl.e2));
    }

    // Height of layer k above face f, for k from 0 to m_layers; f must be a layer face to get more
    // than zeros.
    double height(int f, int k) const { return m_heights[f * (m_layers + 1) + k]; }

    // ------------------------------------------------------------ layer nodes
    void placeLayerNodes()
    {
        const int nn = static_cast<int>(m_pos.size());
        m_slot.assign(nn, -1);
        m_slotNode.clear();
        for (int n = 0; n < nn; ++n)
            for (int i = m_nfStart[n]; i < m_nfStart[n + 1]; ++i)
                if (m_faceSpec[m_nfFace[i]]) {
                    m_slot[n] = static_cast<int>(m_slotNode.size());
                    m_slotNode.push_back(n);
                    // One slot per node, even where several layer faces meet, so neighbouring
                    // layers share their copies.
                    break;
                }
        const size_t ns = m_slotNode.size();
        const int L = m_layers;
        // Copies of slot s lie together: layer k is at s * L + (k - 1).
        m_copyPos.assign(ns * L, V3::Zero());
        m_copyTag.assign(ns * L, 0);
        m_slotKind.assign(ns, 0);
        m_slotOwner.assign(ns, 0);
        // Work space reused for every node (the sizes rarely change).
        Eigen::MatrixXd N, R, B, A, D;
        Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> cod;
        cod.setThreshold(1e-3);
        std::vector<int> layerFaces, planeFaces;
        for (size_t s = 0; s < ns; ++s) {
            const int n = m_slotNode[s];
            layerFaces.clear();
            planeFaces.clear();
            for (int i = m_nfStart[n]; i < m_nfStart[n + 1]; ++i)
                (m_faceSpec[m_nfFace[i]] ? layerFaces : planeFaces).push_back(i);
            // Two planes still leave a line to move along; a third would in general pin the node
            // in place.
            if (planeFaces.size() > 2)
                refuse(kUnsupported, "a layer node lies on three faces without layers");
            // Basis of the allowed offsets.
            if (planeFaces.empty()) {
                // With no plane to stay in, the offset may take any direction.
                B = Eigen::Matrix3d::Identity();
            } else if (planeFaces.size() == 1) {
                const Plane& pl = planeOf(m_nfFace[planeFaces[0]]);
                B.resize(3, 2);
                // On one plane the copies slide within it, along its two axes.
                B.col(0) = pl.e1;
                B.col(1) = pl.e2;
            } else {
                // On two planes the copies can move only along the line where the planes cross.
                // The length of this product is the sine of their angle, so the limit 0.05 is
                // about 3 degrees.
                const V3 t = planeOf(m_nfFace[planeFaces[0]]).normal.cross(planeOf(m_nfFace[planeFaces[1]]).normal);
                if (!(t.norm() > 0.05))
                    refuse(kUnsupported, "a layer node lies on two faces without layers that meet almost flat");
                B = t.normalized();
            }
            N.resize(static_cast<Eigen::Index>(layerFaces.size()), 3);
            R.resize(static_cast<Eigen::Index>(layerFaces.size()), L);
            for (size_t r = 0; r < layerFaces.size(); ++r) {
                const V3 sum = m_nfNormal[layerFaces[r]];
                // A zero sum means no usable corner, or corners that cancel; there is then no
                // direction to grow in.
                if (!(sum.norm() > 0))
                    refuse(kBadInput, "a layer face has a degenerate element");
                // The stored sums point outward, so the sign is turned to grow into the volume.
                N.row(static_cast<Eigen::Index>(r)) = -sum.normalized().transpose();
                // Row r asks that the offset, measured along that face's inward normal, equals the
                // face's height for each layer.
                for (int k = 1; k <= L; ++k)
                    R(static_cast<Eigen::Index>(r), k - 1) = height(m_nfFace[layerFaces[r]], k);
            }
            // Least squares of least norm: rank below 1e-3 of the largest
            // singular value counts as none, so faces meeting almost flat
            // share one offset instead of a huge one.
            A.noalias() = N * B;
            cod.compute(A);
            // All layers are solved with one factorisation, as columns of R. For two layer faces
            // at a right angle and height 1, the offset is 1 along both normals, about 1.41 long.
            D.noalias() = B * cod.solve(R);
            for (int k = 1; k <= L; ++k) {
                const V3 d = D.col(k - 1);
                for (size_t r = 0; r < layerFaces.size(); ++r) {
                    const double want = R(static_cast<Eigen::Index>(r), k - 1);
                    const double got = N.row(static_cast<Eigen::Index>(r)).dot(d);
                    // Least squares may miss a height when the faces' demands conflict. Anything
                    // from half to double the asked height is accepted, so a layer of 2 may end up
                    // between 1 and 4.
                    if (!(got > 0.5 * want && got < 2.0 * want))
                        refuse(kFold, "the layers cannot keep their heights at a corner or edge (they would fold)");
                }
                // In a sharp corner the offset grows much longer than the height. Between two
                // faces of equal height it is h / sin(angle / 2), so the factor 4 refuses angles
                // below about 29 degrees.
                if (!(d.norm() <= 4.0 * R.col(k - 1).maxCoeff()))
                    refuse(kFold, "the layers would fold at a sharp corner");
                // The offset counts from the skin node, since the heights are cumulative.
                m_copyPos[s * L + (k - 1)] = m_pos[n] + d;
                m_copyTag[s * L + (k - 1)] = m_tags.fresh();
            }
            // Records who owns the copies for reportNodes: 0 the volume, 1 a face, 2 an edge.
            if (planeFaces.empty()) {
                m_slotKind[s] = 0;
            } else if (planeFaces.size() == 1) {
                m_slotKind[s] = 1;
                m_slotOwner[s] = m_faceTag[m_nfFace[planeFaces[0]]];
            } else {
                m_slotKind[s] = 2;
                m_slotOwner[s] = edgeBetween(n, m_nfFace[planeFaces[0]], m_nfFace[planeFaces[1]]);
            }
        }
    }

    // True when one of the two elements at side a-b belongs to face f; false if the skin has no
    // such side.
    bool sideOnFace(int a, int b, int f) const
    {
        auto it = m_sides.find(sideKey(a, b));
        if (it == m_sides.end())
            return false;
        return m_elFace[it->second[0]] == f || m_elFace[it->second[1]] == f;
    }

    // The edge along which the layer copies of node n run: the one of its
    // segments that both faces share.
    Tag edgeBetween(int n, int f1, int f2) const
    {
        for (int e : m_faceElems[f1])
            for (int i = 0; i < corners(e); ++i) {
                if (m_el[e][i] != n)
                    continue;
                // The nodes after and before n are the two that share a side of this element with
                // it.
                for (int other : {m_el[e][(i + 1) % corners(e)], m_el[e][(i + corners(e) - 1) % corners(e)]}) {
                    // A side that lies on f2 as well as f1 is part of the border between the two
                    // faces, and that is where the copies slide.
                    if (!sideOnFace(n, other, f2))
                        continue;
                    auto seg = m_segmentEdge.find(sideKey(n, other));
                    if (seg != m_segmentEdge.end())
                        return seg->second;
                }
            }
        refuse(kUnsupported, "no edge joins two faces without layers at a layer node");
    }

    // ------------------------------------------------------------ strips
    struct StripQuad {
        std::array<int, 2> base;  // node indices a, b (a to b along the face)
        int k;                    // layer 1..L
    };

    // Output tag of node n in layer k. For k above 0 the node must have a slot, since m_slot is
    // used as an index unchecked.
    Tag copyTag(int n, int k) { return k == 0 ? baseTag(n) : m_copyTag[m_slot[n] * m_layers + (k - 1)]; }
    V3 copyPos(int n, int k) const { return k == 0 ? m_pos[n] : m_copyPos[m_slot[n] * m_layers + (k - 1)]; }

    Tag baseTag(int n)
    {
        const Tag id = m_skin.nodes[n].id;
        // A node the host keeps goes out under its own id and is not reported as new.
        if (m_skin.keptNodes.count(id))
            return id;
        // The recreated map ensures a node gets one new tag however often it is asked for. An
        // entry that is already in the tag source is used again.
        auto [it, added] = m_tags.recreated.try_emplace(id, 0);
        if (added)
            it->second = m_tags.fresh();
        // Marks the node for reportNodes. Asking for the tag of a node that does not end up in the
        // mesh would therefore report a stray node.
        m_used.insert(n);
        return it->second;
    }

    bool layerFace(int f) const { return m_faceSpec[f] != nullptr; }

    // Directed boundary sides of a face (along its own element orientation).
    std::vector<std::pair<int, int>> boundarySides(int f) const
    {
        std::vector<std::pair<int, int>> out;
        for (int e : m_faceElems[f]) {
            const int n = corners(e);
            for (int i = 0; i < n; ++i) {
                const int a = m_el[e][i], b = m_el[e][(i + 1) % n];
                const std::array<int, 2>& uses = m_sides.at(sideKey(a, b));
                const int other = uses[0] == e ? uses[1] : uses[0];
                // A side whose neighbour lies on another face is on the border. Its direction
                // keeps the face on the left when seen along the face's own normal.
                if (m_elFace[other] != f)
                    out.emplace_back(a, b);
            }
        }
        return out;
    }

    // Lays the strips over the faces without layers that touch the layers, and marks the old nodes
    // they cover. No mesh is written yet, because a dropped node can force further faces to be
    // meshed again.
    void buildStrips()
    {
        const int nf = static_cast<int>(m_faceTag.size());
        m_dropped.assign(m_pos.size(), 0);
        m_changed.assign(nf, 0);
        m_strips.assign(nf, {});
        // Faces without layers that hold a layer node.
        for (int n : m_slotNode)
            for (int i = m_nfStart[n]; i < m_nfStart[n + 1]; ++i)
                if (!layerFace(m_nfFace[i]))
                    m_changed[m_nfFace[i]] = 1;
        for (int f = 0; f < nf; ++f) {
            if (!m_changed[f])
                continue;
            // A face that must keep its mesh cannot take strips.
            if (m_skin.frozenFaces.count(m_faceTag[f]))
                refuse(kUnsupported, "a frozen face without layers meets the layers");
            const Plane& pl = planeOf(f);
            std::vector<StripQuad>& strips = m_strips[f];
            for (const auto& [a, b] : boundarySides(f)) {
                // A strip stands on a side whose two ends both have copies; other border sides
                // only end at the layers.
                if (m_slot[a] < 0 || m_slot[b] < 0)
                    continue;
                const std::array<int, 2>& uses = m_sides.at(sideKey(a, b));
                const int across = m_elFace[uses[0]] == f ? uses[1] : uses[0];
                // Both ends can be layer nodes although the side itself borders no layer face. No
                // layer element would then stand behind a strip here.
                if (!layerFace(m_elFace[across]))
                    refuse(kUnsupported, "a face without layers has a side between two layer nodes that no layer face holds");
                // With three layers, two such sides give six quadrilaterals.
                for (int k = 1; k <= m_layers; ++k)
                    strips.push_back({{a, b}, k});
            }
            // The copies of a lone node would run into the face with no strip beside them.
            if (strips.empty())
                refuse(kUnsupported, "a face without layers meets the layers at a point only");
            // Quads of the strip (2-D), and the nodes they cover.
            struct Quad2 {
                // Corners in plane coordinates, plus the box widened by reach, so that looking up
                // one cell is enough for a node.
                V2 c[4];
                double reach;
                double lo[2], hi[2];
            };
            std::vector<Quad2> quads;
            quads.reserve(strips.size());
            double cell = 0.0;
            for (const StripQuad& q : strips) {
                const int a = q.base[0], b = q.base[1];
                Quad2 g;
                // Outer side from a to b, then back along the inner one. The face lies to the left
                // of a to b, so the corners run counter-clockwise.
                g.c[0] = inPlane(pl, copyPos(a, q.k - 1));
                g.c[1] = inPlane(pl, copyPos(b, q.k - 1));
                g.c[2] = inPlane(pl, copyPos(b, q.k));
                g.c[3] = inPlane(pl, copyPos(a, q.k));
                // All four corner triangles must have positive area, which holds just for a
                // strictly convex quadrilateral. The inside test below depends on it.
                if (!(cross2(g.c[1] - g.c[0], g.c[2] - g.c[0]) > 0) || !(cross2(g.c[2] - g.c[0], g.c[3] - g.c[0]) > 0) ||
                    !(cross2(g.c[1] - g.c[0], g.c[3] - g.c[0]) > 0) || !(cross2(g.c[2] - g.c[1], g.c[3] - g.c[1]) > 0))
                    refuse(kFold, "a strip quadrilateral on a face without layers would fold");
                // Nodes closer than half the last layer's height to the strip go.
                // (a node on a strip's border, such as an old node of an
                // edge the strips run along, goes as well).
                const double side = 0.5 * ((g.c[3] - g.c[0]).norm() + (g.c[2] - g.c[1]).norm());
                // Only the last layer keeps clear space ahead of it, so the new triangles there do
                // not become slivers: 0.4 thick gives a reach of 0.2. Layers below it use a tiny
                // reach that catches nodes on their border.
                g.reach = q.k == m_layers ? 0.5 * side : 1e-9 * (side + (g.c[1] - g.c[0]).norm());
                for (int d = 0; d < 2; ++d) {
                    g.lo[d] = std::min({g.c[0][d], g.c[1][d], g.c[2][d], g.c[3][d]}) - g.reach;
                    g.hi[d] = std::max({g.c[0][d], g.c[1][d], g.c[2][d], g.c[3][d]}) + g.reach;
                    // With cells as large as the largest widened box, each quadrilateral falls
                    // into just a few of them.
                    cell = std::max(cell, g.hi[d] - g.lo[d]);
                }
                quads.push_back(g);
            }
            // Bucket the quads on a grid of their largest extent.
            std::map<std::pair<long long, long long>, std::vector<int>> grid;
            auto cellOf = [&](double v) { return static_cast<long long>(std::floor(v / cell)); };
            for (size_t q = 0; q < quads.size(); ++q)
                for (long long i = cellOf(quads[q].lo[0]); i <= cellOf(quads[q].hi[0]); ++i)
                    for (long long j = cellOf(quads[q].lo[1]); j <= cellOf(quads[q].hi[1]); ++j)
                        grid[{i, j}].push_back(static_cast<int>(q));
            for (int e : m_faceElems[f])
                for (int i = 0; i < corners(e); ++i) {
                    const int n = m_el[e][i];
                    // Layer nodes lie on the strips by construction and must stay. A node already
                    // dropped through another face needs no second test.
                    if (m_slot[n] >= 0 || m_dropped[n])
                        continue;
                    const V2 p = inPlane(pl, m_pos[n]);
                    auto it = grid.find({cellOf(p.x()), cellOf(p.y())});
                    if (it == grid.end())
                        continue;
                    for (int q : it->second) {
                        const Quad2& g = quads[q];
                        bool inside = true;
                        double dist = 1e300;
                        for (int s = 0; s < 4; ++s) {
                            // Left of all four sides means inside; a point on a side is left to
                            // the distance test.
                            if (cross2(g.c[(s + 1) % 4] - g.c[s], p - g.c[s]) <= 0)
                                inside = false;
                            dist = std::min(dist, segmentDistance(p, g.c[s], g.c[(s + 1) % 4]));
                        }
                        if (inside || dist <= g.reach) {
                            m_dropped[n] = 1;
                            break;
                        }
                    }
                }
        }
        // Dropped nodes: the host must allow them to go, and every face that
        // holds one is meshed again.
        for (size_t n = 0; n < m_pos.size(); ++n) {
            if (!m_dropped[n])
                continue;
            const Tag id = m_skin.nodes[n].id;
            // A kept node may still go when the host also lists it among its user nodes.
            if (m_skin.keptNodes.count(id) && !m_skin.userNodes.count(id))
                refuse(kFold, "a node the host keeps lies inside the layers");
            for (int i = m_nfStart[n]; i < m_nfStart[n + 1]; ++i) {
                const int f = m_nfFace[i];
                if (layerFace(f))
                    refuse(kFold, "the layers reach a node of a layer face");
                if (m_skin.frozenFaces.count(m_faceTag[f]))
                    refuse(kUnsupported, "the layers reach a frozen face");
                // This face may have no strips at all; remeshFace then triangulates the whole of
                // it without the node, and refuses if it is not planar.
                m_changed[f] = 1;
            }
        }
    }

    // ------------------------------------------------------------ elements
    static double det3(const V3& a, const V3& b, const V3& c) { return a.dot(b.cross(c)); }

    // Stacks one wedge or hexahedron per layer on each element of the layer faces, after testing
    // that none is turned inside out.
    void buildElements()
    {
        const int L = m_layers;
        for (size_t e = 0; e < m_el.size(); ++e) {
            if (!layerFace(m_elFace[e]))
                continue;
            const int n = corners(e);
            std::array<int, 4> in = outward(static_cast<int>(e));
            std::reverse(in.begin(), in.begin() + n);  // base normal points inward
            for (int k = 1; k <= L; ++k) {
                V3 lo[4], hi[4];
                for (int i = 0; i < n; ++i) {
                    lo[i] = copyPos(in[i], k - 1);
                    hi[i] = copyPos(in[i], k);
                }
                for (int i = 0; i < n; ++i) {
                    const int nx = (i + 1) % n, pv = (i + n - 1) % n;
                    const V3 up = hi[i] - lo[i];
                    // At each corner the two sides and the upward edge must be right-handed, at
                    // the lower and the upper end alike. A twisted or crossed column fails at one
                    // of them at least.
                    if (!(det3(lo[nx] - lo[i], lo[pv] - lo[i], up) > 0) || !(det3(hi[nx] - hi[i], hi[pv] - hi[i], up) > 0))
                        refuse(kFold, "a layer element would be inverted");
                }
                if (n == 3) {
                    std::array<Tag, 6> w;
                    for (int i = 0; i < 3; ++i) {
                        // Corners 0 to 2 are the side nearer the skin, and corner 3 + i lies above
                        // corner i. The tetrahedra in checkEnvelope count on this order.
                        w[i] = copyTag(in[i], k - 1);
                        w[3 + i] = copyTag(in[i], k);
                    }
                    m_out.wedges.push_back(w);
                } else {
                    std::array<Tag, 8> h;
                    for (int i = 0; i < 4; ++i) {
                        h[i] = copyTag(in[i], k - 1);
                        h[4 + i] = copyTag(in[i], k);
                    }
                    m_out.hexas.push_back(h);
                }
            }
        }
    }

    // ------------------------------------------------------------ faces out
    void addElement(FaceMesh& mesh, const std::array<int, 4>& c, int n, int k, bool linear)
    {
        if (n == 3) {
            mesh.triangles.push_back({copyTag(c[0], k), copyTag(c[1], k), copyTag(c[2], k)});
            mesh.triangleLinear.push_back(linear);
        } else {
            mesh.quads.push_back({copyTag(c[0], k), copyTag(c[1], k), copyTag(c[2], k), copyTag(c[3], k)});
            mesh.quadLinear.push_back(linear);
        }
    }

    // Writes each face twice: for the output in the host's corner order, and for the envelope
    // oriented outward, with the layers taken away.
    void buildFaces()
    {
        const int nf = static_cast<int>(m_faceTag.size());
        for (int f = 0; f < nf; ++f) {
            FaceMesh skin{m_faceTag[f], {}, {}, {}, {}};
            FaceMesh envelope{m_faceTag[f], {}, {}, {}, {}};
            if (layerFace(f)) {
                // The face keeps its mesh; its innermost copy joins the envelope.
                for (int e : m_faceElems[f]) {
                    addElement(skin, m_el[e], corners(e), 0, !m_quadratic);
                    // The envelope sees this face moved inward by all its layers.
                    addElement(envelope, outward(e), corners(e), m_layers, false);
                }
            } else if (!m_changed[f]) {
                // A face untouched by strips and dropped nodes passes through with its elements as
                // they are.
                for (int e : m_faceElems[f]) {
                    addElement(skin, m_el[e], corners(e), 0, false);
                    addElement(envelope, outward(e), corners(e), 0, false);
                }
            } else {
                remeshFace(f, skin, envelope);
                m_out.changedFaces.push_back(m_faceTag[f]);
            }
            m_out.outputFaces.push_back(std::move(skin));
            m_out.envelopeFaces.push_back(std::move(envelope));
        }
    }

    // A planar face without layers: strips along its layer sides, the rest
    // triangulated again in its plane without the dropped nodes.
    void remeshFace(int f, FaceMesh& skin, FaceMesh& envelope)
    {
        const Plane& pl = planeOf(f);
        // The new triangles have no flip of their own, so one flag has to serve the whole face;
        // the loop below makes sure it does.
        const bool flipped = m_flip[m_faceElems[f][0]] == 1;
        for (int e : m_faceElems[f])
            if ((m_flip[e] == 1) != flipped)
                refuse(kUnsupported, "a face without layers is oriented both ways");
        for (const StripQuad& q : m_strips[f]) {
            const int a = q.base[0], b = q.base[1];
            // Strips go to the output face only. They border the layers, so the envelope leaves
            // them out.
            skin.quads.push_back({copyTag(a, q.k - 1), copyTag(b, q.k - 1), copyTag(b, q.k), copyTag(a, q.k)});
            skin.quadLinear.push_back(!m_quadratic);
        }
        // Boundary loops, each node replaced by its innermost copy.
        std::unordered_map<int, int> next;
        std::unordered_set<int> onBoundary;
        for (const auto& [a, b] : boundarySides(f)) {
            if (!next.emplace(a, b).second)
                refuse(kUnsupported, "a face without layers touches itself at a node");
            onBoundary.insert(a);
        }
        std::vector<V2> points;
        std::vector<std::pair<int, int>> pointNode;  // (node, layer)
        std::unordered_map<Tag, int> pointOfTag;
        auto pointFor = [&](int n, int k) {
            // Points are matched by tag, so each node and layer gives one point. Asking for the
            // tag also marks a base node as used, so only nodes that stay may be passed in.
            const Tag t = copyTag(n, k);
            auto [it, added] = pointOfTag.try_emplace(t, static_cast<int>(points.size()));
            if (added) {
                points.push_back(inPlane(pl, copyPos(n, k)));
                pointNode.emplace_back(n, k);
            }
            return it->second;
        };
        std::vector<std::vector<int>> loops;
        std::unordered_set<int> visited;
        for (const auto& [start, unused] : next) {
            (void)unused;
            if (visited.count(start))
                continue;
            std::vector<int> loop;
            int n = start;
            do {
                if (!visited.insert(n).second)
                    refuse(kUnsupported, "a face without layers has a broken boundary");
                // A dropped border node is skipped, which joins its two neighbours directly.
                if (!m_dropped[n]) {
                    // Layer nodes give way to their innermost copy, because the strips fill the
                    // ground up to there.
                    const int p = pointFor(n, m_slot[n] >= 0 ? m_layers : 0);
                    if (loop.empty() || loop.back() != p)
                        loop.push_back(p);
                }
                auto it = next.find(n);
                if (it == next.end())
                    refuse(kUnsupported, "a face without layers has an open boundary");
                // The walk ends when it is back at its start; holes in the face make further
                // loops, started by the outer iteration.
                n = it->second;
            } while (n != start);
            // The last point may equal the first after the walk, and the loop is closed
            // implicitly, so repeats at the end go.
            while (loop.size() > 1 && loop.front() == loop.back())
                loop.pop_back();
            if (loop.size() < 3)
                refuse(kFold, "the layers cover a whole boundary loop of a face without layers");
            loops.push_back(std::move(loop));
        }
        // Interior nodes that stay.
        for (int e : m_faceElems[f])
            for (int i = 0; i < corners(e); ++i) {
                const int n = m_el[e][i];
                // Border nodes were already handled, in part through their copies; adding them
                // again at layer 0 would put points under the strips.
                if (!onBoundary.count(n) && !m_dropped[n])
                    pointFor(n, 0);
            }
        // The largest loop must still run counter-clockwise: strips from
        // two sides that pass each other turn it round.
        double largest = 0.0;
        for (const std::vector<int>& loop : loops) {
            double signedArea = 0.0;
            // Shoelace sum, positive for counter-clockwise. The square (0, 0), (1, 0), (1, 1), (0,
            // 1) gives 0 + 0.5 + 0.5 + 0 = 1.
            for (size_t i = 0; i < loop.size(); ++i)
                signedArea += 0.5 * cross2(points[loop[i]], points[loop[(i + 1) % loop.size()]]);
            // Sizes are compared without sign but the sign is kept, since the test below needs it.
            if (std::abs(signedArea) > std::abs(largest))
                largest = signedArea;
        }
        if (!(largest > 0))
            refuse(kFold, "the strips of a face without layers pass each other (the layers would cross)");
        const std::vector<std::array<int, 3>> tris = triangulateLoops(points, loops);
        // The strips and the rest cover the face exactly.
        double area = 0.0;
        for (const StripQuad& q : m_strips[f]) {
            const V2 c0 = inPlane(pl, copyPos(q.base[0], q.k - 1)), c1 = inPlane(pl, copyPos(q.base[1], q.k - 1));
            const V2 c2 = inPlane(pl, copyPos(q.base[1], q.k)), c3 = inPlane(pl, copyPos(q.base[0], q.k));
            area += 0.5 * (cross2(c1 - c0, c2 - c0) + cross2(c2 - c0, c3 - c0));
        }
        for (const std::array<int, 3>& t : tris) {
            const std::array<int, 3>& corner = t;
            const double a = 0.5 * cross2(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]);
            // A triangle of zero or negative area would spoil the volume mesh and make the
            // coverage sum meaningless.
            if (!(a > 0))
                refuse(kRemesh, "a face without layers gets a degenerate triangle");
            area += a;
            std::array<Tag, 3> tags;
            // Leads from the point index back to its node and layer, then to the output tag.
            for (int i = 0; i < 3; ++i)
                tags[i] = copyTag(pointNode[corner[i]].first, pointNode[corner[i]].second);
            skin.triangles.push_back(tags);
            skin.triangleLinear.push_back(false);
            // Swapped after the skin got its copy: the output keeps the face's own orientation,
            // the envelope needs the outward one.
            if (flipped)
                std::swap(tags[1], tags[2]);
            envelope.triangles.push_back(tags);
            envelope.triangleLinear.push_back(false);
        }
        // Overlapping pieces make the sum too large and gaps make it too small. On a face of area
        // 50 the two may differ by 0.00005.
        if (!(std::abs(area - pl.area) <= 1e-6 * pl.area))
            refuse(kRemesh, "the strips and the rest of a face without layers do not cover it");
    }

    // ------------------------------------------------------------ checks
    std::unordered_map<Tag, std::array<double, 3>> positions()
    {
        std::unordered_map<Tag, std::array<double, 3>> out;
        out.reserve(m_pos.size() + m_copyPos.size());
        for (size_t n = 0; n < m_pos.size(); ++n) {
            const Tag id = m_skin.nodes[n].id;
            // Nodes that got no output tag, such as dropped ones the host does not keep, yield 0
            // and are left out.
            const Tag t = m_skin.keptNodes.count(id) ? id : m_tags.recreated.count(id) ? m_tags.recreated.at(id) : 0;
            if (t)
                out[t] = {m_pos[n].x(), m_pos[n].y(), m_pos[n].z()};
        }
        for (size_t i = 0; i < m_copyPos.size(); ++i)
            out[m_copyTag[i]] = {m_copyPos[i].x(), m_copyPos[i].y(), m_copyPos[i].z()};
        return out;
    }

    // The envelope must enclose what the skin encloses less the layers, and
    // every inner copy must face the way its base faces.
    void checkEnvelope()
    {
        for (size_t e = 0; e < m_el.size(); ++e) {
            if (!layerFace(m_elFace[e]))
                continue;
            const std::array<int, 4> c = outward(static_cast<int>(e));
            const int n = corners(e);
            for (int i = 0; i < n; ++i) {
                // Corner normals of the base element and of its innermost copy; a negative product
                // means the copy has turned over.
                const V3 b = (m_pos[c[(i + 1) % n]] - m_pos[c[i]]).cross(m_pos[c[(i + n - 1) % n]] - m_pos[c[i]]);
                const V3 t = (copyPos(c[(i + 1) % n], m_layers) - copyPos(c[i], m_layers))
                                 .cross(copyPos(c[(i + n - 1) % n], m_layers) - copyPos(c[i], m_layers));
                if (!(b.dot(t) > 0))
                    refuse(kFold, "the innermost layer would be inverted");
            }
        }
        const auto where = positions();
        double skinVolume = 0.0;
        // Cavity shells count negatively, so this is the volume of the material alone.
        for (size_t e = 0; e < m_el.size(); ++e)
            skinVolume += elementVolume(static_cast<int>(e));
        const double inner = EnclosedVolume(m_out.envelopeFaces, where);
        double layers = 0.0;
        auto at = [&](Tag t) {
            const std::array<double, 3>& p = where.at(t);
            return V3(p[0], p[1], p[2]);
        };
        auto tet = [&](Tag a, Tag b, Tag c, Tag d) { return det3(at(b) - at(a), at(c) - at(a), at(d) - at(a)) / 6.0; };
        // A wedge is cut into three tetrahedra. With a right triangle of area 0.5 and height 1
        // each has 1/6, together 0.5.
        for (const auto& w : m_out.wedges)
            layers += tet(w[0], w[1], w[2], w[3]) + tet(w[1], w[2], w[3], w[4]) + tet(w[2], w[3], w[4], w[5]);
        // Five tetrahedra fill a hexahedron: in a unit cube four corner ones of 1/6 and a middle
        // one of 1/3.
        for (const auto& h : m_out.hexas)
            layers += tet(h[0], h[1], h[3], h[4]) + tet(h[1], h[2], h[3], h[6]) + tet(h[1], h[3], h[4], h[6]) +
                      tet(h[1], h[4], h[5], h[6]) + tet(h[3], h[4], h[6], h[7]);
        // At least a thousandth of the volume must remain. Envelope sides that have passed through
        // each other give a tiny or negative value.
        if (!(inner > 1e-3 * skinVolume))
            refuse(kFold, "the layers would cross each other (nothing is left inside them)");
        // Warped quadrilaterals may be cut along different diagonals, so the sums need not match
        // exactly. With a skin volume of 1000 and layers of 100, the difference may reach 5.001.
        if (!(std::abs(inner + layers - skinVolume) <= 1e-6 * skinVolume + 0.05 * layers))
            refuse(kFold, "the layers would overlap each other");
        // Volumes can balance while parts of the envelope still cross, so the surface itself is
        // tested as well.
        if (SurfaceSelfIntersects(m_out.envelopeFaces, where))
            refuse(kFold, "the layers would cross each other or the skin");
    }

    // ------------------------------------------------------------ new nodes
    void reportNodes()
    {
        std::unordered_map<Tag, size_t> faceGroup, edgeGroup;
        // Finds or opens the group of an owner. The reference is valid only until the next group
        // is added, so it is used at once.
        auto group = [](std::vector<NodeGroup>& groups, std::unordered_map<Tag, size_t>& index, Tag owner) -> NodeGroup& {
            auto [it, added] = index.try_emplace(owner, groups.size());
            if (added)
                groups.push_back({owner, {}});
            return groups[it->second];
        };
        // m_used has no fixed order; sorting makes the output repeatable.
        std::vector<int> used(m_used.begin(), m_used.end());
        std::sort(used.begin(), used.end());
        for (int n : used) {
            const NodeOut out{m_tags.recreated.at(m_skin.nodes[n].id), {m_pos[n].x(), m_pos[n].y(), m_pos[n].z()}};
            // A recreated node on an edge belongs to that edge. Any other is filed under the first
            // face in its list.
            auto edge = m_nodeEdge.find(n);
            if (edge != m_nodeEdge.end())
                group(m_out.edgeNodes, edgeGroup, edge->second).nodes.push_back(out);
            else
                group(m_out.faceNodes, faceGroup, m_faceTag[m_nfFace[m_nfStart[n]]]).nodes.push_back(out);
        }
        for (size_t s = 0; s < m_slotNode.size(); ++s)
            for (int k = 1; k <= m_layers; ++k) {
                const size_t i = s * m_layers + (k - 1);
                const NodeOut out{m_copyTag[i], {m_copyPos[i].x(), m_copyPos[i].y(), m_copyPos[i].z()}};
                // Copies go to the owner found by placeLayerNodes; kind 0 has no owner tag because
                // the volume takes them.
                if (m_slotKind[s] == 0)
                    m_out.volumeNodes.push_back(out);
                else if (m_slotKind[s] == 1)
                    group(m_out.faceNodes, faceGroup, m_slotOwner[s]).nodes.push_back(out);
                else
                    group(m_out.edgeNodes, edgeGroup, m_slotOwner[s]).nodes.push_back(out);
            }
    }

    // Also keeps the layer count well within an int, to which m_layers narrows it.
    static constexpr long long kMaxLayers = 1000;

    // Held by reference, as are the tag source and the output, so all three must outlive the
    // builder.
    const VolumeSkin& m_skin;
    bool m_quadratic;
    TagSource& m_tags;
    VolumeLayers& m_out;

    // Host node id to position in m_pos.
    std::unordered_map<Tag, int> m_index;
    std::vector<V3> m_pos;
    // Apex of the element volumes.
    V3 m_centre = V3::Zero();
    double m_scale = 0.0;
    std::vector<std::array<int, 4>> m_el;
    std::vector<int> m_elFace;
    // Per element: 1 if its corners must be reversed to face outward.
    std::vector<int> m_flip;
    // Two elements per side, both set once readElements is done.
    std::unordered_map<std::uint64_t, std::array<int, 2>> m_sides;
    std::unordered_map<std::uint64_t, Tag> m_segmentEdge;
    std::unordered_map<int, Tag> m_nodeEdge;
    std::unordered_map<Tag, int> m_faceIndex;
    std::vector<Tag> m_faceTag;
    // Points into the skin's layerFaces; null for a face without layers.
    std::vector<const LayerFaceSpec*> m_faceSpec;
    std::vector<std::vector<int>> m_faceElems;
    // Filled on demand by planeOf, so a curved face away from the layers causes no refusal.
    std::vector<Plane> m_plane;
    int m_layers = 0;
    std::vector<double> m_heights;
    std::vector<int> m_nfStart;
    std::vector<int> m_nfFace;
    // Angle-weighted outward normals, parallel to m_nfFace; zero for faces without layers.
    std::vector<V3> m_nfNormal;
    // Node to slot, -1 for a node without layer copies; m_slotNode leads back.
    std::vector<int> m_slot;
    std::vector<int> m_slotNode;
    std::vector<int> m_slotKind;
    // A face or edge tag, depending on m_slotKind; 0 for the volume.
    std::vector<Tag> m_slotOwner;
    std::vector<V3> m_copyPos;
    std::vector<Tag> m_copyTag;
    // Old nodes covered by strips or too close to them.
    std::vector<char> m_dropped;
    // Faces without layers that must be meshed again.
    std::vector<char> m_changed;
    std::vector<std::vector<StripQuad>> m_strips;
    // Recreated skin nodes that appear in the output.
    std::unordered_set<int> m_used;
};

}  // namespace

// Sums signed tetrahedra between each face element and the origin. The faces must form a closed
// surface oriented outward for the result to be the volume inside.
double EnclosedVolume(const std::vector<FaceMesh>& faces, const std::unordered_map<Tag, std::array<double, 3>>& positions)
{
    auto at = [&](Tag t) {
        auto it = positions.find(t);
        // A tag without a position is put at the origin, so its tetrahedra add nothing.
        return it == positions.end() ? V3::Zero() : V3(it->second[0], it->second[1], it->second[2]);
    };
    double v = 0.0;
    for (const FaceMesh& f : faces) {
        for (const auto& t : f.triangles)
            v += at(t[0]).dot(at(t[1]).cross(at(t[2]))) / 6.0;
        for (const auto& q : f.quads)
            v += (at(q[0]).dot(at(q[1]).cross(at(q[2]))) + at(q[0]).dot(at(q[2]).cross(at(q[3])))) / 6.0;
    }
    return v;
}

// Returns 0 on success, or the refusal's code with the reason in why. After a failure out is empty
// and tags is as it was before the call.
int BuildVolumeLayers(const VolumeSkin& skin, bool quadraticLayers, TagSource& tags, VolumeLayers& out, std::string& why)
{
    out = VolumeLayers{};
    why.clear();
    // Copied before the builder draws any tag, so a failed run gives back both its fresh tags and
    // its recreated nodes.
    const TagSource saved = tags;
    // Also the answer for a standard exception, which carries no code of its own.
    int code = kBadInput;
    try {
        Builder(skin, quadraticLayers, tags, out).run();
        return 0;
    } catch (const Refusal& r) {
        why = r.why;
        code = r.code;
    } catch (const std::exception& e) {
        why = e.what();
    }
    // The builder writes straight into out, so a late refusal leaves elements and faces there that
    // have to go.
    out = VolumeLayers{};
    tags = saved;
    return code;
}

}  // namespace blmm
