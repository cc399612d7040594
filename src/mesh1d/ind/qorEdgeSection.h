// One stretch of an edge meshed by sections: its two key points, the
// distribution type with its five values, or the given (frozen) nodes.
#ifndef QOR_EDGE_SECTION_H
#define QOR_EDGE_SECTION_H

#include <cstdint>
#include <vector>

class IMeshEdge;

// A section end or a hard point of the edge, at a normalised parameter.
struct qorSectionKeyPoint {
    // Kinds.
    static constexpr int kAtVertex = 0;
    static constexpr int kHardPoint = 1;
    static constexpr int kSectionEnd = 4;

    double xyz[3] = {0.0, 0.0, 0.0};
    double parameter = 0.0;
    int32_t kind = kSectionEnd;
    int32_t id = -1;       // the hard point's id, else -1
    uint8_t done = 0;      // set once its node exists
};

class qorEdgeSection {
public:
    // Writes the section's line to report channel 1.  ids and xyz (n and
    // 3n entries) are copied; n < 1 means none.
    qorEdgeSection(IMeshEdge* edge, qorSectionKeyPoint* start, qorSectionKeyPoint* end, int type,
                   const double values[5], bool frozen, int loaderValue, int numNodes, const int* ids,
                   const double* xyz);

    // Frozen: hands the given nodes to the edge; otherwise computes the
    // interior parameters and creates the nodes.  0 success, 1 failure.
    int placeNodes();
    // Loads the given nodes through the edge and marks both key points
    // done; the loader's status.
    int loadFrozenNodes();
    // The interior node parameters (absolute edge parameters, rising) of
    // the section's type; *count is 0 on failure.  0 success, 1 failure.
    int computeParameters(int* count, std::vector<double>* parameters);
    // Creates the nodes of the key points not done yet and of the count
    // interior parameters.  0 success, 1 failure.
    int createNodes(int count, const double* parameters);

private:
    // The parameters of each type; throw an int code on failure.
    void sizeFieldParameters(int type, std::vector<double>& out);
    void geometryParameters(std::vector<double>& out);
    void seriesParameters(bool mirrored, std::vector<double>& out);
    void symmetricParameters(std::vector<double>& out);
    void gradedParameters(std::vector<double>& out);
    // Whether the section runs from the edge's start to its end.
    bool spansWholeEdge() const;
    // Creates the node of a key point not done yet, with its parameter and size.
    void createKeyPointNode(qorSectionKeyPoint* point, double size);

    qorSectionKeyPoint* m_pStart = nullptr;
    qorSectionKeyPoint* m_pEnd = nullptr;
    int m_iType = 0;
    double m_adValues[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    bool m_bFrozen = false;
    int m_iLoaderValue = 0;
    int m_iNumNodes = 0;
    std::vector<int> m_zNodeIds;
    std::vector<double> m_zNodeXyz;
    IMeshEdge* m_pEdge = nullptr;
};

#endif
