// The check of the host's points a face depends on, made before the face is
// meshed: the coordinates of the vertices at the ends of its edges and of
// its facet nodes.  A face whose mesh would be built on a point the host
// answered wrongly fails instead of being meshed over it.
#ifndef QOR_HOST_POINT_SCREEN_H
#define QOR_HOST_POINT_SCREEN_H

#include <unordered_set>
#include <vector>

class IMeshEdge;
class IMeshFace;

class qorHostPointScreen {
public:
    // Coordinates beyond this magnitude are refused: sums of squares of
    // differences of such values (distances, areas) must stay finite, and
    // no model in any unit comes near it.
    static constexpr double kFarCoordinate = 1e100;

    // 0 when every vertex of the face's edges lies, finite and within
    // kFarCoordinate, at the ends of each of its edges (the curve at
    // parameters 0 and 1, within a tolerance relative to the edge and the
    // face) and every facet node of the face has finite coordinates within
    // kFarCoordinate (and finite (u, v) when the host gives them).
    // Otherwise 111 ("Bad input"): each bad vertex (kind 4) and each edge
    // with a bad facet point (kind 3) is reported once per screen, and the
    // face (kind 1), each with a report line that names what was wrong.  A curve the host cannot evaluate at its ends
    // is not judged here.
    int checkFace(IMeshFace* face);

    // The same check for edges meshed on their own, before any of them is
    // meshed: each edge still to be meshed from its curve answers finite
    // points along its parameter range, the same point when asked again,
    // its vertices at its curve's ends (within a tolerance relative to the
    // edge and to all the edges asked for), finite facet points, and a
    // length that is finite, positive, not vanishing against the edges
    // asked for, not shorter than the path through its own points and the
    // same when asked again.  Each bad edge (kind 3) or vertex (kind 4) is
    // reported with 111 and a report line; `edges` keeps the sound ones.
    // Answers 0 when all are sound, else 111.
    int checkEdges(std::vector<IMeshEdge*>& edges);

private:
    std::unordered_set<int> m_zReportedVertices;
    std::unordered_set<int> m_zReportedEdges;
};

#endif
