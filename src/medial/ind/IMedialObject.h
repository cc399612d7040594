// The medial axis of a face: its medial edges and vertices, read as copies
// of their records, its straight segments, and the cut lines chosen from it
// for block decomposition.  A face hands out the object it holds
// (IMeshFace::queryMedialObject).
#ifndef IMEDIALOBJECT_H
#define IMEDIALOBJECT_H

#include <map>
#include <set>
#include <vector>

#include "MedialRecords.h"

class IMedialObject {
public:
    virtual ~IMedialObject() = default;
    // Computes the medial axis (once per object): 0 on success, else an
    // error code.
    virtual int compute2DMedialObject() = 0;
    // Number of medial edges of the current view, and copies of their
    // records into the list or into caller records (answers the number
    // copied; 0 for a null pointer).
    virtual int queryNumMedialEdges() = 0;
    virtual int getMedialEdges(MedialEdgeList& edges) = 0;
    virtual int copyMedialEdges(MedialEdgeRecord* edges) = 0;
    // The same for the medial vertices.
    virtual int queryNumMedialVertices() = 0;
    virtual int getMedialVertices(MedialVertexList& vertices) = 0;
    virtual int copyMedialVertices(MedialVertexRecord* vertices) = 0;
    // The straight two-point segments of the medial graph.
    virtual int queryNumMedialSegments() = 0;
    virtual int getMedialSegments(MedialEdgeList& segments) = 0;
    virtual int copyMedialSegments(MedialEdgeRecord* segments) = 0;
    // The reserved count (always 0).
    virtual int queryNumReserved() = 0;
    // Cut lines across the junction-junction edges: appends boundary node
    // lists to the map; answers the number of keys (1 without a triangle
    // map).
    virtual int computeJunctionCuts(std::map<int, std::vector<int>>& cuts, const std::set<int>& protectedNodes) = 0;
    // The first two entries of every reserved pair list; answers the count.
    virtual int copyReservedPairs(int (*pairs)[2]) = 0;
    // One cut near each end of the single long edge of a strip-like face,
    // away from the protected (u, v) points by at least distance: 1 when
    // the cuts were chosen, else 0.
    virtual int computeStripCuts(std::map<int, std::vector<int>>& cuts,
                                 const std::map<int, std::vector<double>>& protectedPoints, double distance) = 0;
    // Evenly spaced cuts around the single closed edge of a ring-like face,
    // for pieces pieces: 1 for a single-loop axis, else 0.
    virtual int computeLoopCuts(std::map<int, std::vector<int>>& cuts,
                                const std::map<int, std::vector<double>>& protectedPoints, double distance,
                                int pieces) = 0;
    // Switches between the full and the pruned view of the axis.
    virtual void setPruned(bool pruned) = 0;
    virtual bool isPruned() = 0;
    // Writes the edge and vertex summary to report channel 1.
    virtual void dumpMedialObject() = 0;
};

#endif
