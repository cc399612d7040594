// The shared base of the mesh volumes: the face list (the bounds that are
// mesh faces), the element list, the marking of tiny edges before volume
// meshing, and the check of a finished tetrahedral mesh, in which
// tetrahedra that lie on the surface mesh with two or more faces are removed
// or the faces around them are marked for remeshing.
#ifndef AMESHVOLUME_H
#define AMESHVOLUME_H

#include <algorithm>
#include <vector>

#include "AMeshGeometry.h"
#include "IMeshVolume.h"

class IElement;
class IMeshFace;
class INode;

// The tetrahedron handed to removeOrMarkSkinTet; the pointer is cleared
// when the element is deleted.
struct SkinTetRecord {
    IElement* element = nullptr;
};

class AMeshVolume : public IMeshVolume, public AMeshGeometry {
public:
    explicit AMeshVolume(int id);
    ~AMeshVolume() override;
    AMeshVolume(const AMeshVolume&) = delete;
    AMeshVolume& operator=(const AMeshVolume&) = delete;

    int queryId() const override { return ATopology::queryId(); }
    int queryNumNodes() const override { return AMeshGeometry::queryNumNodes(); }
    int queryNumElements() const override { return static_cast<int>(m_zElements.size()); }
    int getElements(IElement** out) override;
    MeshElementList* getElementList() override { return &m_zElements; }
    int queryNumFaces() const override;
    int getFaces(IMeshFace** out) const override;
    std::vector<IMeshFace*> getFaceVector() const override;
    void MarkTinyEdges() override;
    bool reportTetQuality(bool collapse, bool aspect, int unused, int* deleted) override;

    // -1 not applicable, 0 kept (faces around it marked for remeshing),
    // 1 deleted.  Modes: 0 only the checks, 1 delete, 2 delete when allowed
    // else mark, 3 mark.
    int removeOrMarkSkinTet(SkinTetRecord* record, int mode);

    // ---- element and node list upkeep, the same for every volume class: a
    // made element is owned by and listed in the volume; deletion through
    // the geometry part only takes what this volume holds (else 1) and then
    // leaves the list.
    IElement* createTetra(INode* const* nodes) override;
    size_t createTetras(size_t count, const int32_t* corners, INode* const* table, IElement** out) override;
    IElement* createPyramid(INode* const* nodes) override;
    IElement* createHexa(INode* const* nodes) override;
    IElement* createPenta(INode* const* nodes) override;
    int getNodes(INode** out) override;
    void addNode(INode* node) override;
    int deleteNode(INode* node) override;
    int deleteElement(IElement* element) override;
    int removeNode(INode* node) override;
    int removeElement(IElement* element) override;

protected:
    IElement* listOwnElement(IElement* element);

    // The volume's own nodes in list order, then the distinct nodes of its
    // faces by id, every node of each face (boundary nodes included).  A
    // face whose tessellation changed or whose vertices were cloned lends
    // only nodes that are no clones.  Writes them to `out` when not null;
    // answers their number.
    int listMeshNodes(INode** out);

    // Releases every listed element and deletes each one that leaves; the
    // nodes that go with them are dropped from the node list in one pass.
    // On a throw the elements not reached yet stay listed.  Answers the last
    // release result.
    int releaseListedElements();

    // Writes to the report file that the volume failed to load its frozen
    // data, with the faces the host lists as failed the same way.
    void reportFrozenDataFailure(int hostId);

    // Skin tetrahedra: the work of removeOrMarkSkinTet once the options and
    // the boundary-layer mesher allow it (same answers).
    int removeOrMarkApplicableSkinTet(SkinTetRecord* record, int mode);

private:
    // While releaseListedElements runs, the nodes that leave are gathered
    // here instead of being searched in the node list.
    std::vector<const INode*>* m_pzLeavingNodes = nullptr;

public:
    // The element-size reduction the re-tet loop records: the factor (1.0
    // untouched) and how often one was set.  The volume's element size is
    // answered with the factor applied.
    double queryElemSizeReductionFactor() const override { return m_dElemSizeReductionFactor; }
    int queryElemSizeReductionCount() const override { return m_iElemSizeReductionCount; }
    void setElementSizeReductionFactor(double factor) override;
    double queryStretchThreshold() override { return m_dStretchThreshold; }
    void setStretchThreshold(double threshold) override { m_dStretchThreshold = threshold; }
    void setForcedSkinRemesh() override { m_bForcedSkinRemesh = true; }
    bool isForcedSkinRemesh() override { return m_bForcedSkinRemesh; }
    void addLayerSides(int count, ISuperMeshEdge* const* sides) override
    {
        for (int i = 0; i < count && sides != nullptr; ++i)
            if (sides[i] != nullptr)
                m_zLayerSides.push_back(sides[i]);
    }
    int queryNumLayerSides() override { return static_cast<int>(m_zLayerSides.size()); }
    int getLayerSides(ISuperMeshEdge** out) override
    {
        if (out != nullptr)
            std::copy(m_zLayerSides.begin(), m_zLayerSides.end(), out);
        return static_cast<int>(m_zLayerSides.size());
    }
    void clearLayerSides() override { m_zLayerSides.clear(); }

protected:
    // A positive size times the factor; other values unchanged.
    double applyElemSizeReduction(double size) const
    {
        return size > 0.0 ? size * m_dElemSizeReductionFactor : size;
    }

private:
    double m_dElemSizeReductionFactor = 1.0;
    int m_iElemSizeReductionCount = 0;
    double m_dStretchThreshold = 0.8;
    bool m_bForcedSkinRemesh = false;
    std::vector<ISuperMeshEdge*> m_zLayerSides;
};

// Whether the tetrahedron may be deleted from the skin: it needs two or more
// faces on the surface mesh (collected into freeFaces, in id order) and no
// interior element edge along a feature edge.
bool canDeleteSkinTet(IElement* tet, std::vector<IElement*>& freeFaces);

// With exactly two free faces on one mesh face, the tetrahedron's two other
// faces become triangles of that mesh face in place of the free faces, which
// leave the face and are deleted.
void replaceFreeFacesOfTet(IElement* tet, const std::vector<IElement*>& freeFaces);

#endif
