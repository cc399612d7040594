// Debug result datasets, face mesh dumps and debug file names.
#include "qorDebugResults.h"

#include <climits>
#include <memory>
#include <new>

#include "CQorUnvWrite.h"
#include "CaeUtils_MeshIO.h"
#include "IMeshFace.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never leads to
// fclose on null.
struct FileCloser {
    void operator()(FILE* pzFile) const { std::fclose(pzFile); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// The path of a result file; empty when nothing is to be written.  Without a
// report directory a file meant for it is not written anywhere else.
std::string resultPath(const char* psFileName, bool bInReportDirectory)
{
    if (psFileName == nullptr)
        return std::string();
    // Running out of memory while the path is built leaves here as the library's error code, so a
    // handler for std::bad_alloc further up does not see it.
    try {
        if (!bInReportDirectory)
            return qorDebugFilePath(psFileName);
        const char* psDirectory = qorReportDirectory();
        if (psDirectory == nullptr)
            return std::string();
        // No separator is put between the two parts, so the directory text has to end with its
        // own.
        return std::string(psDirectory) + psFileName;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Gives a null handle for an empty path without trying fopen, so callers need one null test for
// both "nothing to write" and "could not open". Append mode keeps the datasets of earlier calls,
// which lets several results gather in one file.
FileHandle openForAppending(const std::string& sPath)
{
    return FileHandle(sPath.empty() ? nullptr : std::fopen(sPath.c_str(), "a"));
}

// Writes the opening -1 line and the dataset number. Whoever calls this, directly or through a
// header function, has to write the matching closing -1 line after the last record.
void writeDatasetStart(FILE* pzFile)
{
    std::fprintf(pzFile, "%6i\n", -1);
    std::fprintf(pzFile, "%6i\n", 2414);
}

// A key line: the key, two blanks and the name; only the key and the two
// blanks without a name.
void writeKeyLine(FILE* pzFile, const char* psKey, const char* psName, const char* psAfterName)
{
    // A std::string puts no limit on the length of the name. The key brings its own trailing blank
    // where it has one: "RESULT_NAME_KEY " with the name "warp" gives three blanks between the
    // two.
    std::string sLine = psKey;
    sLine += "  ";
    if (psName != nullptr) {
        sLine += psName;
        sLine += psAfterName;
    }
    std::fprintf(pzFile, "%s\n", sLine.c_str());
}

// Ends both kinds of header. They differ here only in the first integer of the second line, 0 for
// scalar and 2 for vector results; twelve zeros in two rows of six follow.
void writeDatasetTail(FILE* pzFile, int iThirdValue)
{
    std::fprintf(pzFile, "%10i%10i%10i%10i%10i%10i%10i%10i\n", -10, 0, 1, 1, 1, 0, 0, 0);
    std::fprintf(pzFile, "%10i%10i\n", iThirdValue, 0);
    for (int i = 0; i < 2; ++i)
        std::fprintf(pzFile, "%13.5le%13.5le%13.5le%13.5le%13.5le%13.5le\n", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
}

// Appends one complete dataset: header, one record per entity with a value, closing marker. A
// count of zero still leaves a header and a marker in the file.
void writeScalarDataset(const std::string& sPath, const char* psResultName, int iCount, const int* piIds,
                        const double* pdValues, int iResultType, int iLocation)
{
    FileHandle zFile = openForAppending(sPath);
    FILE* f = zFile.get();
    if (f == nullptr)
        return;
    qorWriteUnvScalarResultHeader(f, psResultName, iResultType, iLocation);
    for (int i = 0; i < iCount; ++i) {
        const double dValue = pdValues[i];
        // The exact comparison works because the marker is stored as a constant and not computed.
        // Skipping does not renumber: without ids, the values 1.5, marker, 2.0 give records for 1
        // and 3.
        if (dValue == kQorNoResultValue)
            continue;
        const int iId = piIds ? piIds[i] : i + 1;
        // Element records have a second integer after the id; every other location takes the node
        // form with the id alone.
        if (iLocation == 2)
            std::fprintf(f, "%10i%10i\n", iId, 1);
        else
            std::fprintf(f, "%10i\n", iId);
        std::fprintf(f, "%13.5le\n", dValue);
    }
    std::fprintf(f, "%6i\n", -1);
}

}  // namespace

// Joins the parts without separators: the leading name "stat_" without a suffix or a model name
// gives the directory followed by "stat_emptyFile".
std::string qorReportFilePath(const char* psLeadingName, const char* psSuffix)
{
    const char* psDirectory = qorReportDirectory();
    if (psDirectory == nullptr)
        return std::string();
    std::string sPath = psDirectory;
    // Only two null pointers ask for the bare directory. An empty string counts as given and
    // brings in the model name.
    if (psLeadingName == nullptr && psSuffix == nullptr)
        return sPath;
    if (psLeadingName)
        sPath += psLeadingName;
    const char* psModel = qorUsableModelName();
    sPath += psModel ? psModel : "emptyFile";
    if (psSuffix)
        sPath += psSuffix;
    return sPath;
}

// Builds the name from the face passed in but takes the mesh from its base face. Model "m", name
// "a", iteration 2 and label 7 give "m_a_iter_2_FID_7.unv".
void qorDumpFaceMeshUnv(IMeshFace* pzFace, const char* psName, int iDimension, int iIteration)
{
    if (pzFace == nullptr || qorReportDirectory() == nullptr)
        return;
    const char* psModel = qorUsableModelName();
    // The fallback here is "qor", unlike the one in qorReportFilePath. With a null name as well,
    // the underscore stays: "qor__FID_7.unv".
    std::string sName = psModel ? psModel : "qor";
    sName += '_';
    if (psName)
        sName += psName;
    // Every negative iteration is left out, while 0 is written as "_iter_0".
    if (iIteration >= 0)
        sName += "_iter_" + std::to_string(iIteration);
    sName += "_FID_" + std::to_string(pzFace->queryLabel());
    sName += ".unv";
    CQorUnvWrite oWriter(sName, true);
    if (oWriter.queryFile() == nullptr)
        return;
    // The writer has its file open by now, so a face without a base face leaves a file with no
    // mesh from here.
    if (IMeshFace* pzBase = pzFace->queryBaseFace())
        oWriter.writeMeshFace(pzBase, iDimension);
}

void qorWriteUnvScalarResultHeader(FILE* pzFile, const char* psResultName, int iResultType, int iLocation)
{
    if (pzFile == nullptr)
        return;
    writeDatasetStart(pzFile);
    std::fprintf(pzFile, "%10i\n", 4);
    writeKeyLine(pzFile, "LOADCASE_NAME_KEY ", psResultName, " ");
    std::fprintf(pzFile, "%10i\n", iLocation);
    // Readers of this format find fields by line position, so all five name lines must be present;
    // the one name fills them all.
    for (int i = 0; i < 5; ++i)
        writeKeyLine(pzFile, "RESULT_NAME_KEY ", psResultName, "");
    std::fprintf(pzFile, "%10i%10i%10i%10i%10i%10i\n", 1, 1, 1, iResultType, 2, 1);
    writeDatasetTail(pzFile, 0);
}

void qorWriteUnvVectorResultHeader(FILE* pzFile, const char* psResultName)
{
    if (pzFile == nullptr)
        return;
    // The name also goes straight to a %s below, which must not receive a null pointer.
    const char* psName = psResultName ? psResultName : "";
    writeDatasetStart(pzFile);
    std::fprintf(pzFile, "%10i\n", 1);
    writeKeyLine(pzFile, "LOADCASE_NAME_KEY ", psName, "");
    std::fprintf(pzFile, "%10i\n", 1);
    writeKeyLine(pzFile, "RESULT_NAME_KEY ", psName, "");
    writeKeyLine(pzFile, "NONE", psName, "");
    writeKeyLine(pzFile, "EXPRESSION_NAME_KEY ", psName, "");
    writeKeyLine(pzFile, "RUN DATE", psName, "");
    std::fprintf(pzFile, " %s\n", psName);
    std::fprintf(pzFile, "%10i%10i%10i%10i%10i%10i\n", 1, 1, 2, 8, 2, 3);
    writeDatasetTail(pzFile, 2);
}

void qorWriteUnvNodeResults(const char* psFileName, const char* psResultName, int iCount, const int* piIds,
                            const double* pdValues, int iResultType, int iLocation, bool bInReportDirectory)
{
    // Returning before the file is opened means that missing values leave no empty dataset behind.
    if (pdValues == nullptr)
        return;
    writeScalarDataset(resultPath(psFileName, bInReportDirectory), psResultName, iCount, piIds, pdValues,
                       iResultType, iLocation);
}

void qorWriteUnvElementResults(const char* psFileName, const char* psResultName, int iCount,
                               const double* pdValues, int iResultType, int iLocation, bool bInReportDirectory)
{
    if (pdValues == nullptr)
        return;
    writeScalarDataset(resultPath(psFileName, bInReportDirectory), psResultName, iCount, nullptr, pdValues,
                       iResultType, iLocation);
}

void qorWriteUnvVectorResults(const char* psFileName, const char* psResultName, int iCount,
                              const double* pdVectors, int /*iUnused*/)
{
    if (pdVectors == nullptr)
        return;
    FileHandle zFile = openForAppending(resultPath(psFileName, true));
    FILE* f = zFile.get();
    if (f == nullptr)
        return;
    qorWriteUnvVectorResultHeader(f, psResultName);
    for (int i = 0; i < iCount; ++i) {
        // Widening before the multiplication keeps 3 * i from overflowing an int. Entry 2 starts
        // at pdVectors[6].
        const double* v = pdVectors + 3 * static_cast<size_t>(i);
        // A triple is left out only when all three components hold the marker; with one real
        // component it is written whole.
        if (v[0] == kQorNoResultValue && v[1] == kQorNoResultValue && v[2] == kQorNoResultValue)
            continue;
        std::fprintf(f, "%10i\n", i + 1);
        std::fprintf(f, "%13.5le%13.5le%13.5le\n", v[0], v[1], v[2]);
    }
    std::fprintf(f, "%6i\n", -1);
}

void qorDumpMeshWithMeshIO(const char* psFileName, const char* psLabel, const std::vector<double>& adValues)
{
    using TYX::CaeUtils::MeshIO::MeshWriter;
    using TYX::CaeUtils::MeshIO::MeshWriterFactory;
    // The writer takes its count as an int and the ids run up to that count, so a larger vector is
    // refused before the casts below.
    if (psFileName == nullptr || adValues.size() > static_cast<size_t>(INT_MAX))
        return;
    const std::string sPath = qorDebugFilePath(psFileName);
    if (sPath.empty())
        return;
    // The writer comes from the library's factory and goes back through it; the deleter does this
    // on every way out, exceptions included.
    struct WriterRelease {
        void operator()(MeshWriter* pzWriter) const { MeshWriterFactory::Delete(pzWriter); }
    };
    std::unique_ptr<MeshWriter, WriterRelease> zWriter(MeshWriterFactory::Create());
    if (!zWriter)
        return;
    zWriter->SetOutputFile(sPath.c_str());
    const int iCount = static_cast<int>(adValues.size());
    std::vector<int> aiIds(adValues.size());
    for (int i = 0; i < iCount; ++i)
        aiIds[static_cast<size_t>(i)] = i + 1;
    // The node data follow whatever the file already holds (a mesh written
    // to the same path just before).
    zWriter->WriteNodeData(aiIds.data(), 1, iCount, adValues.data(), psLabel, true);
}
