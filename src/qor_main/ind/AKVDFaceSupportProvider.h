// Face provider over an orphan element patch: which virtual faces carry the
// patch's input mesh as a frozen mesh (quality correction), that mesh, and
// the patch's new nodes.  The patch is not owned and may be null: a
// provider without one answers 0 or false.
#ifndef AKVDFACESUPPORTPROVIDER_H
#define AKVDFACESUPPORTPROVIDER_H

#include <set>
#include <vector>

class IOrphanElementPatch;

class IKVDFaceSupportProvider {
public:
    virtual ~IKVDFaceSupportProvider() = default;
    virtual int queryPatchId() const = 0;
    virtual bool isProviderFace(int faceId, void* unused) const = 0;
    virtual int loadFrozenFaces(int count, const int* faceIds) = 0;
    virtual int queryNumFrozenNodes(int faceId, void* unused) const = 0;
    virtual int queryFrozenNodes(int faceId, int* ids, double* xyz) = 0;
    virtual int queryNumFrozenElements(int faceId, void* unused) const = 0;
    virtual int queryFrozenElements(int faceId, int* ids, int* nodesPerElement, int* nodeIds) = 0;
    virtual int queryNewFaceNodes(int faceId, void* unused, int& count, int* ids, double* xyz) = 0;
};

class AKVDFaceSupportProvider : public IKVDFaceSupportProvider {
public:
    explicit AKVDFaceSupportProvider(IOrphanElementPatch* patch) : m_pzPatch(patch) {}
    ~AKVDFaceSupportProvider() override;

    int queryPatchId() const override;
    bool isProviderFace(int faceId, void* unused) const override;
    int loadFrozenFaces(int count, const int* faceIds) override;
    int queryNumFrozenNodes(int faceId, void* unused) const override;
    int queryFrozenNodes(int faceId, int* ids, double* xyz) override;
    int queryNumFrozenElements(int faceId, void* unused) const override;
    int queryFrozenElements(int faceId, int* ids, int* nodesPerElement, int* nodeIds) override;
    int queryNewFaceNodes(int faceId, void* unused, int& count, int* ids, double* xyz) override;

    IOrphanElementPatch* queryPatch() const { return m_pzPatch; }

private:
    // Whether the patch serves a frozen mesh on the face (mode 2 and a
    // face of the frozen set).
    bool servesFrozenMesh(int faceId) const;

    IOrphanElementPatch* m_pzPatch = nullptr;
    std::set<int> m_zFrozenFaces;
    // Eight node ids per frozen element, built on the first request and
    // kept for the provider's life (system-services allocator).
    int* m_piFrozenElementNodes = nullptr;
    int m_iNumCachedElements = 0;
};

#endif
