// The free-map surface mesher singleton: four corners and four sides per
// one-loop face, one interval count for each group of sides that must agree
// (opposite sides of a face and sides over the same edges of neighbouring
// faces), the side edges meshed with those counts; then, unless the general
// mesher asked for interval assignment only, the surface sampler and the
// common final-mesh pipeline, with the free mesher's hooks.
#ifndef QOR_QOR_SURFACE_FREE_MAP_MESHER_H
#define QOR_QOR_SURFACE_FREE_MAP_MESHER_H

#include <set>
#include <array>
#include <vector>
#include <unordered_map>
#include <utility>

#include "qorSurfaceFreeMesher.h"

class IMeshEdge;
class IMeshLoop;
class IMeshVertex;
class ISuperMeshEdge;
class ISuperMeshEdgeClan;

class qorSurfaceFreeMapMesher : public qorSurfaceFreeMesher {
public:
    static qorSurfaceFreeMapMesher* getInstance();
    static void releaseInstance();
    // A cylinder as the free-map rules take it: its geometry is a cylinder
    // or it passes the face's own cylinder test.
    static bool isFreeMapCylinder(IMeshFace* face);

    ~qorSurfaceFreeMapMesher() override = default;
    int mesh(int count, IMeshFace** faces) override;

    // Corners and sides of every candidate face: a face it prepares keeps
    // its four sides on its outer loop and gets free-map status 4 (the
    // counting pass turns it to 5 when its counts do not agree); a face with
    // several loops and no blocks gets status 6.  0, or 1 when the host
    // gives a face no boundary points; on a failure the faces given sides
    // so far take back their earlier status.
    virtual int assignIntervals(int count, IMeshFace** faces);
    // One count per clan of sides, written onto the sides' edges as their
    // meshes; faces whose counts agree get free-map status 4, the others 5.
    // 0, or an integer code raised inside.
    virtual int processSpecialFaces(int count, IMeshFace** faces);
    // The group passes after the assignment.  Under the multiblock option
    // the faces go, each into the first that applies, to lists of faces that
    // are not cut (N), cut faces with the first block mark (A), the second
    // (B), circle-shaped ones (C), cylinders (Y) and the rest (R); then the
    // block pass over A, over B (and the annular loop counts of all faces),
    // over C and Y, processSpecialFaces over N, the fixed edge counts of N's
    // edges carried to the faces around them, and the block pass over R in
    // the free-map meshing phase.  Otherwise the block pass over the cut
    // cylinders and box-shaped cut faces, then processSpecialFaces (and the
    // block counts) over the others.  The first non-zero result stops it.
    virtual int processFaceGroups(int count, IMeshFace** faces);
    // The block pass over cut faces: each face's element size becomes the
    // run's free-map face size, then (unless the decomposition marked it
    // skipped) its blocks' counts are brought to agree.  1 when a face is
    // not cut into two or more blocks or its counts cannot be written, else
    // 0 (a host fillet without block marks and a circle-shaped face keep
    // their blocks as they are).
    virtual int runBlockPass(int count, IMeshFace** faces);
    // Each distinct edge of the faces carries its fixed element count to
    // the faces around it; 0, or 1 when that fails.
    static int propagateFixedEdgeCounts(int count, IMeshFace** faces);
    // Whether the corners found on the loop's points between the sides
    // they cut (polyline lengths, in loop order; sides 0 and 2 opposite, 1
    // and 3 when four) leave no pair of opposite sides more unequal than
    // factor.  False for fewer than three corners or a side of no length.
    static bool checkCornerSideBalance(int n, const double* u, const double* v, int numCorners,
                                       const int* corners, double factor);
    // Corner-angle window (minimum, maximum) and, unless sideRatio is null,
    // the opposite-side length ratio limit, read from the free-map parameter
    // block.
    virtual void getCornerAngleWindow(double limits[2], double* sideRatio = nullptr);
    // Corner-angle limits for one face: (50, 130) for a strip face, (30,
    // 150) for a fillet, else (and for a null face) the block's window.
    virtual void getCornerAngleLimits(IMeshFace* face, double limits[2]);
    // The free-map parameter block: back to its defaults; its pair (side-ratio
    // limit, second limit); its switches A and B (1 sets, 0 clears, other
    // values leave them).
    virtual void resetParameters();
    virtual void getSideRatioLimits(double limits[2]);
    virtual void setParameterSwitchA(int value);
    virtual int getParameterSwitchA();
    virtual void setParameterSwitchB(int value);
    virtual int getParameterSwitchB();

    // Four corners of a closed counter-clockwise (u, v) loop of n points:
    // 1 with corners (point indices, loop order) written, else 0.
    static int findFaceCorners(int n, const double* u, const double* v, const double limits[2], int corners[4]);
    // Element count of a side of length l at element size h: nint(l / h), at
    // least 1 (1 for a size that is not positive).
    static int countForLength(double length, double size);
    // Splits a total over edges of the given lengths in proportion, each at
    // least 1; false when the total is below the number of edges.
    static bool splitCount(int total, const std::vector<double>& lengths, std::vector<int>& counts);
    // The ratio test of opposite sides: both ratios at most the limit.
    static bool passesSideRatio(const double lengths[4], double limit);
    // Element count of a fillet side of length l and radius r for q elements
    // per quarter circle: nint(l / r x 2 q / pi), refined to elements no
    // longer than size / R (size / 8 without a positive aspect-ratio limit R)
    // where that count makes them shorter; 0 for a side that is straight or
    // whose radius is below 1e-5 of its length (its present count stands).
    static int filletArcCount(double length, double radius, int quarterCount, double aspectLimit, double size);

    // Largest over smallest size value of the face's edges (maximum: the
    // largest); 0 for a face without edges or with a size value that is not
    // positive.
    static double queryEdgeSizeRatio(IMeshFace* face, double* maximum);

    // ---- counts of sides and their clans
    // The side's locked count when it has one of at least 1, else its
    // maximum count.
    static int querySideCount(ISuperMeshEdge* side);
    // The interval count of the side's clan; 0 without database or clan.
    static int queryClanCount(ISuperMeshEdge* side);
    // The count of the clan both sides belong to when positive (kind: the
    // clan's fillet kind), else 0 (kind 0).
    static int querySharedClanCount(ISuperMeshEdge* a, ISuperMeshEdge* b, int* kind);
    // 1 when at least half of the clan's sides cross a fillet (end mark), 2
    // when more than half run along it (side mark), else 0.
    static int queryClanFilletKind(ISuperMeshEdgeClan* clan);
    // Sets count n on a pair of sides (mode 0 both, 1 a only, 2 b only),
    // drawn to a radial clan's count when near it and capped by the sides'
    // maximum counts; the count set, or 0 when a side takes a single
    // element at most.
    static int setPairCount(int n, int mode, ISuperMeshEdge* a, ISuperMeshEdge* b);
    // A fillet's radial count from the host's own values set on both
    // sides as setPairCount would, drawn to a radial clan's count when near
    // it, but not bounded by the element size (the maximum element size and
    // the sides' largest counts) but by elements of an eighth of the face's
    // element size: the count set, or 0 when a side takes a single element
    // at most.
    static int setHostPairCount(int n, ISuperMeshEdge* a, ISuperMeshEdge* b);

    // ---- fillet faces
    // Which pair of a fillet's four sides crosses the blend: 0 for sides 0
    // and 2, 1 for sides 1 and 3, from the straight sides of constant
    // radius, else the lengths and radius sums.
    static int filletRadialPair(const double lengths[4], const double radii[4], const bool straightConstant[4]);
    // Classifies a host fillet face with four sides: the radial pair gets
    // the strip-end mark, the rail pair the strip-side mark (a marked side
    // keeps its mark); the radial pair's index, or -1 when the face is no
    // fillet (all sides straight, smallest radius above 200 times the
    // longest side, no usable size).
    static int verifyFillet(IMeshFace* face);
    // The counts of a fillet face of four sides, classified as verifyFillet
    // does: its radial pair takes the count its arcs ask for at the host's
    // count per quarter circle (else from the host's ring size; a side of
    // no usable radius keeps its present count; no host count at all gives
    // the face status 5), within the pair's limits and, under feature
    // abstraction, the shortest element length of the aspect limit; each
    // rail pair takes its present count, raised so that its elements stay
    // within the aspect limit of the radial elements.  With reportOnly the
    // counts are written into counts (per side, 0 for a side left alone;
    // may be null) and nothing is set; otherwise they are set on the sides
    // (setPairCount), the size limits run and a narrow fillet is analysed.
    virtual void assignFilletCounts(IMeshFace* face, bool reportOnly, int* counts);
    // Opposite-side length test of a face with four sides, run after its
    // sides are built when the block-interval switch is on: a fillet (by its
    // geometry) fails on a rail pair more than 8 times unequal or on long
    // and short sides far beyond the aspect-ratio limit; any other face, for
    // element shapes 3 and 4, when the longer of two opposite sides exceeds
    // the shorter by more than the side-ratio limit times the element size
    // (short sides: by a ratio of 1.5, 10 on a cylinder).  0 accept, 1
    // reject, 19 for a null face.
    virtual int checkFilletRatios(IMeshFace* face);
    // The arc count of a side of a fillet face from the host's count per
    // quarter circle (0 for a face that is no fillet or a straight side).
    static int queryFilletArcCount(IMeshFace* face, ISuperMeshEdge* side);
    // The count of a rail of the given length whose elements must stay
    // within the aspect-ratio limit of the radial element length: count,
    // raised when the rail elements would be longer.
    static int filletRailCount(int count, double railLength, double radialElementLength, double aspectLimit);

    // The element-length spread of a fillet face with counts on its four
    // sides (side k: length, count, largest count it can take, whether it
    // is shared with another face): when the longest element over the
    // shortest exceeds the limit (7 where feature abstraction is allowed,
    // else the aspect-ratio limit R), the side of the longest elements and
    // its opposite take one element more, unless both are shared; a spread
    // within that limit but above 8 rejects the face.  R below 5 accepts
    // as it is.  1 accepted (counts possibly raised), 0 rejected.
    static int applyFilletSizeLimits(const double lengths[4], int counts[4], const int maxCounts[4],
                                     const bool shared[4], double aspectLimit, bool featureAbstraction,
                                     int faceId);
    // As above, first holding each side's elements to a minimum size
    // (positive: g x size where feature abstraction is allowed, or the
    // host's minimum element size of the face, explicit): a side whose
    // elements would be shorter, when it is the shortest seen so far, takes
    // the count of minimum-size elements it holds; a pair of opposite sides
    // of which one was reduced so takes the larger reduced count on both
    // (unless a side of the pair is shared) and the spread is not tested.
    static int applyFilletSizeLimits(const double lengths[4], int counts[4], const int maxCounts[4],
                                     const bool shared[4], double aspectLimit, bool featureAbstraction,
                                     int faceId, double minimumSize, bool explicitMinimum);
    // The minimum element size of a fillet face for the rule above: the
    // host's minimum element size when positive (explicit), else 1 / R of
    // the element size where feature abstraction is allowed, else 0.
    static double filletMinimumSize(IMeshFace* face, bool* explicitMinimum);

    // A pair of a fillet's sides (a, b; the pair after side index) checked
    // for its radii and its meeting other fillets: a pair meeting another
    // fillet (at a T junction, or crossing it) takes min(its shorter
    // length / size, the larger arc count of its sides for q elements per
    // quarter circle) on both sides (setPairCount); 0 then, else 1 (a
    // pair meeting no fillet, or two lone sides at a T junction).
    static int checkFilletPairs(int index, int quarterCount, double size, IMeshFace* face, ISuperMeshEdge* a,
                                ISuperMeshEdge* b, ISuperMeshEdge* const sides[4], const double lengths[4],
                                const bool constantFlags[4], const double radii[4]);
    // Whether a side runs along a face other than its own that the host
    // calls a fillet.
    static bool meetsOtherFillet(ISuperMeshEdge* side, IMeshFace* face);
    // The count of a pair that meets another fillet: min(nint(h / size),
    // max(the sides' arc counts, 1)).
    static int filletPairCount(double shorterLength, double size, const double lengths[2], const double radii[2],
                               int quarterCount);
    // Opposite sides of a fillet face with marked sides brought to one
    // count: the radial pair to the larger clan count, each rail pair to
    // its fixed (or present) count within both sides' largest counts; then
    // the size limits and matchFilletPairCounts.  True when a rail count
    // was set.
    virtual bool equalizeFilletCounts(IMeshFace* face);
    // Counted sides of a fillet face in clans: a clan without a count takes
    // its sides' fixed count, a rail clan whose sides hold another count
    // takes its own; two clans of one fixed count and one clan count give
    // it to both sides.
    virtual void matchFilletPairCounts(IMeshFace* face);
    // The size limits of every fillet face with four sides that is not
    // frozen, on its sides' present counts; a face they reject has its
    // sides' counts cleared.  0.
    virtual int checkFilletAspectRatios(int count, IMeshFace** faces);

    // ---- three-sided faces
    // The count of a three-sided face's side between its facing sides: its
    // present count, at least the host's count per quarter circle (at least
    // 1), raised to even for quadrilaterals only.
    static int triangularSideCount(int count, int quarterCount, bool quadOnly);
    // Under quad-only meshing, a three-sided face whose two sides next to
    // its open one hold the same fixed count turns its sides so that those
    // two face each other (the open side between them takes an even count):
    // 2 when the side list is to start at its third side (sides 1 and 2
    // fixed alike, side 0 open), 1 when at its second (sides 0 and 1 fixed
    // alike, side 2 open), else 0.  fixed: each side's count when it is
    // meshed, frozen or counted on every edge, else 0.
    static int triangularRotation(const int fixed[3], bool quadOnly);
    // The counts of a three-sided face's sides s0, s1, s2 (s1 between the
    // facing sides s0 and s2) from their present counts, whether each is
    // held (meshed, frozen or counted on every edge), the host's count per
    // quarter circle (below 1: none) and the quad-only option: turn as
    // triangularRotation says (then only the open side is counted), and
    // the count each side takes (0: left as it is).
    struct TriangularSidePlan {
        int turn = 0;
        int counts[3] = {0, 0, 0};
    };
    static TriangularSidePlan planTriangularSideCounts(const int present[3], const bool held[3], int quarterCount,
                                                       bool quadOnly);
    // A three-sided face with free-map status 4 and three sides: its sides
    // turned and counted as planTriangularSideCounts says; the counts are
    // given to the sides and held (holdSideCount).  Any failure gives the
    // face free-map status 5.
    virtual void assignTriangularSideCounts(IMeshFace* face);
    // The counting pass's turn of a three-sided face before its clans
    // decide its counts: by the counts its sides hold meshed or frozen.
    void turnTriangularSides(IMeshFace* face);

    // ---- narrow faces
    // A face whose width (twice its area over its boundary length) is small
    // against its area: with feature abstraction on, in surface meshing,
    // unless its mapped fallback is 2, it is analysed with its medial
    // object; a face the host gives ridge curves for then records the
    // meshing mode as its mapped fallback.  The analysis result, 0 for a
    // face not analysed.
    virtual int analyseNarrowFace(IMeshFace* face);
    // Whether a face of this signed parameter-plane area and width counts
    // as narrow: its width squared at most its area.
    static bool isNarrowByWidth(double signedArea, double width);

    // ---- two-loop faces
    // The element count of an annular face's second loop of the given
    // length beside a first loop of firstCount elements, for target element
    // length t (factor 1.2, or 1.8 with the host's annular-loop switch):
    // firstCount when its elements would be longer than the factored target,
    // else the number of factored targets that fit, raised to even; 0 when
    // nothing can be said.
    static int annularLoopCount(int firstCount, double secondLength, double targetLength, bool wideFactor);
    // The second loop's count on every marked two-loop face; 0.
    virtual int adjustAnnularLoopCounts(int count, IMeshFace** faces);

    // ---- cylindrical faces
    // The counts of a cylindrical face (a geometric cylinder or one the
    // face's own test calls so) with four sides: counts decided here are
    // held on its sides (holdSideCount); a pair held already (meshed,
    // frozen, or fixed on every edge where such sides govern) keeps its
    // count.  A face without side 1, or whose arcs cannot map, takes
    // free-map status 5.
    virtual void assignCylinderCounts(IMeshFace* face);
    // The rule of assignCylinderCounts on given sides, nothing set: counts
    // per side (0 for a side left alone) around the axis (arcsOpen; from
    // arcFloor, the count the arcs ask for already) and along it
    // (axialOpen).  False when the face cannot be counted: an arc of no
    // length or of vanishing elements.  Outside the map modes, arcs more
    // than twice unequal on a face that is not cylinder-like by the host's
    // values: with weld rows each arc keeps its own count; else the face is
    // counted and *marked set (it does not map), but a host fillet in
    // meshing mode 3 or 0, or any such face without marked, gives false.
    // In the map modes an axis without the host's count or size is counted
    // by the element size.
    bool countCylinderSides(IMeshFace* face, ISuperMeshEdge* const sides[4], int arcFloor, bool arcsOpen,
                            bool axialOpen, int counts[4], bool* marked = nullptr);
    // A count a rule decided for a side: fixed on its open edges.
    virtual void holdSideCount(ISuperMeshEdge* side, int total);
    // The count fixed on the side's edges without a mesh, split by length
    // (counts the host fixed stay, the rest shares what is left); false,
    // with nothing set, for a side with a meshed, frozen or slave edge.
    static bool holdCountOnEdges(ISuperMeshEdge* side, int total);
    // The four sides of a one-loop face on a cylinder whose loop runs over
    // its seam edge twice: the seam's match master (the loop's only one),
    // the run to the first match slave after it, that slave, the run back.
    // 0, 1 (no such face, no master or more than one), 18, 29 (a side
    // without edges, or one that cannot be made).
    virtual int createCylinderSides(IMeshFace* face);
    // The count of a cylinder's arcs from the two arcs' own counts: at
    // least 6 (raising, never lowering), or at least four times the host's
    // count per quarter circle when positive, capped by the pair's limit
    // (the smaller largest count of its two sides, when positive).
    static int cylinderCircumferentialCount(int first, int second, int quarterCount, int pairLimit);
    // Which pair of a cylindrical face's four sides runs around the axis
    // (0: sides 0 and 2, 1: sides 1 and 3), or -1 for a face that is no
    // geometric cylinder.
    static int cylinderArcPair(IMeshFace* face, ISuperMeshEdge* const sides[4]);
    // A face passing only its own cylinder test: cylinder-like
    // (IMeshFace::isCylinderLike) without being a geometric cylinder (no
    // seam; a patch of a cylinder's side), its arcs a part of a circle.
    static bool passesOnlyOwnCylinderTest(IMeshFace* face);
    // The arcs' count of a face passing its own cylinder test (mean length
    // arcLength, mean radius) for q elements per quarter circle: the arcs'
    // turn in quarter circles times q, rounded half up, or count when
    // larger; capped by the pair's limit when positive.
    static int cylinderPatchArcCount(int count, double arcLength, double radius, int quarterCount, int pairLimit);
    // The radius of a side taken as a circular arc: its mean curve radius
    // when that says the side bends (below 1e6 times its length), else from
    // its length and the distance between its ends; 0 for a straight side.
    static double arcRadius(ISuperMeshEdge* side);
    // A side's radius r on a face passing its own cylinder test: one below
    // 2^-23 of the face's extent stands for the side's largest radius along
    // it (r itself on other faces and when no larger radius is known).
    static double ownTestSideRadius(IMeshFace* face, ISuperMeshEdge* side, double r, double extent);
    // The count along a cylinder's axis from the host: the host's count when
    // positive, else from its size over the longer axial side (at least the
    // sides' present counts), else 0 (no host value); capped by the pair's
    // limit when positive.
    static int cylinderAxialCount(int hostCount, double hostSize, double longerLength, int presentCount,
                                  int pairLimit);
    // Under curvature size control, the element size along a geometric
    // cylinder's arc: the deviation alpha (radians per element) times the
    // radius (the other arc's length over 2 pi), not below ratio x size and
    // never above size.
    static double cylinderArcSize(double size, double otherArcLength, double alpha, double ratio);
    // Cylindrical faces stacked end to end come first, stack by stack, each
    // stack in its walk order from an end (the end of higher score first),
    // then the other faces in id order.  Without reorder, for a single face
    // or when the stacks do not take every cylindrical face once, the list
    // keeps its order but for the fillet cylinders moved to the front.
    void buildCylinderStacks(int count, IMeshFace** faces, bool reorder);
    // The cylindrical faces being stacked, in id order: each one's
    // cylindrical neighbours among them (indices, adjacency order, each
    // once), its stack number (0 until placed) and its number of unplaced
    // neighbours; the unplaced faces and the unplaced ends of a stack (one
    // unplaced neighbour), both in id order.  Built once, so that stacking
    // stays near linear in the number of faces.
    struct CylinderStackSet {
        std::vector<IMeshFace*> faces;
        std::vector<std::vector<int>> neighbours;
        std::vector<int> stackOf, openNeighbours;
        std::set<int> open, ends;
        explicit CylinderStackSet(const std::vector<IMeshFace*>& cylinders);
        // Face i goes into stack k.
        void place(int i, int k);
    };
    // The next stack (number k) of the faces of the set not yet placed: its
    // faces into out; 0 or an error code.
    int orderCylinderStack(CylinderStackSet& set, int k, std::vector<IMeshFace*>& out);
    // The same face object twice in the list.
    static bool hasDuplicateFace(int count, IMeshFace* const* faces);
    // Whether the cylinder group is stacked before its counts (the map
    // mesher keeps the order).
    virtual bool stacksCylinders() { return true; }

    // ---- face groups, walks and clans
    // Every side of the face (three or four) holds a count already: meshed,
    // frozen or counted on all its edges.
    static bool hasCountedSides(IMeshFace* face);
    // The faces of one group kind (1 plain, 2 not cylinders, 3 cylinders
    // with open sides, 4 not fillets, 8 fillets with open sides, 9 fillets
    // not assigned, other kinds every face; 0 none), in list order; their
    // number.
    virtual int selectFaces(int count, int kind, IMeshFace** in, IMeshFace** out);
    // Areas of the open assigned faces of the kind (others 0) and their
    // range (from 1e10 and 0).
    void computeFaceAreas(int count, IMeshFace** faces, int kind, double* minArea, double* maxArea,
                          double* areas);
    // Weighted score of a face: its meshed or frozen sides, its counted
    // sides and its area against the largest; 0 for a face held already.
    virtual double scoreFace(double area, double minArea, double maxArea, const double weights[4], IMeshFace* face);
    // The best-scored open face of the kind not picked yet (kind 3: the
    // first), marked picked; null when none.
    IMeshFace* pickNextFace(int count, IMeshFace** faces, const double weights[4], int kind);
    // The first face of a walk: a face there is nothing to decide for,
    // else the best-scored (ties: the larger); marked picked.
    virtual IMeshFace* pickSeedFace(int count, IMeshFace** faces, const double weights[4]);
    // In hex-sweep meshing the first face flagged as a sweep source that is
    // not picked yet, marked picked; else null.
    IMeshFace* pickSweepSeedFace(int count, IMeshFace** faces);
    // A frozen face, or a side of some kind.
    static bool hasConstrainedSide(IMeshFace* face);
    // Faces with status 4 to the front; their number.
    static int moveAssignedFacesFirst(int count, IMeshFace** faces);
    // The two pairs of opposite sides of a face into clans of the mesh
    // database (created, joined or merged); 0 or a merge's result.
    virtual int buildFaceClans(IMeshFace* face);
    // Of two clans, the one that absorbs the other (null when one is
    // missing).
    static ISuperMeshEdgeClan* chooseDominantClan(ISuperMeshEdgeClan* a, ISuperMeshEdgeClan* b);
    // The clan the side is filed in; null when none.
    static ISuperMeshEdgeClan* clanOfSide(ISuperMeshEdge* side);
    // The dominant clan absorbs the other: 0, or 1 without a dominant one.
    virtual int mergeClans(ISuperMeshEdgeClan* a, ISuperMeshEdgeClan* b);
    // The fillet walk over the list's fillets: the next fillet by score
    // (kind 8, weights 0, 3, 2, 1; one without a constrained side is put
    // back and the pick made again with the area weighing 4) takes its
    // counts (assignFilletCounts) and its clans' pair counts
    // (matchFilletPairCounts), until no fillet is left or the same one
    // comes twice in a row.  The fillets processed; picked marks are left.
    int runFilletWalk(int count, IMeshFace** fillets);
    // Clans of every face of the list (a fillet's rail and radial sides
    // marked first), the empty clans deleted, the clans consolidated and
    // those with radial sides counted from them; the counting's result.
    int buildClansOfFaces(int count, IMeshFace** faces);

    // ---- hard points and the places sides must keep
    // The face's interior hard points carried onto its four sides as soft
    // points (placeHardPointsOnFaceSides): its result, an integer thrown
    // inside, or 1 for any other failure.
    virtual int placeFaceHardPoints(IMeshFace* face);
    // Fractions along the side (from its start, ascending) of the places
    // its edges must keep as nodes: their host hard points and soft points.
    static std::vector<double> queryPinnedFractions(ISuperMeshEdge* side);
    // Whether an edge of the side that has no mesh yet keeps such a place.
    static bool hasPinnedEdge(ISuperMeshEdge* side);
    // Whether the edge has such a place inside it.
    static bool keepsPlaces(IMeshEdge* edge);
    // The cuts of two opposite sides (b runs against a) with total
    // elements each: both are cut where either side has a vertex between
    // its edges or a place to keep (places of the two sides within 0.0025
    // of each other are one cut, each side keeping its own place), and each
    // piece takes its share of the total on both sides.  endsA: the cuts on
    // a, ascending from 0 to 1; endsB: the same cuts on b (from 1 down to
    // 0); counts: the pieces' shares in a's order; pieces: their number.
    // False when the total is below it.
    static bool pairedSideCuts(int total, ISuperMeshEdge* a, ISuperMeshEdge* b, std::vector<double>& endsA,
                               std::vector<double>& endsB, std::vector<int>& counts, int* pieces);
    // The side's edges (none meshed, split, closed or with a fixed count)
    // take the cuts (side fractions ascending from 0 to 1, the vertices
    // between its edges among them) as places for the sampler: a cut where
    // an edge keeps no place yet gets a soft point (size: the points' size),
    // each edge is split at its soft points, each piece takes the counts
    // (in the side's order) of the cuts' pieces it holds and each edge their
    // sum as its working count; the curve mesher then puts a node at every
    // cut.  0, or 1 with nothing left behind.
    int placeSideCuts(ISuperMeshEdge* side, const std::vector<double>& ends, const std::vector<int>& counts,
                      double size);
    // The number of places an edge must keep (its hard points and soft
    // points inside it).
    static int countPlaces(IMeshEdge* edge);

    // ---- sweep counts (hex-sweep meshing)
    // The run's sweep layer count when set, else the largest count a wall
    // face of wall kind 1 holds on its first independent side along the
    // sweep (frozen, counted on every edge, or the host's own); frozen sides
    // of different counts report and throw 213.
    virtual int querySweepCount(int count, IMeshFace** faces);
    // With a sweep layer count, every side along the sweep of the wall
    // faces (three sides or more) that has no count of the host's takes it.
    virtual void setSweepSideCounts(int count, IMeshFace** faces);
    // In hex-sweep meshing: the element size of the first face that is not
    // frozen (else of the first face), kept as the run's free-map face size
    // and returned; 0 otherwise.
    static double setSweepFaceSize(int count, IMeshFace** faces);
    // The element aspect of a cylindrical face (a geometric cylinder or a
    // cylinder-like face) with a host ring count or size whose sides 1 and
    // 3 hold one count and side 0 holds one: the element lengths along the
    // two directions against the face's aspect-ratio limit (the run's when
    // the face has none) with a margin of 1.07.  True when acceptable (and
    // for any other face); flag is set to 0.
    static bool checkCylinderAspectRatio(IMeshFace* face, ISuperMeshEdge* const sides[4], int* flag);
    // The corners of a three-sided loop (vertices: its three loop vertices,
    // vertex i starting loop edge i) mapped as a quadrilateral: the corner
    // opposite the side of smallest mean curvature radius below 1000 times
    // the loop's longest side (straight sides do not count) is listed
    // twice, result = (d, b, f, d) for that side b.  0 when the result was
    // rewritten; 1 (result as it was) when no side qualifies or the loop
    // is not of three edges; 0 with the result untouched for a count other
    // than 3.
    static int pickThreeSidedCorners(IMeshFace* face, int vertexCount, IMeshVertex* const* vertices, int result[4]);
    // Logs each face of free-map status 4 with four sides that fails
    // checkCylinderAspectRatio; nothing else changes.
    static void reportCylinderAspectRatios(int count, IMeshFace** faces);
    // ---- faces cut into blocks
    // Sides of the blocks of a face cut into two or more: each block of one
    // loop (not a box-shaped one) takes the corners the decomposition left
    // on it (bead corners with the first block mark, annular corners with
    // the outer-loop flag, circular corners on a block of a decomposed
    // face), else four corners by its loop's angles, and four sides between
    // them; under the block-interval switch opposite sides must pass
    // checkFilletRatios.  A block that fails keeps no sides.  0, or 1 when
    // the host gives the face no boundary points.
    virtual int assignBlockSides(IMeshFace* face);
    // A block of a face cut into two or more blocks.
    static bool passesBlockCountTest(IMeshFace* block);
    // The boundary points of a one-loop face (a block: the base face's
    // facet points size the room): the points' records, (u, v) and (x, y,
    // z), the corner angle (degrees) at each loop vertex, the vertices and
    // their point indices.  0; 1 for a face of more than one loop or none,
    // or without boundary points; else the code of the loop's point query.
    struct LoopPointLists {
        int pointCount = 0, vertexCount = 0;
        std::vector<int> records, vertexIndices;
        std::vector<double> u, v, x, y, z, angles;
        std::vector<IMeshVertex*> vertices;
    };
    static int collectLoopPoints(IMeshFace* face, LoopPointLists& points);
    // The side of a face's loop from corner a to corner b: the run of uses
    // from the use starting at a up to the one ending at b (wrapping past
    // the loop's end), as a super edge recording its two corners.  Null
    // when either corner starts no use or the run is empty.  starts: the
    // vertex each of the useCount uses starts at.
    static ISuperMeshEdge* createSide(IMeshFace* face, IMeshLoop* loop, IMeshVertex* a, IMeshVertex* b, int useCount,
                                      IMeshEdge* const* uses, IMeshVertex* const* starts);
    // The node points (x, y, z triples into points) of count vertices and
    // their surface parameters through the face's (or its base face's)
    // triangle map.  0, or 96 "Failed to generate trianglemap" without a
    // map or when a point does not project.
    static int queryVertexPoints(IMeshFace* face, int count, IMeshVertex* const* vertices, double* x, double* y,
                                 double* z, double* u, double* v);
    // The corners of a sweep wall face (not a cylinder) where its loop
    // turns between an edge along the sweep and one across it: at most
    // four, in loop order, their vertices into records, node points (x, y,
    // z triples) into points and surface parameters into u, v (entries
    // not found stay null and 0).  0; 1 for a face that is no such wall;
    // 17 "Vertex not found" when the face has no vertices or other than
    // vertexCount; a failure of queryVertexPoints.
    static int findCornerEdgePoints(IMeshFace* face, int vertexCount, IMeshVertex** records, double* points,
                                    double* u, double* v);
    // For each of pointCount points the first vertex of the face not taken
    // yet whose node lies at the point (within a millionth of the face's
    // extent), into vertices (room vertexCount).  0, or 17 "Vertex not
    // found" for a point without one (or more points than room).
    static int matchPointsToVertices(IMeshFace* face, int vertexCount, IMeshVertex** vertices, int pointCount,
                                     const double* xs, const double* ys, const double* zs);
    // Every edge of a face given free-map status 4 that holds no frozen
    // mesh is marked as lying on a mapped face.
    static void markMappedFaceEdges(IMeshFace* face);
    // The corners of a closed counter-clockwise (u, v) loop of n points:
    // the points whose interior angle lies strictly within the limits
    // (points within a millionth of the loop's extent are one).  3 or 4
    // with their indices written in loop order, else 0.
    static int solveLoopMappingSystem(int n, const double* u, const double* v, const double limits[2],
                                      int corners[4]);
    // 4 when the four corner points (x, y, z triples) lie at four distinct
    // vertices of the face's loops, else 0.
    static int checkFourCorners(IMeshFace* face, const double* points);
    // The mesh vertex of the face's loops at each of count points (x, y, z
    // triples): a vertex within a millionth of the face's extent, else (for
    // a fillet) the nearest one closer than the closest two consecutive
    // points; a vertex is taken once.  When a frozen vertex is among them
    // and a preset list is given, the preset list is the answer.  0, or 17
    // "Vertex not found".
    static int matchCornerVertices(int count, const double* points, IMeshFace* face, IMeshVertex* const* preset,
                                   IMeshVertex** out);
    // The corners put in loop order (corner 0 stays first): 0 as given, 1
    // reversed, -1 when corners 0 to 2 are not all given or not on the loop.
    // starts: the vertex each of the loop's useCount uses starts at.
    static int orderCorners(int useCount, IMeshVertex* const* starts, IMeshVertex* corners[4]);
    // The three (null fourth corner, or sideCount 3) or four sides of a
    // one-loop face between loop vertices, stored on the loop; a side that
    // turns by more than 20 degrees is marked curved.  0; 21 "Loop not
    // found", 18 "Edge not found", 29 "Failed to get Pseudo-edge", -1
    // (corners not on the loop), 1 (a missing corner, sides over more edges
    // than the loop has).
    static int createSides(IMeshFace* face, IMeshVertex* const corners[4], int sideCount);
    // The counts of the blocks of every face cut into two or more whose
    // blocks took sides (a host fillet without block marks, a circle-shaped
    // face or one the decomposition marked skipped aside): each block's
    // opposite sides brought to one count over the edges the blocks share
    // (a count rises on the side of fewer elements, on its edge of the
    // longest elements; meshed and frozen edges keep theirs), written onto
    // the edges (a split edge keeps its count for when the blocks are
    // meshed); the blocks then take free-map status 4.  Blocks whose counts
    // cannot agree lose their sides and nothing is written.  0, or an
    // integer code raised inside.
    virtual int countBlockFaces(int count, IMeshFace** faces);
    // The counts of one cut face's blocks, as above; 0, or 1 when a count
    // cannot be written.
    int countBlocksOfFace(IMeshFace* face);
    // Answers of solveBlockCounts besides 0 and 1.
    static constexpr int kBlockCountsDisagree = 2;
    static constexpr int kBlockSidesUnusable = -1;
    // The counts of blocks of the face whose sides are given (four, or three
    // with a null fourth), solved over the edges the blocks share: each
    // block's opposite sides brought to one count (a count rises on the side
    // of fewer elements, on its edge of the longest elements; meshed, frozen
    // and slaved edges keep theirs; with evenThreeSided a three-sided block's
    // boundary is made even) and written onto the edges (a split edge keeps
    // its count for when the blocks are meshed, any other edge is meshed).
    // 0; kBlockCountsDisagree (nothing written) when they cannot agree or a
    // grid would be too large; kBlockSidesUnusable when a side has a missing
    // edge or one of no finite length; 1 when an edge cannot take its count.
    static int solveBlockCounts(IMeshFace* face, const std::vector<std::array<ISuperMeshEdge*, 4>>& sidesOf,
                                bool evenThreeSided);

protected:
    qorSurfaceFreeMapMesher() = default;
    // ---- the driver's sample and final phases
    // The tool factory's surface sampler on the list; 0 or its code (3
    // without a sampler).
    virtual int sampleFaces(int count, IMeshFace** faces);
    // The common final-mesh pipeline on the list.
    virtual int meshFinalFaces(int count, IMeshFace** faces);
    // The hex-sweep mesher's answer whether every source face of its volume
    // carries a frozen mesh: 1 or 0, -1 without a hex-sweep mesher.
    virtual int querySweepSourcesFrozen();
    // Whether the corners of fillets and cylinders come from the loop
    // mapping solve (the free-map mesher's; the map mesher takes its own).
    virtual bool solvesCurvedLoopsByMapping() { return true; }
    // Assignment then, outside the interval-only context, the stages of
    // the free mesher; shared with the map mesher.
    int assignAndCount(int count, IMeshFace** faces);
    // Whether three-sided faces get sides: only where the planar kernel
    // maps them (the map mesher's context); a free-meshed face keeps an
    // even boundary of its own choosing.
    virtual bool mapsThreeSidedFaces() { return false; }
    // Whether a face whose corners give opposite sides too unequal is tried
    // once more with its alternate corner choice before it is passed over.
    virtual bool retriesRejectedCorners() { return false; }
    // Whether a face cut into blocks is given sides block by block (the
    // map mesher gives blocks their sides by angle alone).
    virtual bool blocksTakeFreeMapSides() { return true; }
    // Sides of one face; 0 when made.
    int createFaceSides(IMeshFace* face, const double limits[2], double sideRatio);
    // The three or four sides of a one-loop face between the given corners
    // (indices of loop vertices, loop order; vertex i starts edge i of the
    // loop), stored on the loop when opposite sides pass the side-ratio
    // limit; 0 when made.
    int buildSidesAtCorners(IMeshFace* face, IMeshLoop* loop, const std::vector<IMeshVertex*>& vertices,
                            int numVertices, const int* vertexCorner, int numCorners, double sideRatio);
    // The four corners of a one-loop face among its loop vertices (indices
    // into the vertices; angles per vertex, loop points u, v of n, the point
    // of each vertex): by the corner window over the loop points; false
    // when none are found.
    virtual bool pickLoopCorners(IMeshFace* face, int n, const double* u, const double* v, int numVertices,
                                   const double* angles, const int* pointOfVertex, const double limits[2],
                                   int vertexCorner[4]);
    // Whether faces with interior hard points get sides (their hard points
    // carried onto the sides): the map mesher's; the free-map mesher only
    // in hex-sweep meshing.
    virtual bool mapsInteriorHardPoints() { return false; }
    // Whether a side whose every edge has a fixed count (the host's) is
    // prescribed and gives its clan the count: the map mesher's; the
    // free-map mesher sizes its clans from the element sizes.
    virtual bool prescribedSidesGovern() { return false; }
    // The counting pass behind the special-face rules: one count per clan of
    // opposite and shared sides, written onto the sides' edges, and status 4
    // for each face whose opposite counts agree (else 5).  0 or a code.
    int settleSideCounts(int count, IMeshFace** faces);
    // The faces the last assignIntervals gave sides and status 4, each with
    // its status before, until the counting pass takes them.
    const std::vector<std::pair<IMeshFace*, int>>& assignedFaces() const { return m_zAssignedFaces; }
    // The assigned faces not counted yet take back their earlier status.
    void restoreAssignedFaces();
    void forgetAssignedFaces() { m_zAssignedFaces.clear(); }
    // The end of the assignment in hex-sweep meshing: the layer count found
    // on the walls becomes the run's and goes onto their sweep sides.  0,
    // or an integer thrown.
    virtual int assignSweepCounts(int count, IMeshFace** faces);

    // The edges of this run that hold a count of the pass for the sampler
    // to mesh: those still unmeshed and still holding it are left without
    // a working count (a run stopped before the sampler), whatever the
    // meshing mode and quad-only option, and lose the places the pass gave
    // them; the faces it counted take back their status before.
    void releaseHeldEdgeCounts();
    // A run that goes on keeps its counts and places, but not the lists.
    void forgetHeldEdgeCounts();

private:
    // An edge keeps a count for the sampler to mesh, as its working count
    // (a later run may reset it): false when it cannot hold exactly that
    // count (a fixed count of the host or a rule, or a working count it
    // keeps).
    static bool holdEdgeCount(IMeshEdge* edge, int count);
    // An edge's working count cleared outright, as on a fresh edge (a
    // forced reset keeps one above 1 under quad-only meshing).
    static void releaseEdgeCount(IMeshEdge* edge);
    // An edge the pass gave a working count, and that count.
    struct HeldEdgeCount {
        IMeshEdge* edge;
        int held;
    };
    // An edge the pass gave places: the soft points it made there, whether
    // it split the edge at its soft points, and the count it left.
    struct PlacedEdge {
        IMeshEdge* edge = nullptr;
        std::vector<int> softIds;
        bool split = false;
        int held = 0;
    };
    // The places an unmeshed edge was given taken back: its pieces, the
    // soft points made, the working count.
    static void forgetPlaces(PlacedEdge& placed);
    std::vector<std::pair<IMeshFace*, int>> m_zAssignedFaces;
    std::vector<HeldEdgeCount> m_zHeldEdges;
    std::vector<PlacedEdge> m_zPlacedEdges;
    // The faces the pass gave status 4, each with its status before.
    std::vector<std::pair<IMeshFace*, int>> m_zCountedFaces;
};

#endif
