// The planar graph of a face's boundary loops (contour loops of numbered
// parameter-plane nodes, the first the outer loop, the others holes) and of
// chords between loop nodes: the edges around every node are ordered by
// direction, the faces of that rotation system are walked, and the faces
// that are not the outside of the outer loop or the inside of a hole are
// the regions the chords cut the face into.
//
// The node numbers of the loops are expected to be 1..N without gaps, in
// loop order (as the loop point clusters number them).
#ifndef QOR_PLANAR_GRAPH_EMBEDDING_H
#define QOR_PLANAR_GRAPH_EMBEDDING_H

#include <array>
#include <map>
#include <unordered_map>
#include <vector>

class CPassContourloop;

class PlanarGraphEmbedding {
public:
    using Point = std::array<double, 2>;

    PlanarGraphEmbedding() = default;

    // True when the regions were found: one new contour loop per region
    // (tag 1, closing node not repeated, fourth value 0) is appended to
    // regions, which the caller owns, and the regions are kept here.  False
    // when the input is refused (no loop, no chord, an odd chord list, a loop
    // without chord end, no rotation row) or the walk cannot close; regions
    // and the kept result are then unchanged.  A chord end or node number
    // that is not a loop node throws 1.
    bool embed(const std::vector<CPassContourloop*>& loops, const std::vector<int>& chords,
               std::vector<CPassContourloop*>& regions);

    // One (u, v) per distinct node, in ascending node number.
    const std::vector<Point>& points() const { return m_Points; }
    // Node numbers of each region in walk order, the first repeated at the end.
    const std::vector<std::vector<int>>& regionNodeLists() const { return m_RegionNodes; }
    // The same regions by 1-based position in the point list.
    const std::vector<std::vector<int>>& regionPointIndexLists() const { return m_RegionPointIndices; }

private:
    struct Work {
        std::map<int, Point> nodes;
        std::unordered_map<int, int> ranks;
        std::vector<Point> points;
        std::vector<std::vector<int>> chains;
        std::vector<std::vector<int>> loopChains;
        std::vector<std::vector<int>> rows;
    };

    static bool buildChains(const std::vector<CPassContourloop*>& loops, const std::vector<int>& chords, Work& work);
    static bool everyLoopHasChordEnd(const std::vector<CPassContourloop*>& loops, const std::vector<int>& chordRanks);
    static void buildNeighbourLists(Work& work);
    static void sortNeighboursByAngle(Work& work);
    static bool traceRegions(const Work& work, std::vector<std::vector<int>>& regions);
    static bool isBoundaryLoopRegion(const Work& work, const std::vector<int>& face, std::vector<int>& stamps);

    std::vector<Point> m_Points;
    std::vector<std::vector<int>> m_RegionNodes;
    std::vector<std::vector<int>> m_RegionPointIndices;
};

// The debug OBJ file of an embedding, "<model>_PlanarGraphEmbedding_faceID_
// <id>.obj" in the report directory: one "v u v 0" line per point, an empty
// line, "g virtual_face_<i>" and "f <indices...>" per region, an empty line.
// Written only when a report directory is set and both lists are non-empty;
// a file that cannot be opened is skipped.
void writePlanarGraphEmbeddingObj(const PlanarGraphEmbedding& graph, int faceId,
                                  const std::vector<PlanarGraphEmbedding::Point>& pts,
                                  const std::vector<std::vector<int>>& pointIndexRegions);

#endif
