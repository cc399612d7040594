// Small stand-ins for the mesh objects the universal-file dumps read, and
// helpers that read a dump back without its header.
#ifndef UNV_DUMP_DOUBLES_H
#define UNV_DUMP_DOUBLES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CFeWorkSpace.h"
#include "CElementEdge.h"
#include "CElementFace.h"
#include "CNode.h"
#include "CQorUnvWrite.h"
#include "CShellElement.h"
#include "CSolidElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "IMeshVolume.h"
#include "MeshFaceAdapter.h"
#include "MeshGeometryAdapter.h"
#include "MeshNodeLoopAdapter.h"
#include "MeshNodeLoopFamilyAdapter.h"
#include "MeshVolumeAdapter.h"

namespace unvtest {

// Supplies in-memory mesh objects and a test fixture for checking what a universal-file writer
// puts on disk. The doubles answer count and list queries from public vectors that a test fills,
// and copyOut serves every list query. MeshPieces owns nodes and elements, while the doubles hold
// plain pointers and free nothing, so the pieces must live as long as the doubles are read. The
// fixture records the header an otherwise unused writer produces and strips it from a dump,
// leaving the datasets to compare. A writer has to be closed or flushed before body() reads its
// file.
template <class T>
int copyOut(const std::vector<T*>& zFrom, T** out)
{
    // No capacity is passed in, so out must already have room for zFrom.size() entries; an empty
    // vector leaves it untouched.
    for (size_t i = 0; i < zFrom.size(); ++i)
        out[i] = zFrom[i];
    return static_cast<int>(zFrom.size());
}

// The closing segment is left to the writer, so a test lists each node once and does not repeat
// the first at the end.
struct LoopDouble : qorhost::MeshNodeLoopAdapter {
    std::vector<INode*> nodes;
    int queryNumNodes() override { return static_cast<int>(nodes.size()); }
    int getNodes(INode** out) override { return copyOut(nodes, out); }
};

// A node-loop family that is also a mesh geometry, so nodes can carry a
// parameter-plane position for it.
struct FamilyDouble : qorhost::MeshNodeLoopFamilyAdapter, qorhost::MeshGeometryAdapter {
    std::vector<INode*> nodes;
    std::vector<IElement*> elements;
    std::vector<IMeshNodeLoop*> loops;
    // The surface mesh dump divides coordinates by this, so 2.0 turns x = 4 into 2.
    double scale = 1.0;
    int queryId() const override { return 1; }
    int queryNumNodeLoops() override { return static_cast<int>(loops.size()); }
    int getNodeLoops(IMeshNodeLoop** out) override { return copyOut(loops, out); }
    int queryNumNodes() override { return static_cast<int>(nodes.size()); }
    int getNodes(INode** out) override { return copyOut(nodes, out); }
    int queryNumElements() override { return static_cast<int>(elements.size()); }
    int getElements(IElement** out) override { return copyOut(elements, out); }
    double queryScaleFactor() override { return scale; }
    int queryDimension() const override { return -1; }
    // Removal and deletion leave the vectors as they are and report 0; a test edits the lists
    // directly.
    int removeNode(INode*) override { return 0; }
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }
};

// A mesh face answering its node and element lists; it is its own base face
// and a mesh geometry, so nodes can carry a parameter-plane position on it.
struct FaceDouble : qorhost::MeshFaceAdapter, qorhost::MeshGeometryAdapter {
    std::vector<INode*> nodes;
    std::vector<IElement*> elements;
    int iReportedNodes = -1;  // a node count other than the list's, when set
    int queryId() const override { return 3; }
    int queryAppId() const override { return 30; }
    // Only a negative value selects the true size, so 0 counts as an override. getAllNodes()
    // ignores the override and copies the whole list, so a value below nodes.size() would
    // understate the buffer it needs.
    int queryNumAllNodes() override { return iReportedNodes >= 0 ? iReportedNodes : static_cast<int>(nodes.size()); }
    int getAllNodes(INode** out) override { return copyOut(nodes, out); }
    int queryNumElements() override { return static_cast<int>(elements.size()); }
    int getElements(IElement** out) override { return copyOut(elements, out); }
    IMeshFace* queryBaseFace() override { return this; }
    int queryDimension() const override { return 2; }
    int removeNode(INode*) override { return 0; }
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }
};

// An empty elements vector sends the mesh object dump to faces, so a test picks the path by the
// vector it fills.
struct VolumeDouble : qorhost::MeshVolumeAdapter {
    std::vector<INode*> nodes;
    std::vector<IElement*> elements;
    std::vector<IMeshFace*> faces;
    int queryId() const override { return 4; }
    int queryAppId() const override { return 40; }
    int queryNumMeshNodes() override { return static_cast<int>(nodes.size()); }
    int getMeshNodes(INode** out) override { return copyOut(nodes, out); }
    int queryNumElements() const override { return static_cast<int>(elements.size()); }
    int getElements(IElement** out) override { return copyOut(elements, out); }
    int queryNumFaces() const override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) const override { return copyOut(faces, out); }
};

// Owns nodes and elements made outside the mesh database.
class MeshPieces {
public:
    ~MeshPieces()
    {
        // Elements go first so that none outlives the nodes it was built on, whatever order the
        // members are declared in.
        m_zElements.clear();
        m_zNodes.clear();
    }
    INode* node(int id, double x = 0.0, double y = 0.0, double z = 0.0)
    {
        const double adPoint[3] = {x, y, z};
        m_zNodes.push_back(std::make_unique<CNode>(id, adPoint));
        // Growth of the vector moves the unique_ptr and not the node, so pointers handed out
        // earlier stay valid.
        return m_zNodes.back().get();
    }
    // Nodes with ids first, first + 1, ... at (id, 0, 0).
    std::vector<INode*> nodes(int first, int count)
    {
        std::vector<INode*> zNodes;
        for (int i = 0; i < count; ++i)
            zNodes.push_back(node(first + i, first + i));
        return zNodes;
    }
    template <class E, class... Args>
    E* element(Args&&... args)
    {
        auto p = std::make_unique<E>(std::forward<Args>(args)...);
        // Taken before the move, which leaves p empty; the caller also keeps the concrete type
        // although the owner stores an IElement.
        E* raw = p.get();
        m_zElements.push_back(std::move(p));
        return raw;
    }

private:
    std::vector<std::unique_ptr<CNode>> m_zNodes;
    std::vector<std::unique_ptr<IElement>> m_zElements;
};

// Lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& sText)
{
    // A final line end adds no empty entry: "a\nb\n" gives two lines and an empty text gives none.
    std::vector<std::string> zLines;
    std::istringstream zIn(sText);
    for (std::string sLine; std::getline(zIn, sLine);)
        zLines.push_back(sLine);
    return zLines;
}

// One fresh file per test: body() is what the dumps wrote after the header.
class UnvDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        {
            // The inner scope destroys the writer before its file is read back.
            CQorUnvWrite oHeaderOnly((m_zDir / "header.unv").string(), false);
        }
        m_sHeader = qortest::readWholeFile(m_zDir / "header.unv");
        m_sPath = (m_zDir / "dump.unv").string();
    }
    // The database is shared by the whole process, so it is dropped here to keep filed nodes out
    // of the next test.
    void TearDown() override { CFeWorkSpace::deleteInstance(); }

    std::string body() const
    {
        const std::string sAll = qortest::readWholeFile(m_sPath);
        // An ASSERT macro needs a void function, so this records a mismatch and carries on.
        EXPECT_EQ(sAll.compare(0, m_sHeader.size(), m_sHeader), 0);
        // substr would throw for a file shorter than the header, so that case yields an empty
        // string.
        return sAll.size() >= m_sHeader.size() ? sAll.substr(m_sHeader.size()) : std::string();
    }

    std::filesystem::path m_zDir;
    // Expected byte for byte at the start of a dump, which holds only while the header does not
    // depend on the file name.
    std::string m_sHeader;
    std::string m_sPath;
};

}  // namespace unvtest

#endif
