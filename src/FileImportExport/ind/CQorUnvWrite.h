// Writer of universal files (.unv): the file header, the record formats and
// the small datasets shared by all debug mesh dumps.
#ifndef CQOR_UNV_WRITE_H
#define CQOR_UNV_WRITE_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "FileNameUtility.h"

class CFeWorkSpace;
class IMeshFace;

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

protected:
    void writeHeader();
    void closeFile();

    FILE* m_pzFile = nullptr;
    int32_t m_iNodeCounter = 0;     // running labels of the appending writer
    int32_t m_iElementCounter = 0;
};

#endif
