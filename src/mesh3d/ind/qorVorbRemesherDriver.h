// The driver of the mesh toolkit's remesher: the parameter block of a job,
// the output of its last run, and the steps that go through the toolkit
// (loading it, handing an input over, running it, writing its result back).
// The toolkit itself is loaded from the host and is not part of this
// build: its steps fail with code 3.  The parameter block and the output
// queries are the driver's own and work without it.
#ifndef QOR_QOR_VORB_REMESHER_DRIVER_H
#define QOR_QOR_VORB_REMESHER_DRIVER_H

#include <cstdint>
#include <vector>

class IMeshFace;

// A remesh job's settings, copied whole into the driver.
struct qorRemeshParameters {
    double elementSize = 0.0;
    double sizeOption15 = 1.3;
    double remesherOption18 = 0.0;
    double minimumSizeRatio = 0.1;
    double pointsAroundCircle = 18.0;
    bool circleOptionsSet = false;
    double circleOption11 = 0.0;
    double circleOption16 = 0.0;
    bool proximityEnabled = false;
    int32_t proximityMode = 0;
    double proximityPointsInGap = 0.5;
    bool proximityOption31Set = false;
    double proximityOption31 = 1e-10;
    bool proximityOption30Set = false;
    double proximityOption30 = 3e38;
    bool group12Enabled = false;
    double group12Option26 = 0.5;
    bool group12Option14 = true;
    bool group12Option27 = true;
    bool group12Option31Set = false;
    double group12Option31 = 1e-10;
    bool group12Option30Set = false;
    double group12Option30 = 3e38;
    bool remesherOption3 = false;
    bool remesherOption2 = false;
    int32_t reserved = 2;
};

class qorVorbRemesherDriver {
public:
    qorVorbRemesherDriver() = default;
    ~qorVorbRemesherDriver() = default;
    qorVorbRemesherDriver(const qorVorbRemesherDriver&) = delete;
    qorVorbRemesherDriver& operator=(const qorVorbRemesherDriver&) = delete;

    // ---- toolkit steps (code 3: the toolkit is not part of this build)
    // Loads the toolkit through the host's library loader; 0 or a code.
    int loadToolkit();
    // Hands a surface mesh the host already has to the toolkit.
    int sendSurfaceMeshToRemesher(unsigned int nodeCount, unsigned int* nodeIds, double* points,
                                  unsigned int triangleCount, unsigned int* triangles, unsigned int quadCount,
                                  unsigned int* quads, unsigned int meshCount, unsigned int* meshIds,
                                  unsigned int* trianglesPerMesh, unsigned int* quadsPerMesh,
                                  unsigned int featureEdgeCount, unsigned int* featureEdgeNodes,
                                  unsigned int frozenNodeCount, unsigned int* frozenNodeIds);
    // Hands the faces' own facets to the toolkit.
    int sendTessellationToRemesher(const std::vector<IMeshFace*>& faces);
    // Runs the remesher over the input handed over; with extractOutput the
    // output arrays below are filled.
    int runRemesher(bool extractOutput);
    // Writes the output mesh into the faces as their nodes and triangles.
    int collectOutputMesh(const std::vector<IMeshFace*>& faces);

    // ---- the driver's own object
    // 27 when the host asks to abort (nothing copied), else copies the
    // block and answers 0.
    int setRemeshParameters(const qorRemeshParameters& parameters);
    const qorRemeshParameters& queryRemeshParameters() const { return m_zParameters; }
    void setTimingEnabled(bool enabled) { m_bTimingEnabled = enabled; }
    bool isTimingEnabled() const { return m_bTimingEnabled; }
    // Writes the time spent in each phase to report channel 1.
    void reportTimes();
    int queryNumRemesherRuns() const { return m_iRunCount; }

    // ---- output of the last run (empty before a run)
    unsigned int queryNumOutputNodes() const;
    unsigned int queryOutputNodes(unsigned int* ids, double* coordinates) const;
    unsigned int queryNumOutputFrozenNodes() const;
    unsigned int queryOutputFrozenNodeIdMap(unsigned int* pairs) const;
    unsigned int queryNumOutputMeshes() const;
    unsigned int queryOutputMeshes(unsigned int* ids) const;
    unsigned int queryNumOutputTrisPerMesh(unsigned int* counts) const;
    unsigned int queryNumOutputTrisInMesh(unsigned int meshId) const;
    unsigned int queryNumOutputTris() const;
    unsigned int queryNumFailedElements() const;
    unsigned int queryFailedElements(unsigned int* indices) const;
    // The tables the remesher facade reads directly: mesh ids, triangles
    // per mesh (same order) and three node ids per triangle, mesh after
    // mesh.
    const std::vector<unsigned int>& outputMeshIds() const { return m_aiMeshIds; }
    const std::vector<unsigned int>& outputTrianglesPerMesh() const { return m_aiTrianglesPerMesh; }
    const std::vector<unsigned int>& outputTriangles() const { return m_aiTriangles; }
    const std::vector<unsigned int>& failedElements() const { return m_aiFailedElements; }

private:
    qorRemeshParameters m_zParameters;
    bool m_bTimingEnabled = false;
    int m_iRunCount = 0;
    // Seconds spent preparing the input, running the toolkit and
    // processing its output.
    double m_dInputSeconds = 0.0;
    double m_dRunSeconds = 0.0;
    double m_dOutputSeconds = 0.0;

    std::vector<unsigned int> m_aiNodeIds;
    std::vector<double> m_adCoordinates;
    std::vector<unsigned int> m_aiFrozenPairs;
    std::vector<unsigned int> m_aiMeshIds;
    std::vector<unsigned int> m_aiTrianglesPerMesh;
    std::vector<unsigned int> m_aiTriangles;
    std::vector<unsigned int> m_aiFailedElements;
};

#endif
