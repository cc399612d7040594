// The surface mesher that meshes faces from host facets: either the facets
// themselves become the face mesh, or the facets of all faces go to the
// mesh toolkit's remesher and its result is read back into the faces.
#ifndef QOR_QOR_SURFACE_FROM_FACETS_MESHER_H
#define QOR_QOR_SURFACE_FROM_FACETS_MESHER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "IqorSurfaceMesher.h"

class qorVorbRemesherDriver;

class qorSurfaceFromFacetsMesher : public IqorSurfaceMesher {
public:
    static qorSurfaceFromFacetsMesher* getInstance();
    static void releaseInstance();

    ~qorSurfaceFromFacetsMesher() override;

    // Meshes the listed faces from their facets (meshFacesFromFacets).
    int mesh(int count, IMeshFace** faces) override;

    // Steps this mesher does not do: each answers 0 (nothing to do).
    int discretizeBoundary(IMeshFace* /*face*/) override { return 0; }
    int discretizeFaceBoundaries(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
    int remeshFaces(int /*count*/, IMeshFace** /*faces*/, int /*value*/) override { return 0; }
    int generateMedialAxis(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
    int modifyBoundaryDiscretizationForParity(int /*count*/, IMeshFace** /*faces*/) override { return 0; }

    // 0 on success; 298 for faces with a meshed boundary edge, 299 without
    // the host's meshing-from-facets support, 300 after an unexpected
    // exception, or a translated remesher code.  Faces with duplicated
    // facets are passed over.  The host's abort (27) goes on.
    int meshFacesFromFacets(std::vector<IMeshFace*> faces);

    // The remesher's codes 283 to 289 as codes of meshing from facets.
    static int translateRemesherCode(int code);
    // Fills the driver's parameter block from the host's settings; 299
    // without the support, 292 for a proximity mode other than 0, 1 or 2
    // (nothing handed over), else the translated answer of the driver.
    static int applyHostSettings(qorVorbRemesherDriver& driver);
    // The host facets of each face as its frozen mesh; 1 when a face fails.
    static int useFacetsAsMesh(const std::vector<IMeshFace*>& faces);
    // Second-order elements on the faces; the element-order step's code.
    static int raiseElementOrder(const std::vector<IMeshFace*>& faces);
    // A mid-node on every element edge of the faces' elements; 0.
    static int createMidNodes(const std::vector<IMeshFace*>& faces);
    // Whether any boundary edge of the faces carries a mesh.
    static bool hasMeshedEdges(const std::vector<IMeshFace*>& faces);

    // The failed elements the remesher reported in the last run.
    const std::vector<uint32_t>& queryFailedElements() const { return m_aiFailedElements; }
    // Whether a remesher driver is owned (only while a run is on).
    bool hasDriver() const { return m_pzDriver != nullptr; }

private:
    qorSurfaceFromFacetsMesher() = default;
    int remeshFacets(const std::vector<IMeshFace*>& faces);

    std::unique_ptr<qorVorbRemesherDriver> m_pzDriver;
    std::vector<uint32_t> m_aiFailedElements;
};

#endif
