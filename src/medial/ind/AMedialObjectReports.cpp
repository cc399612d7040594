// The medial object's text reports on report channel 1: the dump of one
// object and the per-face medial report.
#include <cstdio>

#include "AMedialObject.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"

namespace {

constexpr const char* kDashes = "-----------------------------------------------\n";
constexpr const char* kEquals = "==================================================\n";

// Formats one line into the shared buffer and writes it to channel 1.
template <class... Args>
void writeLine(const char* format, Args... args)
{
    // The buffer holds 511 characters plus the terminating zero; snprintf cuts a longer line, and
    // its newline goes with the cut. The arguments must match the format themselves: %d takes an
    // int and %g a double.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    qorLogWrite(1, buffer);
}

// Passes the text on unformatted, so a percent sign in it needs no doubling and the buffer limit
// of writeLine does not apply.
void writeText(const char* text) { qorLogWrite(1, text); }

// The numbers are the edge kinds traceMedialEdges assigns. writeMedialSummary uses the same
// numbers as indices into byType, so both places have to change together.
const char* edgeTypeLine(int type)
{
    switch (type) {
    case 0:
        return "J-J Medial Edge Type\n";
    case 1:
        return "J-C Medial Edge Type\n";
    case 2:
        return "C-C Medial Edge Type\n";
    case 3:
        return "N-N Medial Edge Type\n";
    default:
        return "Unknown Medial Edge Type\n";
    }
}

// The numbering differs from that of the edge kinds: 1 is a corner here but a junction-corner edge
// there. storeMedialResult gives kind 1 to a vertex that has none recorded, so such a vertex
// prints as a corner.
const char* vertexTypeLine(int type)
{
    switch (type) {
    case 0:
        return "J (Junction) Medial Vertex Type\n";
    case 1:
        return "C (Corner) Medial Vertex Type\n";
    case 2:
        return "N (Normal) Medial Vertex Type\n";
    default:
        return "Unknown Medial Vertex Type\n";
    }
}

// The edge and vertex summary of the object's current view; nothing for an
// object without vertices.  The record copies are released on every path
// (the lists own them).
void writeMedialSummary(IMedialObject* medial, const char* heading)
{
    // Tested before the heading is written, so an empty object leaves nothing at all between the
    // caller's two rules.
    if (medial->queryNumMedialVertices() == 0)
        return;
    if (heading != nullptr)
        writeText(heading);

    MedialEdgeList edges;
    medial->getMedialEdges(edges);
    const int edgeCount = static_cast<int>(edges.size());
    writeText(kDashes);
    writeText("MEDIAL EDGE DATA\n");
    writeText(kDashes);
    writeLine("Number of Medial Edges = %d\n", edgeCount);
    int byType[4] = {0, 0, 0, 0};
    for (int i = 0; i < edgeCount; ++i) {
        const MedialEdgeRecord& edge = edges[static_cast<size_t>(i)];
        writeLine("\nMedial Edge No. %d\n", i + 1);
        writeText(edgeTypeLine(edge.m_nType));
        writeLine("Number of points along Medial Edge = %d\n", edge.queryNumPoints());
        writeLine("Length of Medial Edge = %g\n\n", edge.m_dLength);
        // The check keeps an unknown kind from indexing outside byType. Such an edge is still
        // listed and counted in the total: kinds 0, 0, 1 and 7 give a total of 4, but 2 JJ and 1
        // JC.
        if (edge.m_nType >= 0 && edge.m_nType <= 3)
            ++byType[edge.m_nType];
    }
    writeText(kDashes);
    writeLine("Number of JJ Medial Edges = %d\n", byType[0]);
    writeLine("Number of JC Medial Edges = %d\n", byType[1]);
    writeLine("Number of CC Medial Edges = %d\n", byType[2]);
    writeLine("Number of NN Medial Edges = %d\n", byType[3]);

    MedialVertexList vertices;
    medial->getMedialVertices(vertices);
    const int vertexCount = static_cast<int>(vertices.size());
    writeText(kDashes);
    writeText("MEDIAL VERTEX DATA\n");
    writeText(kDashes);
    writeLine("Number of Medial Vertices = %d\n", vertexCount);
    int byKind[3] = {0, 0, 0};
    for (int i = 0; i < vertexCount; ++i) {
        const MedialVertexRecord& vertex = vertices[static_cast<size_t>(i)];
        writeLine("\nMedial Vertex No. %d\n", i + 1);
        writeText(vertexTypeLine(vertex.m_nType));
        // The cast is needed because %d reads an int from the variable arguments, while size()
        // returns a size_t.
        writeLine("Number of connected Medial Edges = %d\n\n", static_cast<int>(vertex.m_zEdgeIds.size()));
        if (vertex.m_nType >= 0 && vertex.m_nType <= 2)
            ++byKind[vertex.m_nType];
    }
    writeText(kDashes);
    writeLine("Number of J Medial Vertices = %d\n", byKind[0]);
    writeLine("Number of C Medial Vertices = %d\n", byKind[1]);
    writeLine("Number of N Medial Vertices = %d\n", byKind[2]);
}

// Closes channel 1 when the report leaves, also on an exception.
struct ChannelOneSession {
    ChannelOneSession() { qorLogOpen(1); }
    ~ChannelOneSession() { qorLogClose(1); }
    // A copy would close the channel a second time when it is destroyed.
    ChannelOneSession(const ChannelOneSession&) = delete;
    ChannelOneSession& operator=(const ChannelOneSession&) = delete;
};

}  // namespace

void AMedialObject::dumpMedialObject()
{
    if (qorReportDirectory() == nullptr)
        return;
    // Opened after the directory check, so an early return leaves the channel untouched. The
    // destructor runs after the closing rule is written.
    ChannelOneSession session;
    writeText(kEquals);
    writeMedialSummary(this, "MEDIAL OBJECT ORPHAN MESH\n");
    writeText(kEquals);
}

void reportMedialObject(IMeshFace* face)
{
    if (qorReportDirectory() == nullptr || face == nullptr)
        return;
    IFace* geomFace = face->queryGeomFace();
    if (geomFace == nullptr)
        return;
    // These values are read before the channel opens, so an exception from one of the queries
    // leaves no half-written report behind.
    const int tag = face->queryId();
    const int hostId = face->queryAppId();
    const bool cylindrical = geomFace->isCylindrical() != 0;
    const bool fillet = geomFace->isFillet();
    const bool weldRows = face->hasWeldRows();
    const bool mappedHoles = face->hasMappedHoles();
    const bool scarEdges = CUtilMeshFace::hasScarEdges(face);
    // A global option and not a property of the face, so the line appears for whichever face is
    // reported while the option is 3.
    const bool sizeTransition = qorOptionCache::getSizeControlOption() == 3;
    const bool annular = face->isAnnular();
    const bool blockDecomposed = face->isBlockDecomposed();

    ChannelOneSession session;
    writeText(kEquals);
    writeLine("Meshed Face Tag        = %d\n", tag);
    writeLine("Meshed Face YB-Id     = %d\n", hostId);
    writeLine("Face Abstraction Tolerance = %g \n", geomFace->queryAbstractionTolerance());
    if (cylindrical)
        writeText("This is a cylindrical face\n");
    if (weldRows)
        writeText("This face has weld rows\n");
    if (mappedHoles)
        writeText("This face has mapped holes\n");
    if (annular)
        writeText("This is an Annular Face\n");
    if (scarEdges)
        writeText("This face has Scar Edges \n");
    if (fillet)
        writeText("This face is a fillet\n");
    if (sizeTransition)
        writeText("This face uses size transition \n");
    if (blockDecomposed) {
        writeText("This face was block decomposed for meshing\n");
        writeLine("Number of Virtual Faces = %d\n\n", face->queryNumVirtualFaces());
    }
    // The heading is null because the face lines above already introduce the data. A medial object
    // without vertices prints neither a summary nor the "not found" line.
    if (IMedialObject* medial = face->queryMedialObject())
        writeMedialSummary(medial, nullptr);
    else
        writeText("No Medial Objects were found\n");
    writeText(kEquals);
}
