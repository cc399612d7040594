// The reference host's 2 x 3 x 4 box as a mesh volume with its six faces,
// for the clean-up passes and summaries of the mesh database: nodes on the
// volume, faces, edges and vertices, triangles and solids made the way the
// meshers make them.
#ifndef WORKSPACE_MAINTENANCE_FIXTURE_H
#define WORKSPACE_MAINTENANCE_FIXTURE_H

#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshVolume.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IVolume.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshFaceAdjacency.h"

// Faces of the box in the model's order.
enum BoxSide { kBottom, kTop, kFront, kBack, kLeft, kRight };

// Adds the box volume to whichever test base is passed in, which must supply host, model, use(),
// geometry() and factory(). Both fields are filled by SetUp, so they are usable only from the test
// body on.
template <class Base>
class BoxVolumeTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The box must be loaded before anything below, because the volume id and the face loop
        // are read from model.
        this->use(qorhost::ReferenceGeometry::boxVolume());
        IVolume* geometryVolume = this->geometry().createVolume(this->model.volumes()[0].id);
        ASSERT_NE(geometryVolume, nullptr);
        volume = new CMeshVolume(geometryVolume->queryId(), &this->host.meshVolume, geometryVolume);
        ASSERT_TRUE(CFeWorkSpace::getInstance()->addMeshVolume(volume));
        for (const auto& face : this->model.faces()) {
            IMeshFace* meshFace = this->factory().getMeshSurface(face.id, 0, 0);
            ASSERT_NE(meshFace, nullptr);
            volume->addFace(meshFace);
            // Insertion order is what makes faces[kBottom] and the like work: BoxSide values are
            // plain indices into this vector, so the enum must follow the order of model.faces().
            faces.push_back(meshFace);
        }
    }

    CFeWorkSpace* db() { return CFeWorkSpace::getInstance(); }

    // Coordinates are compared exactly, so only true corners such as (2, 0, 0) match. A miss
    // records a failure without stopping the test and returns null.
    IMeshVertex* vertexAt(double x, double y, double z)
    {
        for (const auto& v : this->model.vertices())
            if (v.p == qorhost::Point3{x, y, z})
                return CAppWorkSpace::getInstance()->findMeshVertex(v.id);
        ADD_FAILURE() << "no vertex at " << x << " " << y << " " << z;
        return nullptr;
    }

    // The side does not set z: a node on kTop needs z = 4.0 from the caller.
    INode* faceNode(BoxSide side, double x, double y, double z) { return faces[side]->createNode(x, y, z); }
    INode* volumeNode(double x, double y, double z) { return volume->createNode(x, y, z); }

    IElement* triangle(BoxSide side, INode* a, INode* b, INode* c)
    {
        INode* nodes[3] = {a, b, c};
        IElement* element = faces[side]->addTria(nodes, true);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. Callers may therefore receive null.
        EXPECT_NE(element, nullptr);
        return element;
    }
    IElement* tetra(INode* a, INode* b, INode* c, INode* d)
    {
        INode* nodes[4] = {a, b, c, d};
        IElement* element = volume->createTetra(nodes);
        EXPECT_NE(element, nullptr);
        return element;
    }

    CMeshVolume* volume = nullptr;
    std::vector<IMeshFace*> faces;
};

// Counts overlapping matches, because the search resumes one character after each hit: "aa" occurs
// twice in "aaa".
inline size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

#endif
