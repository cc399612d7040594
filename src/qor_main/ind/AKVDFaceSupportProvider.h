// Face provider over an orphan element patch: which virtual faces carry the
// patch's input mesh as a frozen mesh (quality correction), that mesh, and
// the patch's new nodes.  The patch is not owned and may be null.  Only
// construction is part of this build; the questions and the loading step
// fail with code 3.
#ifndef AKVDFACESUPPORTPROVIDER_H
#define AKVDFACESUPPORTPROVIDER_H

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
    ~AKVDFaceSupportProvider() override = default;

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
    IOrphanElementPatch* m_pzPatch = nullptr;
};

#endif
