// The adaptive remesh controller: reads the host's analysis values, chooses
// the faces (macro level, exclusion zones, locked faces) and the adaptive
// mesher, builds the node size field and runs the mesher.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_REMESH_H
#define QOR_QOR_SURFACE_ADAPTIVE_REMESH_H

#include <map>

class IMeshFace;
class INode;

class qorSurfaceAdaptiveRemesh {
public:
    // The controller, made empty on first request.
    static qorSurfaceAdaptiveRemesh* getInstance();
    static void releaseInstance();

    virtual ~qorSurfaceAdaptiveRemesh() = default;

    // The adaptive remesh of the faces; 0 on success, else the failure's
    // code.  The array is compacted in place when faces are dropped.
    int run(int count, IMeshFace** faces, bool generateMidNodes);

    // Both size values of every node of the faces, from the loaded sizes
    // (size-field run) or from the reduction factors.
    void buildSizeField(int count, IMeshFace** faces);

    // Stored face factors, or -DBL_MAX when not computed in this run.
    double storedMinReductionFactor(IMeshFace* face) const;
    double storedMaxReductionFactor(IMeshFace* face) const;
    // Computed on first request within a run and stored.
    double computeMinReductionFactor(IMeshFace* face);
    double computeMaxReductionFactor(IMeshFace* face);
    // 1 - mean of (1 - r')^2 over the face's element edges, r' the edge's
    // length-to-size ratio folded below 1; 0 for a face without elements.
    static double computeEfficiencyIndex(IMeshFace* face);
    // 0, or 93 after a fatal report when an edge of the face has neither
    // nodes nor a partner that gives it nodes.
    static int doesFrozenDataPassConsistencyChecks(IMeshFace* face);

    // The values are a size field (not reduction factors) in this run.
    bool isSizeFieldRun() const { return m_bSizeField; }
    // The method chosen by the last run: 0 none, 1 LEM, 2 local patch,
    // 3 global.
    int queryLastMethod() const { return m_iLastMethod; }
    // The value the host gave for the node in this run, when it gave one.
    bool findNodeValue(int nodeId, double& value) const;

    // The face report's questions (static, controller first).
    static double queryEfficiencyIndex(qorSurfaceAdaptiveRemesh* controller, IMeshFace* face);
    static double queryMinReductionFactor(qorSurfaceAdaptiveRemesh* controller, IMeshFace* face);
    static double queryMaxReductionFactor(qorSurfaceAdaptiveRemesh* controller, IMeshFace* face);
    // The adaptivity iteration the host reports, and whether the user chose
    // the global remesh option.
    static int queryIteration(qorSurfaceAdaptiveRemesh* controller);
    static bool isGlobalRemeshOption(qorSurfaceAdaptiveRemesh* controller);

    // Steps of run, open for tests.
    void loadReductionFactors(int count, IMeshFace** faces);
    void classifyFaces(int count, IMeshFace** faces);
    void loadSizeField(int count, IMeshFace** faces);
    int removeLockedFaces(int count, IMeshFace** faces);
    int skipExclusionZoneFaces(int count, IMeshFace** faces);
    // Answers the method (1 LEM, 2 local patch, 3 global).
    int chooseRemeshMethod(bool globalChoice, int count, IMeshFace** faces);
    void sizeFieldFromReductionFactors(int count, IMeshFace** faces);
    void sizeFieldFromLoadedValues(int count, IMeshFace** faces);

private:
    // Face factors by workspace face id, node values by node id.
    std::map<int, double> m_zMinFactors;
    std::map<int, double> m_zMaxFactors;
    std::map<int, double> m_zNodeValues;
    bool m_bSizeField = false;
    int m_iLastMethod = 0;
};

// Readers of the host's analysis support; each answers the default without
// one.
int queryAdaptivityIteration(qorSurfaceAdaptiveRemesh* controller);
int queryAnalysisResultCount(qorSurfaceAdaptiveRemesh* controller);
// The host's values: ids and values resized to the count the host gives.
int queryAnalysisResults(qorSurfaceAdaptiveRemesh* controller, int* nodeIds, double* values);
double queryAnalysisMinElementSize(qorSurfaceAdaptiveRemesh* controller);
int queryAnalysisEntityCount(qorSurfaceAdaptiveRemesh* controller);
bool isGlobalRemeshSelected(qorSurfaceAdaptiveRemesh* controller);
bool isAnalysisResultAvailable(qorSurfaceAdaptiveRemesh* controller);
double queryMaxRefinementRatio(qorSurfaceAdaptiveRemesh* controller);
bool hasSurfaceDependencies(qorSurfaceAdaptiveRemesh* controller, int* count);
int querySurfaceDependencies(qorSurfaceAdaptiveRemesh* controller, int* faceIds);

#endif
