// Debug result files: per-node and per-element values as universal-file
// result datasets (2414) beside the meshes of CQorUnvWrite, one face's mesh
// as a universal file, a one-component node field through the mesh writer
// library, and the names of these files.
#ifndef QOR_DEBUG_RESULTS_H
#define QOR_DEBUG_RESULTS_H

#include <cstdio>
#include <string>
#include <vector>

class IMeshFace;

// The value that marks an entity without a value: it gets no record.
inline constexpr double kQorNoResultValue = 1.7976931348623157e308;

// Report directory + leading name + model name ("emptyFile" when the host
// gives none) + suffix; the report directory alone when neither a leading
// name nor a suffix is given; empty without a report directory.
std::string qorReportFilePath(const char* psLeadingName, const char* psSuffix);

// Writes one face's mesh into the report directory as
// <model>_<name>[_iter_<iteration>]_FID_<face label>.unv; dimension 2 puts
// the nodes at their parameter-plane positions, 3 at their model-space
// positions; iteration -1 means none.  Nothing without a report directory.
void qorDumpFaceMeshUnv(IMeshFace* pzFace, const char* psName, int iDimension, int iIteration);

// Heads of a result dataset 2414 written into an open file.  They share one
// text buffer: not reentrant.  Location 1: values at nodes, 2: on elements.
void qorWriteUnvScalarResultHeader(FILE* pzFile, const char* psResultName, int iResultType, int iLocation);
void qorWriteUnvVectorResultHeader(FILE* pzFile, const char* psResultName);

// Append one scalar dataset to a file: with bInReportDirectory the file lies
// in the report directory (nothing is written without one), otherwise at
// qorDebugFilePath(file name) (nothing without a debug prefix).  Entity ids
// are ids[i] or, without ids (and always for element results), i + 1.
void qorWriteUnvNodeResults(const char* psFileName, const char* psResultName, int iCount, const int* piIds,
                            const double* pdValues, int iResultType, int iLocation, bool bInReportDirectory);
void qorWriteUnvElementResults(const char* psFileName, const char* psResultName, int iCount,
                               const double* pdValues, int iResultType, int iLocation, bool bInReportDirectory);
// Appends one vector dataset (iCount triples, node ids 1 to iCount) to the
// file in the report directory; nothing without one.  The last argument is
// not used.
void qorWriteUnvVectorResults(const char* psFileName, const char* psResultName, int iCount,
                              const double* pdVectors, int iUnused);

// Writes the values as a one-component field at nodes 1 to n through the
// mesh writer library, appended to qorDebugFilePath(file name); nothing
// without a debug prefix.
void qorDumpMeshWithMeshIO(const char* psFileName, const char* psLabel, const std::vector<double>& adValues);

#endif
