// The map surface mesher singleton: the free-map machinery with a wider
// corner window (15 to 165 degrees) and side ratio (30); every face it
// cannot map is marked failed before the final mesh, so that no face is
// meshed freely.
#ifndef QOR_QOR_SURFACE_MAP_MESHER_H
#define QOR_QOR_SURFACE_MAP_MESHER_H

#include <map>
#include <utility>
#include <vector>

#include "qorSurfaceFreeMapMesher.h"

class IMeshEdge;
class IMeshVertex;
class IMeshVolume;
class INode;
class ISuperMeshEdge;
struct FreeMapContext;

class qorSurfaceMapMesher : public qorSurfaceFreeMapMesher {
public:
    static qorSurfaceMapMesher* getInstance();
    static void releaseInstance();

    ~qorSurfaceMapMesher() override = default;
    int mesh(int count, IMeshFace** faces) override;
    // The map mesher's side test: each of the two independent sides of a
    // four-sided face within the side-ratio limit of its opposite side
    // (sweep targets and faces of other side counts pass).
    int checkFilletRatios(IMeshFace* face) override;
    // Map meshing takes its one corner window for every face.
    void getCornerAngleLimits(IMeshFace* /*face*/, double limits[2]) override { getCornerAngleWindow(limits); }

    // Writes the free-map parameter block for map meshing.
    virtual void setMapMeshingParameters();
    // Status 1 on every face that is neither frozen nor meshed and did not
    // get free-map status 4.
    virtual void markFacesForFinalMesh(int count, IMeshFace** faces);
    // Whether the assignment leaves anything to map: always in hex-sweep
    // meshing; else a face that is no sweep target with free-map status 4
    // or 5, frozen, or meshed.
    static bool hasMappedFaces(int count, IMeshFace** faces);
    // One vertex of a face's single loop, in loop order: its index among
    // the loop's points, the point of its node (x, y, z), its (u, v), the
    // vertex and its interior angle in degrees.
    struct LoopCorner {
        int index = -1;
        double x = 0.0, y = 0.0, z = 0.0, u = 0.0, v = 0.0;
        IMeshVertex* vertex = nullptr;
        double angle = 0.0;
    };
    // The corner candidates of a face of one loop: each loop vertex with
    // the interior angle between its neighbouring loop points; a vertex
    // next to a segment shorter than a thousandth of the loop's extent in
    // the parameter plane counts as straight (180).  0; 1 for a face of
    // more loops or none, or whose geometry face has no points; else the
    // loop's code.  A loop without edges throws 1.
    virtual int collectLoopCorners(IMeshFace* face, std::vector<LoopCorner>& corners);
    // The driver: counts (intervals phase), sample mesh of the list (sample
    // phase; the skip-post-checks option stops there), the faces not mapped
    // marked failed, then the final phase: the walls of a repair volume by
    // transfinite mapping, the common pipeline, the quad orientation walk
    // and the summary report.  0 or an error code (an integer error is
    // reported; the library and sweep errors pass).
    virtual int meshMappedFaces(int count, IMeshFace** faces);
    // Clears the faces' meshes, sides and clans, prepares their edges again
    // and maps them anew; 0 or an error code (value is not read).
    int remeshFaces(int count, IMeshFace** faces, int value) override;

    // Node id to node of one face's transfinite meshing.
    using TransfiniteNodeMap = std::map<int, INode*>;
    // The transfinite meshing of the mapped wall faces of repair volumes,
    // each in 3-D from its boundary nodes and four corners; a face that
    // failed gets status 107 and ends the call with 107 (74 is reported
    // for a mesh that breaks the quad-only request).  0 or an error code.
    virtual int mesh3DTransfinite(int count, IMeshFace** faces);
    // One face: 0 when done or nothing to do (a meshed face, a face whose
    // boundary is not meshed), else its code (reported): 1, 89, 102.
    virtual int mesh3DTransfinite(IMeshFace* face);
    // The record from the face's loop nodes and corners; the boundary nodes
    // into the map.  0 (also for a face without four corners, the record
    // then empty), 89, or 1 for an unexpected failure.
    virtual int buildTransfiniteInput(IMeshFace* face, TransfiniteNodeMap& nodes, FreeMapContext& record);
    // Solves the record and creates its nodes and quadrilaterals on the
    // face (mesh origin 5); 0 or 89.
    virtual int createTransfiniteMesh(IMeshFace* face, TransfiniteNodeMap& nodes, FreeMapContext& record);

    // Free-map assignment, then in hex-sweep meshing the layer counts of
    // the sweep volume's walls.
    int assignIntervals(int count, IMeshFace** faces) override;
    // The group walks, their held counts and the clan passes, the check of
    // opposite counts, then in hex-sweep meshing an even source boundary
    // for quad-only meshing.
    int processSpecialFaces(int count, IMeshFace** faces) override;
    // Of the cylindrical faces not picked whose sides are not all counted,
    // the most constrained one (a frozen face, a face with frozen edges,
    // then one more per counted side that is not a slave side; the first
    // on ties), marked picked; null when none.
    virtual IMeshFace* chooseNextSeedFace(int count, IMeshFace** faces);
    // The clan passes over every registered clan once the groups are done:
    // empty clans deleted, the clans seeded, then deviating and frozen
    // clans imposed again.  0 (the passes' answers are not used).
    virtual int settleClanPasses(int count, IMeshFace** faces);
    // Opposite sides into clans as the free-map mesher ties them, a side
    // without a clan of its own taking its twin's; a clan made for a
    // cylindrical face keeps the face's host id.  0 or a merge's result.
    int buildFaceClans(IMeshFace* face) override;
    // The faces of one group kind in list order, their number: 9 open
    // three-sided faces (no cylinder, no fillet), 3 open cylinders (then
    // stacked), 8 open four-sided fillets, 10 three-sided fillets, 1 plain
    // faces, 2 no cylinder, 4 no fillet, 20 faces not of status 4, any
    // other kind every face (0 none).  Open: sides, status 4, some side
    // without a count.
    int selectFaces(int count, int kind, IMeshFace** in, IMeshFace** out) override;
    // The dominant clan absorbs the other: its merge's result, or 1.
    int mergeClans(ISuperMeshEdgeClan* a, ISuperMeshEdgeClan* b) override;
    // A four-sided fillet of status 4 (element size above 1e-5): its arc
    // pair (the cross-sections, by side lengths and radii) takes the larger
    // of the counts its arcs ask for at the host's count per quarter circle
    // (that count when neither asks), no element shorter than an eighth of
    // the size; arcs meshed or fully counted keep theirs.  A fillet whose
    // rails do not face each other gets status 5.
    virtual void assignFilletIntervals(IMeshFace* face);
    // Fillets: one not given status 4 (one loop) takes fixed counts on its
    // uncounted edges at the mean length of its host-counted ones (a sixth
    // of the size when that is longer and the sizes differ threefold) and
    // the size factor of its mean edge length; a three-sided one of status
    // 4 gives its sides without a fixed count (theirs or their twin's) the
    // host's count per quarter circle at least, then its clans.  0, 18 for
    // a fillet without edges, or a code raised inside.
    virtual int assignFilletFaceSizes(int count, IMeshFace** faces);
    // Of the listed faces neither picked nor frozen: the first neighbour of
    // face, else the last one next to a picked or frozen face, else the
    // first; null when none.
    virtual IMeshFace* getNextAdjacentFace(int count, IMeshFace** faces, IMeshFace* face);
    // In meshing mode 7 only: the faces from the first on, each following
    // face by getNextAdjacentFace; the list takes that order when it
    // reaches every face.  The picked marks of the list are cleared.
    virtual void orderFacesByAdjacency(int count, IMeshFace** faces);
    // The first face of a walk, the faces taken in order of decreasing
    // area: a face there is nothing to decide for, else the best-scored
    // (ties: the larger); marked picked.
    IMeshFace* pickSeedFace(int count, IMeshFace** faces, const double weights[4]) override;
    // Weighted score of a face: its meshed or frozen sides, its counted
    // sides and its area against the largest of the list; 0 for a face
    // held already.
    double scoreFace(double area, double minArea, double maxArea, const double weights[4], IMeshFace* face) override;
    // The group walks of the count assignment, in order: three-sided faces
    // (sides turned, mapped generator), cylindrical faces (their clans in
    // hex-sweep meshing), fillets (arc counts, clans; then the three-sided
    // fillets' sizes), plain faces (clans, from a seed).  0 or a code.
    virtual int walkFaceGroups(int count, IMeshFace** faces);
    // The faces given status 4 for their sides in this run take back the
    // status they had (those still of status 4).
    void restoreSidedFaces();
    // The counts the walks gave sides (fillet arcs, sides of three-sided
    // fillets, cylinders' rings and axes) held as fixed counts on their
    // edges, split by length, so that the clan passes keep them (sides
    // with a meshed, frozen or slave edge keep theirs; of two counts over
    // one edge the larger).  The list is emptied.
    void holdWalkCounts();
    // The walks' counts wait in the list until holdWalkCounts.
    void holdSideCount(ISuperMeshEdge* side, int total) override;
    // After the clan passes: a face left assignable is
    // mapped only when its opposite sides carry one count (three sides: the
    // facing ones, and an even boundary for quadrilaterals only); else it
    // fails its assignment (status 5).  A face whose counts or element size
    // ask for a grid beyond what one face can hold fails alone: status 1,
    // told 28; the other faces go on.  Answers 0.
    int checkMappedCounts(int count, IMeshFace** faces);

    // ---- sweep layer intervals (hex-sweep meshing, meshing mode 5).  The
    // steps do nothing (0) in any other mode or without a sweep volume.
    // Spreads the host's layer count over the wall chain of every source
    // loop and keeps the chain sides on the volume; the count applied or 0.
    virtual int matchSweepIntervals(int count, IMeshFace** faces);
    // Finds the layer count the source loops share and re-meshes the walls
    // of the loops that differ; the count or 0.
    virtual int matchSweepGroupIntervals(int count, IMeshFace** faces);
    // 0, or 206 when no layer count can be found for the meshed walls; the
    // count found becomes the run's sweep layer count.
    virtual int checkSweepLayers(int count, IMeshFace** faces);
    // The layer count the meshed walls carry over the source boundary, or 0.
    virtual int computeLayerCountFromSources(int count, IMeshFace** faces);
    // The common count of the source loops (0 when none): differs and the
    // per-loop flags (1 for a loop whose count differs) are written.
    virtual int chooseGroupIntervalCount(int count, IMeshFace** faces, bool* differs, std::vector<int>& loopFlags);
    // One side per wall face from the loop up to the target; true on failure.
    virtual bool collectGroupLayerEdges(int loopSize, IMeshEdge* const* loop, std::vector<ISuperMeshEdge*>& sides);
    // The wall faces stacked above the loop, in face-id order; 0 or 1.
    virtual int collectGroupWallFaces(int faceCount, int loopSize, IMeshEdge* const* loop,
                                      std::vector<IMeshFace*>& walls);
    // -1.0 when a face is frozen, else the fraction of the faces with a
    // frozen edge in the sweep direction.
    static double queryFrozenEdgeFraction(int count, IMeshFace* const* faces);
    // Clears the unfrozen faces' meshes, sides and states, their edges'
    // meshes and all clans (hex-sweep meshing only, and only when some face
    // holds a mesh of its own that is not frozen).
    virtual void resetSweepFaces(int count, IMeshFace** faces);
    static void resetEdgesOfFaces(int count, IMeshFace* const* faces);
    // For quad-only meshing of a single source face: one more element on a
    // chain of sides when the source boundary count is odd, else triangles
    // allowed on the source.  0.
    virtual int fixSweepParity(int count, IMeshFace** faces);
    // The side whose chain is best raised by one element, or null.
    static ISuperMeshEdge* chooseParityChain(int count, ISuperMeshEdge* const* sides);
    // One super edge of count L over the sweep-flagged edge chains from the
    // source vertices; the chain total or 0.
    virtual int buildLayerSuperEdge(int count, IMeshFace** faces);
    // The chain of sweep-flagged edges leaving vertex over edge; its element
    // total, 0 when it closes on itself or ends among sweep walls only.
    static int traceLayerEdgeChain(IMeshEdge* edge, IMeshVertex* vertex, std::vector<IMeshEdge*>& chain);
    // Angle in degrees between the two edges' directions at their common
    // vertex; -1.0 on failure.
    static double queryEdgeTurnAngle(IMeshEdge* edge, IMeshVertex* vertex, IMeshEdge* other);

    // Chain helpers: the sum of the sides' counts; the distribution of a
    // total over the sides by length (counts in: presets, out: counts; 0 or
    // 1); the counts written onto the sides' edges.
    static int sumChainIntervals(int count, ISuperMeshEdge* const* sides);
    static int distributeChainIntervals(int total, int count, ISuperMeshEdge* const* sides, int* counts);
    static void setChainIntervals(int total, int count, ISuperMeshEdge* const* sides, const int* counts);
    // A loop made of edges shared by two source faces (host ids in pairs).
    static bool hasPairedEdges(int loopSize, IMeshEdge* const* loop);

    // Four corners of a loop of n vertices by their angles alone (degrees,
    // per vertex, loop order): the vertices within the window (every vertex
    // of a four-vertex loop, or when fewer than four qualify) closest to a
    // right angle; of five or six the loop-corner solver keeps four (a
    // score of 0.1 or less gives none).  4 with the corners (vertex indices,
    // loop order), else 0.
    static int pickCornersByAngle(IMeshFace* face, int n, const double* angles, const double window[2],
                                  int corners[4]);

    // ---- the map-mesh multiblock option
    // Sides by angle alone: a face not cut into blocks by its own corners,
    // a cut face by its blocks' corners; the faces neither gives sides go
    // through assignIntervals.  0 or assignIntervals' code.
    virtual int assignBlockFaceSides(int count, IMeshFace** faces);
    // The blocks of a face cut into two or more get their sides by angle
    // (unless the face carries hard points: true, nothing done); false
    // also for a face with fewer blocks.
    virtual bool assignSubFaceSides(IMeshFace* face);
    // Three or four corners of a one-loop face (of a block, with the hard
    // points and geometry of its base face when useBaseFace) where its
    // interior angle is below 135 degrees, none above 225, each at a loop
    // vertex; the sides between them built.  True when it failed.
    virtual bool findCornersByAngle(IMeshFace* face, bool useBaseFace);
    // The element counts: under the map-mesh multiblock option the faces
    // that are not cut first, then the blocks of each cut face; else
    // processSpecialFaces.  0 or an error code.
    int processFaceGroups(int count, IMeshFace** faces) override;

    // ---- retry, group and gap-smoothed passes
    // Hex-sweep meshing with mapping attempted first: when a face of the
    // set failed and holds no elements, the whole set is meshed again with
    // the mapped attempt off (map-mesher state 1 meanwhile); else 0.
    virtual int retryFailedSweepFaces(int count, IMeshFace** faces);
    // meshMappedFaces; an integer error is reported and answers 0, any
    // other failure 1 (the library error object passes).
    virtual int meshFaceGroup(int count, IMeshFace** faces);
    // Gap-smoothed faces of no measure lose their mesh (nodes kept) and
    // leave the free-map road; the faces then ready for mapping are meshed.
    // 0 or the mesh code.
    virtual int remeshGapSmoothedFaces(int count, IMeshFace** faces);
    virtual void resetGapSmoothedFaces(int count, IMeshFace** faces);
    // The face's stored measure (its minimum stretch) below 1e-5.
    static bool hasZeroGap(IMeshFace* face);
    // Unmeshed faces whose opposite sides agree and that did not fail; the
    // number collected.
    virtual int collectMapReadyFaces(int count, IMeshFace** faces, std::vector<IMeshFace*>& ready);

protected:
    qorSurfaceMapMesher() = default;
    // The counts of the blocks of every cut face; 1 when a face is not cut
    // or its counts cannot be written, else 0.  A face whose blocks cannot
    // agree is counted as a face that is not cut.
    virtual int processBlockFaces(int count, IMeshFace** faces);
    // One cut face: its blocks' opposite sides brought to one count over
    // the edges the blocks share (a count rises on the side of fewer
    // elements, on its edge of the longest elements; meshed edges keep
    // theirs), written onto the edges; the blocks that agree and the face
    // then take free-map status 4 (blocks the mapped generator), else the
    // blocks status 5.  0, 2 when the counts cannot agree (nothing written),
    // or 1 when a count cannot be written.
    int assignBlockCounts(IMeshFace* face);
    // A cut face whose every block was meshed by the mapped generator is
    // reported mapped.
    static void reportFacesMappedThroughBlocks(int count, IMeshFace** faces);
    // Corners by angle first (when some vertex angle is known), taken from
    // collectLoopCorners, else by the corner window over the loop points.
    bool pickLoopCorners(IMeshFace* face, int n, const double* u, const double* v, int numVertices,
                           const double* angles, const int* pointOfVertex, const double limits[2],
                           int vertexCorner[4]) override;
    // The final mesh runs in the map mesher's context (5): the planar
    // kernel maps three-sided faces only there.
    int queryFinalMeshingContext() override;
    bool mapsThreeSidedFaces() override { return true; }
    bool retriesRejectedCorners() override { return true; }
    bool mapsInteriorHardPoints() override { return true; }
    bool prescribedSidesGovern() override { return true; }
    // The sweep intervals of the walls first; the free-map layer count only
    // when they set none (map-mesher state 0).
    int assignSweepCounts(int count, IMeshFace** faces) override;
    // The cylinder group keeps its order (fillet cylinders first).
    bool stacksCylinders() override { return false; }
    // Blocks take their sides by angle (assignBlockFaceSides) and their
    // counts from processBlockFaces.
    bool blocksTakeFreeMapSides() override { return false; }
    bool solvesCurvedLoopsByMapping() override { return false; }
    // The hex-sweep mesher's volume and counts while a sweep runs (hex-sweep
    // meshing only; null / 0 otherwise).
    virtual IMeshVolume* getSweepVolume();
    // The number of elements on the source boundary of the sweep.
    virtual int querySweepSourceBoundaryCount();
    // The sweep's own parity pass over several source faces.
    virtual int rediscretiseSweepForParity();
    // The common surface pipeline on the faces collected for mapping.
    virtual int meshMapReadyFaces(int count, IMeshFace** faces);

    // The common final-mesh pipeline on the list, mapping attempted.
    int meshFinalFaces(int count, IMeshFace** faces) override;

private:
    // The faces the assignment of this run gave free-map status 4 for
    // their sides, with the status each had before; emptied once the
    // counts are settled.
    std::vector<std::pair<IMeshFace*, int>> m_zSidedFaces;
    // The sides the walks of this run counted, with their counts.
    std::vector<std::pair<ISuperMeshEdge*, int>> m_zWalkCounts;
    // The source boundary of the volume as loops: ends of each loop and the
    // edges in loop order; false when there is none.
    static bool sourceLoops(IMeshVolume* volume, std::vector<int>& ends, std::vector<IMeshEdge*>& edges);
};

#endif
