// Face and loop questions shared by the box shaper's steps: the imprinted
// mark, the face's touch points (kept as the face's shaper records: key = id,
// value = centre (u, v), point = centre in space, frame = grid rectangle,
// vectors = box, zero until fitted), the preset direction, the outer loop and
// the loops' point clusters for the duration of one step.
#ifndef QOR_BOX_SHAPER_FACE_H
#define QOR_BOX_SHAPER_FACE_H

#include <vector>

class IMeshFace;
class IMeshLoop;

namespace qorBoxShaperFace {

// Lengths at or below this count as zero.
constexpr double kEps = 1.0 / 8388608.0;

// An angle between a box side and a direction (0 to 360 degrees) folded onto
// the smallest turn that aligns the side with the direction or its normal,
// 0 to 45 degrees.
double foldSideAngle(double degrees);

// The face was cut into sub-faces by a shaper (its block-decomposed mark).
bool isImprinted(IMeshFace* face);
// The face holds a preset direction record.
bool hasPresetAxis(IMeshFace* face);

// Number of touch points of the face.
int touchPointCount(IMeshFace* face);
// Ids and centres (u, v interleaved) of the touch points in ascending id order.
int getTouchPoints(IMeshFace* face, std::vector<int>& ids, std::vector<double>& uv);
// The grid rectangle of a touch point (four corners interleaved); 1 when the
// face has no touch point of that id (corners zeroed).
int getTouchPointRectangle(IMeshFace* face, int id, double corners[8]);
// The stored box of a touch point; 1 when the face has no touch point of that
// id.  A box never stored reads as eight zeros.
int getTouchPointBox(IMeshFace* face, int id, double corners[8]);
// Stores the box of a touch point; 1 when the face has no touch point of that id.
int setTouchPointBox(IMeshFace* face, int id, const double corners[8]);
// True when the box holds no corner other than (0, 0).
bool isEmptyBox(const double corners[8]);

// The first loop flagged outer, or null.
IMeshLoop* findOuterLoop(const std::vector<IMeshLoop*>& loops);
// The first loop flagged outer; when none is, the loop of largest (u, v)
// area is flagged outer and returned (null when there is none).
IMeshLoop* findOrFlagOuterLoop(const std::vector<IMeshLoop*>& loops);

// The cluster points of a loop as separate u and v arrays (ids optional);
// the number of points (0 without a cluster).
int clusterPoints(IMeshLoop* loop, std::vector<double>& u, std::vector<double>& v, std::vector<int>* ids = nullptr);

// The loops' point clusters for one step: when the face's first loop has no
// cluster, builds the clusters of all loops at size / 10 and clears them when
// the guard ends (or at release()).  A failing build raises its code.
class ClusterScope {
public:
    ClusterScope(IMeshFace* face, double size);
    ~ClusterScope();
    ClusterScope(const ClusterScope&) = delete;
    ClusterScope& operator=(const ClusterScope&) = delete;
    // Builds the clusters when the first loop has none (again after release).
    void ensure();
    // Clears the clusters now when this scope built them.
    void release();
    bool built() const { return m_bBuilt; }

private:
    IMeshFace* m_pzFace;
    double m_dSize;
    bool m_bBuilt = false;
};

// Debug display of a box's four corners (labels from the shaper's counter).
void displayBox(const double corners[8], int colour);

}  // namespace qorBoxShaperFace

#endif
