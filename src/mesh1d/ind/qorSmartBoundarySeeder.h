// Boundary seeding services: node distributions on the boundary edges of
// faces before they are decomposed or meshed in their parameter plane.
#ifndef QOR_SMART_BOUNDARY_SEEDER_H
#define QOR_SMART_BOUNDARY_SEEDER_H

class IMeshFace;

class qorSmartBoundarySeeder {
public:
    // Meshes every edge of the face and checks the projected loops for
    // crossings, refining and retrying when they cross: 0, or an error code.
    static int discretizeBoundary(IMeshFace* face, int allowRetry);
    // One face, with clean-up after a failure: 0, 98 when the
    // discretisation failed, 129 passed through, 1 for any other exception.
    static int discretizeFaceBoundary(IMeshFace* face, bool force, int allowRetry);
    // Merges again the sub-edges of edges whose using faces all lie in the
    // given set: 0, or 1 after an exception.
    static int mergeSubEdgesOfFaces(int count, IMeshFace* const* faces);
    // Interval count of the single loop of a round face from its equivalent
    // radius (fails with code 3 until built).
    static void setRoundFaceLoopIntervals(IMeshFace* face);

    // ---- G: face-set seeding passes of the general surface mesher
    // Smart boundary seeding of the faces for the caller's request (pass
    // number); 0 or an error code.
    static int seedFaceBoundaries(int request, int count, IMeshFace** faces);
    // Presets the interval count of the single loop of convex (round) faces;
    // 0 or an error code.
    static int seedSingleLoopConvexFaces(int count, IMeshFace** faces);
    // ---- end of G
};

#endif
