// The medial object of a face built over a Delaunay triangulation of the
// face's boundary points alone.  The loops' points (optionally cleaned of
// back-turning points and smoothed) are triangulated in the parameter plane,
// the triangulation becomes a triangle map that the face carries while its
// medial object is computed, and the medial object is handed back.
//
// Users make an instance of their own per request; it is not a tool-factory
// singleton.  The triangle maps belong to the faces they are installed on.
#ifndef QOR_SURFACE_POINT_BASED_MESHER_H
#define QOR_SURFACE_POINT_BASED_MESHER_H

#include <vector>

#include "qor/qor_records.h"

class I2DLinMeshGen;
class IMedialObject;
class IMeshFace;
class IMeshLoop;
class ITriangleMap;

class qorSurfacePointBasedMesher {
public:
    qorSurfacePointBasedMesher() = default;
    virtual ~qorSurfacePointBasedMesher() = default;

    qorSurfacePointBasedMesher(const qorSurfacePointBasedMesher&) = delete;
    qorSurfacePointBasedMesher& operator=(const qorSurfacePointBasedMesher&) = delete;

    // One face: its medial object (or null), the code (0 on success) in
    // *code.  With cluster the face's loop point clusters are built anew at
    // the record's point spacing first.
    virtual IMedialObject* buildMedialObject(IMeshFace* face, const MedialAxisGenerationParameters& parameters,
                                             int* code, bool cluster);
    // Every face of the list; each medial object made stays on its face.  0,
    // or the last non-zero code met.
    virtual int buildMedialObjects(int count, IMeshFace* const* faces,
                                   const MedialAxisGenerationParameters& parameters);
    // The point spacing of a face from its boundary segments (capped on a
    // narrow face), stored as the face's element size.
    virtual double computeElementSize(IMeshFace* face);
    // Delaunay triangulation of the face's loop points and its triangle map.
    virtual int triangulateFace(IMeshFace* face, const MedialAxisGenerationParameters& parameters);
    // The loops' points handed to the generator as they are.
    virtual int setBoundaryLoops(IMeshFace* face, I2DLinMeshGen* generator);
    // The loops' points cleaned and smoothed first.
    virtual int setSmoothedBoundaryLoops(IMeshFace* face, I2DLinMeshGen* generator,
                                         const MedialAxisGenerationParameters& parameters);
    // The generator's result as a triangle map, kept as the current map.
    virtual int buildTriangleMap(IMeshFace* face, I2DLinMeshGen* generator);

    // Loop clean-up and smoothing in the parameter plane.  Per loop: node
    // ids, u values and v values in three parallel lists, outer loop first.
    void smoothLoops(std::vector<std::vector<int>>& loops, std::vector<std::vector<double>>& u,
                     std::vector<std::vector<double>>& v, const MedialAxisGenerationParameters& parameters,
                     double spacing, int faceId);
    // Removes, round after round, the points where a loop turns back by more
    // than 90 degrees; loops left with fewer than three points are dropped.
    void eliminateDiscontinuities(int rounds, double upperBound, std::vector<std::vector<int>>& loops,
                                  std::vector<std::vector<double>>& u, std::vector<std::vector<double>>& v,
                                  int faceId);
    // The odd window sizes of the smoothing passes of one loop.
    static std::vector<int> computeSmoothingSchedule(double fitLength, double spacing);

    // The map of the last successful triangulation still alive, or null.
    ITriangleMap* queryTriangleMap() const { return m_pzTriangleMap; }

private:
    // A loop's discrete points (its point cluster) as ids, u and v; the count.
    static int readDiscretePoints(IMeshLoop* loop, std::vector<int>& ids, std::vector<double>& u,
                                  std::vector<double>& v);

    ITriangleMap* m_pzTriangleMap = nullptr;
    ITriangleMap* m_pzPreviousMap = nullptr;
};

#endif
