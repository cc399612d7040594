/*
 * Loads a text mesh of points and triangles completely into memory and then writes it out as a
 * universal file. The output is a fixed sequence of datasets, namely header text, units, nodes and
 * elements, each opened and closed by a line holding -1. Reading finishes before the output is
 * opened, so a truncated input only lowers the numbers of nodes and elements and the datasets stay
 * well formed.
 */
#include "qorTextMeshFile.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "qorReportChannels.h"

namespace {

void writeLine(std::ofstream& zOut, const char* psFormat, ...) __attribute__((format(printf, 2, 3)));

void writeLine(std::ofstream& zOut, const char* psFormat, ...)
{
    // Longer text would be cut at 255 characters. The widest record written here, three
    // 25-character reals and a newline, takes 76.
    char acLine[256];
    va_list zArgs;
    va_start(zArgs, psFormat);
    std::vsnprintf(acLine, sizeof acLine, psFormat, zArgs);
    va_end(zArgs);
    zOut << acLine;
}

}  // namespace

qorTextMeshFile::qorTextMeshFile(const char* fileName) : m_sFileName(fileName != nullptr ? fileName : "distene.mesh")
{
}

void qorTextMeshFile::convertToUnv(const char* inputPath)
{
    // Read: keyword, N, N x (x y z reference), keyword, M, M x (a b c reference).
    int iNumPoints = 0;
    int iNumTriangles = 0;
    std::vector<double> zPoints;
    std::vector<int> zTriangles;
    if (inputPath != nullptr) {
        std::ifstream zInput(inputPath);
        std::string sKeyword;
        if (zInput >> sKeyword >> iNumPoints && iNumPoints > 0) {
            for (int i = 0; i < iNumPoints; ++i) {
                double adXYZ[3] = {0.0, 0.0, 0.0};
                int iReference = 0;
                if (!(zInput >> adXYZ[0] >> adXYZ[1] >> adXYZ[2] >> iReference))
                    break;
                zPoints.insert(zPoints.end(), adXYZ, adXYZ + 3);
            }
        }
        // The count comes from the rows read, not from the header: 10 announced and 7 readable
        // gives 7. A row that fails also leaves the stream failed, so the triangle section is then
        // skipped.
        iNumPoints = static_cast<int>(zPoints.size() / 3);
        if (zInput >> sKeyword >> iNumTriangles && iNumTriangles > 0) {
            for (int k = 0; k < iNumTriangles; ++k) {
                int aiRow[4] = {0, 0, 0, 0};
                if (!(zInput >> aiRow[0] >> aiRow[1] >> aiRow[2] >> aiRow[3]))
                    break;
                zTriangles.insert(zTriangles.end(), aiRow, aiRow + 4);
            }
        }
        iNumTriangles = static_cast<int>(zTriangles.size() / 4);
    }

    const char* psDirectory = qorReportDirectory();
    if (psDirectory == nullptr)
        return;
    m_zOutput.open(std::string(psDirectory) + "mesh.unv", std::ios::out | std::ios::trunc);
    if (!m_zOutput.is_open())
        return;

    writeLine(m_zOutput, "%6d\n%6d\n", -1, 151);
    writeLine(m_zOutput, "ZEDMESH DRIVER - writeUNV\n========================================\n%6d\n", -1);

    writeLine(m_zOutput, "%6d\n%6d\n", -1, 164);
    writeLine(m_zOutput, "%10d%20s%10d\n", 5, "mm (milli-newton)", 2);
    writeLine(m_zOutput, "%25.17le%25.17le%25.17le\n", 1.0, 1000.0, 1.0);
    writeLine(m_zOutput, "%25.17le\n%6d\n", 273.15, -1);

    writeLine(m_zOutput, "%6d\n%6d\n", -1, 2411);
    for (int j = 0; j < iNumPoints; ++j) {
        // Labels start at 1, and the triangle rows below are written with their node numbers as
        // read, so the two agree when the text mesh also numbers from 1.
        writeLine(m_zOutput, "%10d%10d%10d%10d\n", j + 1, 1, 1, 11);
        writeLine(m_zOutput, "%25.16le%25.16le%25.16le\n", zPoints[3 * j], zPoints[3 * j + 1], zPoints[3 * j + 2]);
    }
    writeLine(m_zOutput, "%6d\n", -1);

    writeLine(m_zOutput, "%6d\n%6d\n", -1, 2412);
    for (int k = 0; k < iNumTriangles; ++k) {
        writeLine(m_zOutput, "%10d%10d%10d%10d%10d%10d\n", k + 1, 91, 1, 1, 7, 3);
        writeLine(m_zOutput, "%10d%10d%10d\n", zTriangles[4 * k], zTriangles[4 * k + 1], zTriangles[4 * k + 2]);
    }
    writeLine(m_zOutput, "%6d\n", -1);
    // The stream is a member, and opening one that is still open fails, so it is closed here for
    // the next call.
    m_zOutput.close();
}
