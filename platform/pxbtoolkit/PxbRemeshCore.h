// The remesher's core on plain data: an input surface (vertices, feature edges
// and triangles with the caller's ids and tags), the size controls read from
// the settings tree, and the remeshed output with dense ids from 0.  Kept free
// of the settings tree and the stores so that the geometry code (CGAL) sits
// in one source.
#ifndef QOR_PXB_REMESH_CORE_H
#define QOR_PXB_REMESH_CORE_H

#include <string>
#include <vector>

namespace pxb {
namespace remesh {

struct InputVertex {
    unsigned id;
    double xyz[3];
    unsigned tag;
};

struct InputEdge {
    unsigned vertexIds[2];
    unsigned tag;
};

struct InputFace {
    unsigned vertexIds[3];
    unsigned tag;
};

// A surface control: faces of the listed tags get their own size, minimum
// and points around a circle, or are copied unchanged when frozen.  A value
// below 0 was not given.
struct SurfaceControl {
    std::vector<unsigned> tags;
    double size = -1.0;
    double minimumSize = -1.0;
    double pointsAroundCircle = -1.0;
    bool frozen = false;
};

// A size control on feature edges: the element length along edges of the
// listed tags is bounded by `size`; frozen edges keep their vertices.
struct CurveControl {
    std::vector<unsigned> tags;
    double size = -1.0;
    bool frozen = false;
};

// A bounding volume: inside it the element size is bounded by `size`.
struct VolumeControl {
    enum Kind { OrientedBox, Cylinder, Sphere };
    Kind kind = Sphere;
    double origin[3] = {0.0, 0.0, 0.0};  // box corner, sphere centre
    double axes[3][3] = {};              // box edge vectors from the corner
    double axisEnds[2][3] = {};          // cylinder axis end points
    double radius = 0.0;
    double size = -1.0;

    bool contains(const double p[3]) const;
};

struct Options {
    double elementSize = -1.0;
    double minimumSize = -1.0;
    bool minimumSizeGiven = false;    // else a tenth of the element size
    double pointsAroundCircle = 0.0;  // 0: no curvature bound
    std::vector<SurfaceControl> surfaceControls;
    std::vector<CurveControl> curveControls;
    std::vector<VolumeControl> volumeControls;
    unsigned iterations = 5;          // remeshing passes (the interrupt is polled between them)
    // Largest dihedral angle (degrees) across which an edge inside one patch
    // is still remeshed freely; sharper edges are kept as constraints.
    double sharpEdgeAngle = 45.0;
};

struct OutputVertex {
    double xyz[3];
    unsigned tag;
};

struct OutputEdge {
    unsigned vertexIds[2];
    unsigned tag;
};

struct OutputFace {
    unsigned vertexIds[3];
    unsigned tag;
};

struct Intersection {
    double location[3];
    unsigned edgeId;  // 3 x face id + the face's edge (corner k to corner k+1) that crosses
    unsigned faceId;  // the face crossed
};

// Statuses the remesher answers.
enum Status : int {
    StatusSuccess = 0,
    StatusInterrupted = 1,
    StatusInternalError = 2,
    StatusInvalidSettings = 3,
    StatusDuplicatedFacets = 7,
    StatusInconsistentNormals = 8,
    StatusInvalidOutputElements = 9,
    StatusIntersections = 10,
};

struct Result {
    int status = StatusSuccess;
    std::string message;
    std::vector<int> modelIds;  // face tags where errors were found, ascending
    std::vector<OutputVertex> vertices;
    std::vector<OutputEdge> edges;
    std::vector<OutputFace> faces;
    std::vector<Intersection> intersections;
};

typedef bool (*InterruptFunction)(void* userData);

// Remeshes the input.  Output ids are positions in the result's arrays.  On a
// status other than success and intersections the output is left empty,
// except for invalid output elements (the output is kept for inspection).
void run(const std::vector<InputVertex>& vertices, const std::vector<InputEdge>& edges,
         const std::vector<InputFace>& faces, const Options& options,
         InterruptFunction interrupt, void* interruptData, Result& result);

// Checks the options; false with a message for a missing or invalid value.
bool validateOptions(const Options& options, std::string& message);

}  // namespace remesh
}  // namespace pxb

#endif
