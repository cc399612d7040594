// The tetrahedral mesher over the reference host: skins meshed by the face
// road, mesh volumes from the mesh-geometry factory, and the tetra run
// either real or scripted run by run (see TetRunScript.cpp).
#ifndef QOR_TEST_TET_MESHER_FIXTURE_H
#define QOR_TEST_TET_MESHER_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReferenceMeshOptions.h"
#include "ReportCaptureTestBase.h"
#include "qorINRIATetMesher.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_InpMesh_Tria.h"

// What one run answers.  real: the library runs, and a non-zero `code`
// replaces its answer; otherwise the run answers `code` with an empty
// result.  The failing ids (host node ids) are reported either way.  `action` runs first (for instance to ask for an
// abort); `throwCode` makes the run throw that int instead.
struct ScriptedTetRun {
    bool real = false;
    int code = 0;
    std::vector<int64_t> failingIds;
    std::function<void()> action;
    bool throwCode = false;
};

struct TetRunScript {
    std::vector<ScriptedTetRun> runs;  // the last one repeats; empty: real runs
    int calls = 0;
    int lastTetCount = 0;        // tetrahedra of the last run's result
    int lastTriangleCount = 0;   // triangles of the last run's input
    int lastNodeCount = 0;       // nodes of the last run's input
    std::vector<int> triangleNodeIndices;  // of the last run's input
};

TetRunScript& tetRunScript();

class TetMesherTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        tetRunScript() = TetRunScript();
    }
    void TearDown() override
    {
        tetRunScript() = TetRunScript();
        ReportCaptureTestBase::TearDown();
    }

    // Installs the model and meshes its faces with triangles of the size,
    // except the faces listed (host ids).
    void meshSkin(qorhost::ReferenceGeometry geometry, double size, const std::vector<int>& leaveOut = {})
    {
        use(std::move(geometry));
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = size;
        options.install(host);
        std::vector<int> ids;
        for (const auto& face : model.faces()) {
            bool skipped = false;
            for (int id : leaveOut)
                skipped = skipped || id == face.id;
            if (!skipped)
                ids.push_back(face.id);
        }
        ASSERT_EQ(qorSurfaceMesherAdaptor::meshFaces(static_cast<int>(ids.size()), ids.data()), 0);
    }

    IMeshVolume* volume(size_t index = 0)
    {
        return factory().getMeshVolume(model.volumes().at(index).id, 0);
    }
    static IqorTetMesher* mesher() { return qorMeshToolFactory::getInstance()->getTetMesher(0); }
    static qorINRIATetMesher* tetMesher() { return qorINRIATetMesher::getInstance(); }

    // The id of some node that lies inside a face (not on its boundary).
    static int interiorNodeOf(IMeshFace* face)
    {
        for (IElement* element : elementsOf(face)) {
            INode* nodes[8] = {};
            element->queryKeyNodes(nodes);
            for (int k = 0; k < element->queryNumKeyNodes(); ++k)
                if (nodes[k]->queryGeometry() == dynamic_cast<IMeshGeometry*>(face))
                    return nodes[k]->queryId();
        }
        return -1;
    }

    static std::vector<IElement*> elementsOf(IMeshFace* face)
    {
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        return elements;
    }

    static std::vector<IElement*> elementsOf(IMeshVolume* volume)
    {
        std::vector<IElement*> elements(static_cast<size_t>(volume->queryNumElements()));
        elements.resize(static_cast<size_t>(volume->getElements(elements.data())));
        return elements;
    }

    int fatalErrors(int code, int kind) const
    {
        int n = 0;
        for (const auto& report : host.errorHandler.fatalErrors)
            n += report.code == code && report.entityKind == kind;
        return n;
    }
};

// Six times the signed volume of the tetrahedron.
inline double sixVolume(IElement* tet)
{
    INode* nodes[4] = {};
    tet->queryKeyNodes(nodes);
    std::array<std::array<double, 3>, 4> p{};
    for (int k = 0; k < 4; ++k)
        nodes[k]->queryCoordinates(p[k].data());
    const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double c[3] = {p[3][0] - p[0][0], p[3][1] - p[0][1], p[3][2] - p[0][2]};
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

#endif
