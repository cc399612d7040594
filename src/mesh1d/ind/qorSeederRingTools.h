// Shared pieces of the ring work of the boundary seeding around mapped holes:
// the holes of a face and their ring values, contour-loop snapshots of the
// face's loops and the 3-D points of a paved ring.
#ifndef QOR_SEEDER_RING_TOOLS_H
#define QOR_SEEDER_RING_TOOLS_H

#include <cstddef>
#include <vector>

class CPassContourloop;
class IMeshFace;
class IMeshLoop;

namespace qorSeederRings {

constexpr double kEps23 = 1.1920928955078125e-07;  // 2^-23
constexpr double kEps52 = 2.220446049250313e-16;   // 2^-52

// Ring count (host element count of the first count-controlled edge) and
// ring depth (the depth set on the loop, else the host length value).
int ringCount(IMeshLoop* loop);
double ringDepth(IMeshLoop* loop);
void setRingDepth(IMeshLoop* loop, double depth);
// A loop with a count-controlled edge.
bool isCountControlled(IMeshLoop* loop);
// A loop that is not the outer loop and is count-controlled.
bool isHole(IMeshLoop* loop);
// Depth over count for a count-controlled loop of positive count, else 0.
double ringHeight(IMeshLoop* loop);

// The face's target element size and its element size (0 when none).
double targetSize(IMeshFace* face);
double elementSize(IMeshFace* face);

// One contour loop per face loop, in the face's loop order, deleted with
// the set.  A loop left unfilled stays empty (no nodes).
class ContourLoopSet {
public:
    explicit ContourLoopSet(size_t count);
    ~ContourLoopSet();
    ContourLoopSet(const ContourLoopSet&) = delete;
    ContourLoopSet& operator=(const ContourLoopSet&) = delete;

    // Snapshot of the face loop: its nodes in loop order with their (u, v)
    // on the face (the largest double when a node cannot be located) and
    // one size entry for every node; room for ten times the loop's nodes.
    void fill(size_t index, IMeshFace* face, IMeshLoop* loop, double size);
    CPassContourloop* at(size_t index) const { return m_zLoops[index]; }
    int count() const { return static_cast<int>(m_zLoops.size()); }
    // A copy of the list of pointers (the contour loops stay the set's).
    std::vector<CPassContourloop*> list() const { return m_zLoops; }

private:
    std::vector<CPassContourloop*> m_zLoops;
};

// The 3-D points of the contour loop's nodes through the face's triangle
// map (nearest triangle for points outside it).  0, or the map's non-zero
// answer at the first node it cannot place (1 without a map).
int mapContourLoopTo3D(IMeshFace* face, const CPassContourloop& loop, std::vector<double>& x,
                       std::vector<double>& y, std::vector<double>& z);

}  // namespace qorSeederRings

#endif
