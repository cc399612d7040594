// The remesher behind a remesher operation's execute: reads the settings tree
// and the input store, runs the remesh core and writes the output store and
// the status report.
//
// Settings read (keys of the tree):
//   remesher group  = group 36 of group 17 of the root
//   size group      = group 10 of the remesher group: 39 element size, 19 minimum size
//   circle group    = group 34 of the size group: 28 points around a circle
//   controls        = list option 9 of the remesher group; entries by type key:
//     33 surface control: 21 face tags, 39 size, 19 minimum, 37 false = frozen,
//        option 28 of its group 34 = points around a circle
//      8 size control on feature edges: 21 edge tags, 39 size, 37 false = frozen
//     40 bounding-volume control: 22 topology names, 39 size
//   topologies      = named children of option 25 of group 24 of the root:
//     option 32 shape ("oriented_box", "cylinder", "sphere"), children
//     "origin", "axes" (list), "axis" (list), "radius"
#include "PxbRemeshCore.h"
#include "PxbToolkitInternal.h"

#include <cmath>
#include <string>

namespace pxb {
namespace {

constexpr uint32_t kNone = SettingsTree::npos;

struct SettingsReader {
    const SettingsTree& tree;

    uint32_t option(uint32_t parent, int key) const
    {
        return parent == kNone ? kNone : tree.findOption(parent, key);
    }
    uint32_t group(uint32_t parent, int key) const
    {
        return parent == kNone ? kNone : tree.findGroup(parent, key);
    }
    uint32_t child(uint32_t parent, const char* name) const
    {
        return parent == kNone ? kNone : tree.findChildByName(parent, name);
    }
    // A number, or `fallback` when the node holds none.  A present value that
    // is no number reads as NaN so that validation rejects it.
    double number(uint32_t node, double fallback) const
    {
        if (node == kNone || !tree.node(node).isSet())
            return fallback;
        double value = 0.0;
        return tree.node(node).getDouble(value) ? value : std::nan("");
    }
    // False only when the node holds a false value.
    bool notFalse(uint32_t node) const
    {
        bool value = true;
        if (node == kNone || !tree.node(node).getBool(value))
            return true;
        return value;
    }
    bool vector(uint32_t node, double xyz[3]) const
    {
        return node != kNone && tree.node(node).getVector(xyz);
    }
    std::vector<unsigned> tags(uint32_t list) const
    {
        std::vector<unsigned> result;
        if (list == kNone)
            return result;
        const int n = tree.listSize(list);
        for (int i = 0; i < n; ++i) {
            int value = 0;
            const uint32_t item = tree.listItem(list, i);
            if (item != kNone && tree.node(item).getInt(value) && value >= 0)
                result.push_back(static_cast<unsigned>(value));
        }
        return result;
    }
};

// Reads one bounding volume; false when the topology is missing or incomplete.
bool readVolume(const SettingsReader& in, uint32_t topology, remesh::VolumeControl& volume)
{
    std::string shape;
    const uint32_t shapeNode = in.option(topology, 32);
    if (shapeNode == kNone || !in.tree.node(shapeNode).getString(shape))
        return false;
    if (shape == "oriented_box") {
        volume.kind = remesh::VolumeControl::OrientedBox;
        const uint32_t axes = in.child(topology, "axes");
        if (!in.vector(in.child(topology, "origin"), volume.origin) || axes == kNone ||
            in.tree.listSize(axes) != 3)
            return false;
        for (int k = 0; k < 3; ++k)
            if (!in.vector(in.tree.listItem(axes, k), volume.axes[k]))
                return false;
        return true;
    }
    if (shape == "cylinder") {
        volume.kind = remesh::VolumeControl::Cylinder;
        const uint32_t axis = in.child(topology, "axis");
        volume.radius = in.number(in.child(topology, "radius"), -1.0);
        if (axis == kNone || in.tree.listSize(axis) != 2)
            return false;
        return in.vector(in.tree.listItem(axis, 0), volume.axisEnds[0]) &&
               in.vector(in.tree.listItem(axis, 1), volume.axisEnds[1]) && volume.radius >= 0.0;
    }
    if (shape == "sphere") {
        volume.kind = remesh::VolumeControl::Sphere;
        volume.radius = in.number(in.child(topology, "radius"), -1.0);
        return in.vector(in.child(topology, "origin"), volume.origin) && volume.radius >= 0.0;
    }
    return false;
}

// Fills the options from the tree; false with a message for a control that
// cannot be honoured (unknown topology, unreadable shape).
bool readOptions(const SettingsTree& tree, remesh::Options& options, std::string& message)
{
    const SettingsReader in{tree};
    const uint32_t remesher = in.group(in.group(tree.root(), 17), 36);
    const uint32_t size = in.group(remesher, 10);
    options.elementSize = in.number(in.option(size, 39), -1.0);
    const uint32_t minimum = in.option(size, 19);
    options.minimumSizeGiven = minimum != kNone && tree.node(minimum).isSet();
    options.minimumSize = in.number(minimum, -1.0);
    options.pointsAroundCircle = in.number(in.option(in.group(size, 34), 28), 0.0);

    const uint32_t topologies = in.option(in.group(tree.root(), 24), 25);
    const uint32_t list = in.option(remesher, 9);
    const int n = list == kNone ? 0 : tree.listSize(list);
    for (int i = 0; i < n; ++i) {
        const uint32_t entry = tree.listItem(list, i);
        if (entry == kNone)
            continue;
        const int type = tree.node(entry).typeKey;
        if (type == 33) {
            remesh::SurfaceControl control;
            control.tags = in.tags(in.option(entry, 21));
            control.size = in.number(in.option(entry, 39), -1.0);
            control.minimumSize = in.number(in.option(entry, 19), -1.0);
            control.pointsAroundCircle = in.number(in.option(in.group(entry, 34), 28), -1.0);
            control.frozen = !in.notFalse(in.option(entry, 37));
            options.surfaceControls.push_back(control);
        } else if (type == 8) {
            remesh::CurveControl control;
            control.tags = in.tags(in.option(entry, 21));
            control.size = in.number(in.option(entry, 39), -1.0);
            control.frozen = !in.notFalse(in.option(entry, 37));
            options.curveControls.push_back(control);
        } else if (type == 40) {
            const double volumeSize = in.number(in.option(entry, 39), -1.0);
            const uint32_t names = in.option(entry, 22);
            const int numNames = names == kNone ? 0 : tree.listSize(names);
            for (int k = 0; k < numNames; ++k) {
                std::string name;
                const uint32_t item = tree.listItem(names, k);
                if (item == kNone || !tree.node(item).getString(name))
                    continue;
                remesh::VolumeControl volume;
                volume.size = volumeSize;
                const uint32_t topology = in.child(topologies, name.c_str());
                if (topology == kNone || !readVolume(in, topology, volume)) {
                    message = "bounding volume '" + name + "' is missing or incomplete";
                    return false;
                }
                options.volumeControls.push_back(volume);
            }
        }
    }
    return true;
}

bool callInterrupt(void* data)
{
    return static_cast<const RemeshContext*>(data)->interruptRequested();
}

int finish(RemeshContext& context, const remesh::Result& result)
{
    SurfaceMeshStore& out = context.output;
    for (std::size_t i = 0; i < result.vertices.size(); ++i)
        out.createVertex(static_cast<unsigned>(i), result.vertices[i].xyz, result.vertices[i].tag);
    for (std::size_t i = 0; i < result.edges.size(); ++i)
        out.createFeatureEdge(static_cast<unsigned>(i), result.edges[i].vertexIds, result.edges[i].tag);
    for (std::size_t i = 0; i < result.faces.size(); ++i)
        out.createFace(static_cast<unsigned>(i), result.faces[i].vertexIds, result.faces[i].tag);
    for (const remesh::Intersection& x : result.intersections)
        out.addIntersection(x.location, x.edgeId, x.faceId);
    out.commit();

    context.report.setStatus(result.status);
    if (!result.message.empty())
        context.report.setMessage(result.message);
    for (int tag : result.modelIds)
        context.report.addModelId(tag);
    return result.status;
}

}  // namespace

int pxbRunRemesh(RemeshContext& context)
{
    context.output.clear();
    remesh::Result result;
    remesh::Options options;
    if (!readOptions(context.settings, options, result.message) ||
        !remesh::validateOptions(options, result.message)) {
        result.status = remesh::StatusInvalidSettings;
        return finish(context, result);
    }

    const SurfaceMeshStore& in = context.input;
    std::vector<remesh::InputVertex> vertices;
    vertices.reserve(in.numVertices());
    for (const StoreVertex& v : in.vertices())
        vertices.push_back({v.id, {v.xyz[0], v.xyz[1], v.xyz[2]}, v.tag});
    std::vector<remesh::InputEdge> edges;
    edges.reserve(in.numEdges());
    for (const StoreEdge& e : in.edges())
        edges.push_back({{e.vertexIds[0], e.vertexIds[1]}, e.tag});
    std::vector<remesh::InputFace> faces;
    faces.reserve(in.numFaces());
    for (const StoreFace& f : in.faces())
        faces.push_back({{f.vertexIds[0], f.vertexIds[1], f.vertexIds[2]}, f.tag});

    remesh::run(vertices, edges, faces, options, &callInterrupt, &context, result);
    return finish(context, result);
}

}  // namespace pxb
