// Writer of universal files (.unv).
#include "CQorUnvWrite.h"

#include <new>

#include "qorReportChannels.h"

namespace {

// Has no null test of its own, unlike the public record operations; the callers here test the file
// first.
void writeDatasetNumber(FILE* pzFile, int iDataset)
{
    std::fprintf(pzFile, "%6i\n", iDataset);
}

// Beam elements carry an orientation line after their first line.
bool isBeamDescriptor(int32_t iDescriptor)
{
    return iDescriptor == 21 || iDescriptor == 24;
}

}  // namespace

CQorUnvWrite::CQorUnvWrite() = default;

// The result of open is dropped, so a caller learns that the file could not be opened from
// queryFile() returning null.
CQorUnvWrite::CQorUnvWrite(const char* psPath, bool bInReportDirectory)
{
    open(psPath, bInReportDirectory);
}

CQorUnvWrite::CQorUnvWrite(const std::string& sPath, bool bInReportDirectory)
{
    open(sPath.c_str(), bInReportDirectory);
}

CQorUnvWrite::~CQorUnvWrite()
{
    closeFile();
}

void CQorUnvWrite::closeFile()
{
    // The test and the reset to null make a second call harmless. That is needed because reopen
    // closes and then open closes again, and fclose on a closed stream is undefined.
    if (m_pzFile) {
        std::fflush(m_pzFile);
        std::fclose(m_pzFile);
        m_pzFile = nullptr;
    }
}

int CQorUnvWrite::open(const char* psPath, bool bInReportDirectory)
{
    // Closing comes first, so an early return below leaves m_pzFile null and later writes do
    // nothing, instead of going on into the previous file.
    closeFile();
    try {
        // A null path keeps the name already held by the base class, which lets reopen use the
        // same name again.
        if (psPath != nullptr)
            ChangePathName(psPath);
        if (bInReportDirectory) {
            // A debug file belongs in the report directory; without one it is
            // not written at all rather than dropped into the working directory.
            const char* psDirectory = qorReportDirectory();
            if (psDirectory == nullptr)
                return 0;
            ChangePath(psDirectory);
        }
        const char* psPathName = queryPathName();
        if (psPathName == nullptr)
            return 0;
        // Mode "w" empties an existing file, so reopening under the same name discards the earlier
        // dump.
        m_pzFile = std::fopen(psPathName, "w");
        if (m_pzFile == nullptr)
            return 0;
        writeHeader();
        return 0;
    } catch (std::bad_alloc& e) {
        // queryPathName may return null, and printf must not get a null pointer for %s.
        std::printf("Error opening file...%s\n", queryPathName() ? queryPathName() : "");
        std::printf("%s\n", e.what());
        return -1;
    } catch (...) {
        std::printf("Error opening file...%s\n", queryPathName() ? queryPathName() : "");
        return -2;
    }
}

int CQorUnvWrite::reopen(const char* psPath, bool bInReportDirectory)
{
    closeFile();
    return open(psPath, bInReportDirectory);
}

void CQorUnvWrite::writeHeader()
{
    FILE* f = m_pzFile;
    // Header dataset.
    writeDelimiter(f);
    writeDatasetNumber(f, 115);
    std::fprintf(f, "QOR - writeUNV \n");
    std::fprintf(f, "HALVORN QZT SOFTWARE \n");
    std::fprintf(f, "======================================== \n");
    std::fprintf(f, "======================================== \n");
    writeDelimiter(f);
    // Units.
    writeDelimiter(f);
    writeDatasetNumber(f, 164);
    // The text has 17 characters and is padded on the left to 20, which keeps the last number in
    // columns 31 to 40.
    std::fprintf(f, "%10i%20s%10i\n", 5, "mm (milli-newton)", 2);
    std::fprintf(f, "%25.17le%25.17le%25.17le\n", 1000.0, 1000.0, 1.0);
    std::fprintf(f, "%25.17le\n", 273.15);
    writeDelimiter(f);
    // Model header.
    writeDelimiter(f);
    writeDatasetNumber(f, 2400);
    std::fprintf(f, "12     7     1          -1           0\n");
    std::fprintf(f, "Fem1\n");
    std::fprintf(f, "\n");
    std::fprintf(f, "0 1 0 0 0 0 0 0 1 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    // The time stamp is fixed text and not the clock, so two dumps of the same mesh do not differ
    // here.
    std::fprintf(f, "25-Sep-08   13:00:00          15          15           8\n");
    std::fprintf(f, "0\n");
    writeDelimiter(f);
}

// Writes just the dataset number; the caller puts a delimiter before it and another after the last
// record.
void CQorUnvWrite::beginNodes(FILE* pzFile)
{
    if (pzFile)
        writeDatasetNumber(pzFile, 2411);
}

void CQorUnvWrite::beginElements(FILE* pzFile)
{
    if (pzFile)
        writeDatasetNumber(pzFile, 2412);
}

// The same line opens and closes a dataset, so two delimiters in a row mark the end of one and the
// start of the next.
void CQorUnvWrite::writeDelimiter(FILE* pzFile)
{
    if (pzFile)
        std::fprintf(pzFile, "%6i\n", -1);
}

// Sixteen decimals give 17 significant digits, enough to read back the same double. Ten columns
// hold the largest int32_t, 2147483647, but with no blank before it.
void CQorUnvWrite::writeNodeRecord(FILE* pzFile, int32_t iLabel, const double adPoint[3])
{
    if (pzFile == nullptr)
        return;
    std::fprintf(pzFile, "%10i%10i%10i%10i\n", iLabel, 1, 1, 11);
    std::fprintf(pzFile, "%25.16le%25.16le%25.16le\n", adPoint[0], adPoint[1], adPoint[2]);
}

// The material table comes before the physical table in the arguments, but the physical table is
// printed first. iOffset turns indices into labels: with offset 1 the corners 0, 1, 2 are written
// as 1, 2, 3.
void CQorUnvWrite::writeTriangleRecord(FILE* pzFile, int32_t iLabel, const int32_t aiNodes[3], int32_t iOffset,
                                       int32_t iMaterialTable, int32_t iPhysicalTable, int32_t iColour)
{
    if (pzFile == nullptr)
        return;
    std::fprintf(pzFile, "%10i%10i%10i%10i%10i%10i\n", iLabel, 91, iPhysicalTable, iMaterialTable, iColour, 3);
    std::fprintf(pzFile, "%10i%10i%10i\n", aiNodes[0] + iOffset, aiNodes[1] + iOffset, aiNodes[2] + iOffset);
}

void CQorUnvWrite::writeBeamRecord(FILE* pzFile, int32_t iLabel, const int32_t aiNodes[2], int32_t iOffset,
                                   int32_t iMaterialTable, int32_t iPhysicalTable, int32_t iColour)
{
    if (pzFile == nullptr)
        return;
    std::fprintf(pzFile, "%10i%10i%10i%10i%10i%10i\n", iLabel, 21, iPhysicalTable, iMaterialTable, iColour, 2);
    std::fprintf(pzFile, "%10i%10i%10i\n", 0, 1, 1);
    std::fprintf(pzFile, "%10i%10i\n", aiNodes[0] + iOffset, aiNodes[1] + iOffset);
}

void CQorUnvWrite::writeElementRecord(FILE* pzFile, const ElementRecord& zRecord)
{
    if (pzFile == nullptr)
        return;
    // A record holds at most 20 node labels; a larger count is clamped so
    // that the labels written always match the count on the first line.
    int32_t iCount = zRecord.iNodeCount;
    if (iCount < 0)
        iCount = 0;
    if (iCount > ElementRecord::kMaxNodes)
        iCount = ElementRecord::kMaxNodes;
    std::fprintf(pzFile, "%10i%10i%10i%10i%10i%10i\n", zRecord.iLabel, zRecord.iDescriptor, zRecord.iPhysicalTable,
                 zRecord.iMaterialTable, zRecord.iColour, iCount);
    if (isBeamDescriptor(zRecord.iDescriptor))
        std::fprintf(pzFile, "%10i%10i%10i\n", 0, 1, 1);
    for (int32_t i = 0; i < iCount; ++i) {
        std::fprintf(pzFile, "%10d", zRecord.aiNodeLabels[i]);
        // Breaks the line after eight labels and after the last one. Ten labels give lines of 8
        // and 2; with exactly eight both conditions hold at i = 7, yet a single break is written.
        // A count of 0 writes no node line.
        if (i % 8 == 7 || i == iCount - 1)
            std::fprintf(pzFile, "\n");
    }
}

void CQorUnvWrite::writeValueDataset(double dValue)
{
    if (m_pzFile == nullptr)
        return;
    writeDelimiter(m_pzFile);
    writeDatasetNumber(m_pzFile, 2456);
    std::fprintf(m_pzFile, "%12i\n", 1);
    std::fprintf(m_pzFile, "%25.16le%25.16le\n", dValue, 0.0);
    writeDelimiter(m_pzFile);
    std::fflush(m_pzFile);
}

void CQorUnvWrite::writeCoordinateSystem(FILE* pzFile, const double adOrigin[3], const double adXAxis[3],
                                         const double adYAxis[3], const double adZAxis[3])
{
    if (pzFile == nullptr)
        return;
    writeDelimiter(pzFile);
    writeDatasetNumber(pzFile, 2420);
    std::fprintf(pzFile, "%10i\n", 9);
    std::fprintf(pzFile, "%s\n", "PartName");
    std::fprintf(pzFile, "%10i%10i%10i\n", 1, 0, 7);
    std::fprintf(pzFile, "QOR_COORD_SYS\n");
    // The axes are written first and the origin last, although the origin is the first of the
    // arguments.
    for (const double* adRow : {adXAxis, adYAxis, adZAxis, adOrigin})
        std::fprintf(pzFile, "%25.16le%25.16le%25.16le\n", adRow[0], adRow[1], adRow[2]);
    writeDelimiter(pzFile);
}
