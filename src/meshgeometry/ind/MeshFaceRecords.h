// Small records that a face keeps for other meshing steps and hands out
// through its interface: the host's node lines, id lists, edge and flange
// rows, two-word values of the shaper records, and the maps the planar
// generator's set-up passes in.
#ifndef MESHFACERECORDS_H
#define MESHFACERECORDS_H

#include <cstdint>
#include <map>
#include <vector>

class IMeshEdge;

// Two 8-byte words kept together (a shaper value, a frame or vector entry).
struct MeshFacePair {
    double first = 0.0;
    double second = 0.0;
};

// One facet line of a face (a host node line): its id, node ids, points
// (three doubles each) and the local spacing at each node.
struct CFacetLine {
    int id = 0;
    std::vector<int> nodeIds;
    std::vector<double> points;
    std::vector<double> spacings;
};

// A closed node loop made of facet lines: its id, the lines it is made of
// and the labels of its nodes in loop order.
struct CFacetLineLoop {
    int id = 0;
    std::vector<int> facetLineIds;
    std::vector<int> nodeLabels;
};

// A row record of the face: an edge record (stored per face use) or a
// flange row.  Both have this form.
struct MeshFaceEdgeRecord {
    int key = 0;
    int faceTag = 0;
    int value = 0;
    int flag = 0;
    double valuesA[2] = {0.0, 0.0};
    int ints[3] = {0, 0, 0};
    double valuesB[2] = {0.0, 0.0};
};

// The strip record of a narrow strip face: the face's host id, a present
// flag (1 for every stored record), the band width of its rows and the
// number of rows (1 or 2).
struct MeshFaceStripRecord {
    int32_t faceId = 0;
    int32_t present = 0;
    double bandWidth = 0.0;
    int32_t rows = 0;
};

// An object that a caller hands over to the face; the face deletes it.
class MeshFaceAttachment {
public:
    virtual ~MeshFaceAttachment() = default;
};

// Node id -> generator index map of the planar generator's set-up.
using MeshFaceIndexMap = std::map<int, int>;

// Edges added to the face by the meshers, by id.
using MeshFaceAddedEdgeMap = std::map<int, IMeshEdge*>;

// Results of the shape analyses kept on a face: the primary and secondary
// face axis (angle in degrees, 2-D unit direction with z = 0, code; code -1
// while not set), the box-with-hole kind (0 none, 9 circular hole, 11
// convex polygonal hole) and the face's multiblock state and group number.
struct MeshFaceAxisRecord {
    double dAngle = 0.0;
    double adDirection[3] = {0.0, 0.0, 0.0};
    int iCode = -1;
};
struct MeshFaceShapeRecord {
    MeshFaceAxisRecord zPrimaryAxis;
    MeshFaceAxisRecord zSecondaryAxis;
    int iBoxWithHoleKind = 0;
    int iMultiblockState = 0;
    int iMultiblockGroup = 0;

    // The face-axis operations of a mesh face over this record: the primary
    // or secondary axis (angle, 3 direction values, code); the query answers
    // 1 while the axis is unset (code -1).
    void setFaceAxis(double angle, const double* direction, int code, bool secondary)
    {
        MeshFaceAxisRecord& axis = secondary ? zSecondaryAxis : zPrimaryAxis;
        axis.dAngle = angle;
        for (int k = 0; k < 3; ++k)
            axis.adDirection[k] = direction != nullptr ? direction[k] : 0.0;
        axis.iCode = code;
    }
    int queryFaceAxis(double* angle, double* direction, int* code, bool secondary) const
    {
        const MeshFaceAxisRecord& axis = secondary ? zSecondaryAxis : zPrimaryAxis;
        if (angle != nullptr)
            *angle = axis.dAngle;
        for (int k = 0; direction != nullptr && k < 3; ++k)
            direction[k] = axis.adDirection[k];
        if (code != nullptr)
            *code = axis.iCode;
        return axis.iCode == -1 ? 1 : 0;
    }
    int queryMultiblockState(int* group) const
    {
        if (group != nullptr)
            *group = iMultiblockGroup;
        return iMultiblockState;
    }
    void setMultiblockState(int state, int group)
    {
        iMultiblockState = state;
        iMultiblockGroup = group;
    }
};

#endif
