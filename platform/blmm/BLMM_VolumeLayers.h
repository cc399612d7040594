// Layer generation of the volume layer mesher, on plain records.
//
// One call builds the layers of one volume from its closed skin mesh:
//  - a layer face grows `layers` layers inward; the heights are first,
//    first*growth, first*growth^2, ... (growth is the face's "other" value);
//  - every node of a layer face is offset along the inward normals of the
//    layer faces that meet there: the offset d of layer k solves
//    n_f . d = (sum of the first k heights of face f) for each such face f
//    (least squares of least norm where the faces do not allow an exact
//    answer), so a flat face keeps its height and an edge or corner keeps the
//    height of each face meeting there;
//  - a node that also lies on a planar face without layers keeps its offsets
//    in that face's plane (two such faces: along their common edge); that
//    face gets one strip of quadrilaterals per layer along each side it
//    shares with a layer face, and the rest of it is triangulated again in
//    its plane;
//  - wedges are built over triangles, hexahedra over quadrilaterals;
//  - the envelope is the innermost layer surface with the other faces'
//    remaining parts, oriented outward.
// Anything else (a curved face without layers next to the layers, layers that
// would fold, invert or cross, an open or badly oriented skin) is refused.
#ifndef BLMM_VOLUMELAYERS_H
#define BLMM_VOLUMELAYERS_H

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace blmm {

using Tag = std::int64_t;

struct LayerFaceSpec {
    long long layers = 0;
    double first = 0.0;
    double growth = 0.0;
};

// The skin of one volume as the host sent it.
struct VolumeSkin {
    struct Node {
        Tag id;
        double xyz[3];
    };
    struct Element {
        Tag face;
        int corners;  // 3 or 4
        Tag nodes[4];
    };
    struct Segment {
        Tag edge;
        Tag a, b;
    };
    std::vector<Node> nodes;
    std::vector<Element> elements;
    std::vector<Segment> segments;
    std::unordered_set<Tag> frozenFaces;
    // Nodes the host keeps (persistent and user-defined ones): they come back
    // under their own id and are never reported as new.
    std::unordered_set<Tag> keptNodes;
    // Kept nodes the host allows to fall out of use (user-defined points).
    std::unordered_set<Tag> userNodes;
    std::unordered_map<Tag, LayerFaceSpec> layerFaces;
};

struct NodeOut {
    Tag tag;
    double xyz[3];
};

// New nodes that belong to one face or one edge.
struct NodeGroup {
    Tag owner;
    std::vector<NodeOut> nodes;
};

struct FaceMesh {
    Tag face;
    std::vector<std::array<Tag, 3>> triangles;
    std::vector<std::array<Tag, 4>> quads;
    // Whether the element's edges belong to layer elements (kept linear).
    std::vector<char> triangleLinear;
    std::vector<char> quadLinear;
};

struct VolumeLayers {
    std::vector<NodeGroup> faceNodes;
    std::vector<NodeGroup> edgeNodes;
    std::vector<NodeOut> volumeNodes;
    std::vector<FaceMesh> outputFaces;
    std::vector<FaceMesh> envelopeFaces;
    std::vector<std::array<Tag, 6>> wedges;
    std::vector<std::array<Tag, 8>> hexas;
    // Faces without layers whose mesh was changed (strips, dropped nodes).
    std::vector<Tag> changedFaces;
};

// Answers of BuildVolumeLayers: 0, or why no layers were made.
enum : int { kLayersBuilt = 0, kBadInput = 2, kUnsupported = 3, kFold = 4, kRemesh = 5 };

// Tags handed out over one layer run (all volumes): new nodes get tags from
// `next` up (above every node id sent, so a tag never names a node the host
// has); a node the host deleted keeps one new tag in every volume that uses
// it.
struct TagSource {
    Tag next = 1;
    std::unordered_map<Tag, Tag> recreated;
    Tag fresh() { return next++; }
};

// Builds the layers of one volume.  Answers kLayersBuilt, or another code
// with `why` set, `out` emptied and `tags` as they were when the layers are
// refused.
int BuildVolumeLayers(const VolumeSkin& skin, bool quadraticLayers, TagSource& tags, VolumeLayers& out,
                      std::string& why);

// Signed volume enclosed by a face mesh list, from the given node positions
// (a tag missing from `positions` counts as the origin).
double EnclosedVolume(const std::vector<FaceMesh>& faces,
                      const std::unordered_map<Tag, std::array<double, 3>>& positions);

// Whether two triangles of a face mesh list (quadrilaterals split) that
// share no node meet; a tag missing from `positions` counts as a meeting.
bool SurfaceSelfIntersects(const std::vector<FaceMesh>& faces,
                           const std::unordered_map<Tag, std::array<double, 3>>& positions);

}  // namespace blmm

#endif
