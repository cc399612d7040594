// Writer of universal files (.unv): the file header, the record formats and
// the small datasets shared by all debug mesh dumps.
#ifndef CQOR_UNV_WRITE_H
#define CQOR_UNV_WRITE_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "FileNameUtility.h"
#include "qorNodeMap.h"

class CFeWorkSpace;
class IMeshFace;
class IElement;
class IElementFace;
class IMeshVolume;
class IMeshNodeLoopFamily;
class qorMirloHexSweepMesher;
class qor_InpMesh_Tria;
struct PointSegmentSet;

class CQorUnvWrite : public FileNameUtility {
public:
    // One element record of dataset 2412.
    struct ElementRecord {
        static constexpr int kMaxNodes = 20;
        int32_t iLabel = 0;
        int32_t iDescriptor = 0;
        int32_t iPhysicalTable = 1;
        int32_t iMaterialTable = 1;
        int32_t iColour = 7;
        int32_t iNodeCount = 0;
        int32_t aiNodeLabels[kMaxNodes] = {};
    };

    CQorUnvWrite();
    // Opens the file at once; with bInReportDirectory the file name is
    // placed in the report directory.
    CQorUnvWrite(const char* psPath, bool bInReportDirectory);
    CQorUnvWrite(const std::string& sPath, bool bInReportDirectory);
    ~CQorUnvWrite() override;

    CQorUnvWrite(const CQorUnvWrite&) = delete;
    CQorUnvWrite& operator=(const CQorUnvWrite&) = delete;

    // Opens the file and writes the header datasets.  0 also when the file
    // could not be opened (every later write then does nothing); -1 on an
    // allocation failure, -2 on any other failure.
    int open(const char* psPath, bool bInReportDirectory);
    // Closes an open file and opens again; the counters keep their values.
    int reopen(const char* psPath, bool bInReportDirectory);

    FILE* queryFile() const { return m_pzFile; }

    // Record operations; each does nothing without a file.
    static void beginNodes(FILE* pzFile);
    static void beginElements(FILE* pzFile);
    static void writeDelimiter(FILE* pzFile);
    static void writeNodeRecord(FILE* pzFile, int32_t iLabel, const double adPoint[3]);
    static void writeTriangleRecord(FILE* pzFile, int32_t iLabel, const int32_t aiNodes[3], int32_t iOffset,
                                    int32_t iMaterialTable, int32_t iPhysicalTable, int32_t iColour);
    static void writeBeamRecord(FILE* pzFile, int32_t iLabel, const int32_t aiNodes[2], int32_t iOffset,
                                int32_t iMaterialTable, int32_t iPhysicalTable, int32_t iColour);
    static void writeElementRecord(FILE* pzFile, const ElementRecord& zRecord);

    // Dataset 2456 holding one value.
    void writeValueDataset(double dValue);
    // Dataset 2420: one Cartesian coordinate system.
    static void writeCoordinateSystem(FILE* pzFile, const double adOrigin[3], const double adXAxis[3],
                                      const double adYAxis[3], const double adZAxis[3]);

    // Mesh dumps: one node dataset and one element dataset each.
    // Every node and element of the mesh database.
    void writeWorkspace(CFeWorkSpace* pzWorkSpace);
    // One face's nodes and elements; iMode 2 writes the nodes at their
    // parameter-plane positions, 3 at their model-space positions.
    void writeMeshFace(IMeshFace* pzFace, int iMode);

    // Further mesh dumps: one node and one element dataset each, flushed.
    // A dump that fails prints its error on standard output and stops,
    // leaving what it wrote in the file.
    // The given elements over every node of the mesh database.
    void Write(int iCount, IElement* const* ppzElements);
    // The given elements over their own distinct nodes (null entries skipped).
    void writeElements(IElement* const* ppzBegin, IElement* const* ppzEnd);
    // The elements of the given mesh faces, as writeElements.
    void writeFaces(IMeshFace* const* ppzBegin, IMeshFace* const* ppzEnd);
    // A mesh volume; with bRaiseLabels every node label is the id + 1.
    // Without elements and without the flag the volume's faces are dumped.
    void writeMeshObject(IMeshVolume* pzVolume, bool bRaiseLabels);
    // A node-loop family's nodes and elements (iMode 2 parameter plane,
    // else space), coordinates divided by the family's scale factor.
    void writeSurfaceMesh(IMeshNodeLoopFamily* pzFamily, int iMode);
    // A node-loop family's nodes and one beam per segment of its loops.
    void writeSurfaceMeshLoops(IMeshNodeLoopFamily* pzFamily, int iMode);
    // Flat arrays: optional node and element labels, one descriptor per
    // element, optional connectivity offsets, optional property values.
    void writeMeshArrays(int nNodes, const int32_t* piNodeLabels, const double* pdCoordinates, int nElements,
                         const int32_t* piElementLabels, const int32_t* piDescriptors, const int32_t* piOffsets,
                         const int32_t* piConnectivity, const int32_t* piValues);
    // Triangles as index triples (index + iOffset is the node label).
    void writeTriangleMesh(int iOffset, int nTriangles, int nNodes, const int32_t* piTriangles,
                           const double* pdCoordinates, const int32_t* piValues);
    // As writeTriangleMesh, with labels running on from earlier calls.
    void appendTriangleMesh(int iOffset, int nTriangles, int nNodes, const int32_t* piTriangles,
                            const double* pdCoordinates);
    // Triangles then quadrilaterals given by node labels.
    void writeTriaQuadMesh(int nNodes, const int32_t* piNodeLabels, const double* pdPoints, int nTriangles,
                           const int32_t* piTriangles, const int32_t* piTriangleValues, int nQuads,
                           const int32_t* piQuads, const int32_t* piQuadValues);
    // The triangle surface handed to the tetrahedral mesher.
    void writeSurfaceTriangulation(qor_InpMesh_Tria* pzMesh);
    // Element faces as shells over their distinct nodes.
    void writeElementFaces(IElementFace* const* ppzBegin, IElementFace* const* ppzEnd);
    // The element faces of the database that touch the boundary.
    void writeMarkedElementFaces(CFeWorkSpace* pzWorkSpace);
    // One layer of a hex sweep.
    void writeSweepLayer(qorMirloHexSweepMesher* pzMesher, int iLayer);
    // Node pairs: two node datasets and one beam per pair.
    void writeNodePairs(const NodeToNodeMap& zPairs);
    // Points and segments as nodes and beams, iValue as table and system.
    void writeBeamSet(PointSegmentSet* pzSet, int iValue);
    void writePolyline(int nPoints, const int32_t* piIds, const double* pdX, const double* pdY, const double* pdZ,
                       int iClosed);
    void writePointPolyline(int nPoints, const int32_t* piIds, const double* pdPoints, int iClosed);
    void writePlanarPolyline(int nPoints, const double* pdX, const double* pdY, const int32_t* piIds);

protected:
    void writeHeader();
    void closeFile();

    FILE* m_pzFile = nullptr;
    int32_t m_iNodeCounter = 0;     // running labels of the appending writer
    int32_t m_iElementCounter = 0;
};

#endif
