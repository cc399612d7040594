// Small owning wrappers over the MAdLib mesh adaptation library, as the
// additive-manufacturing mesher uses it: the geometric model, the dispenser
// that numbers its entities, the mesh, the mesh adapter and size fields.
//
// The library's headers are included as the null-model build: the model
// entities are bare tags (no closure queries); a face's model edges come
// from the classification of its mesh edges.
#ifndef QOR_MADWRAPPER_H
#define QOR_MADWRAPPER_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <MAdLib/AdaptInterface.h>
#include <MAdLib/MeshDataBaseInterface.h>
#include <MAdLib/ModelInterface.h>
#include <MAdLib/PWLinearSField.h>
#include <MAdLib/SizeFieldBase.h>

namespace TYX::CaeQor::MAdWrapper {

// The geometric model; made with an empty name, deleted with the holder.
class Model {
public:
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    MAd::pGModel get() const { return m_pzModel; }

private:
    MAd::pGModel m_pzModel = nullptr;
};

// A model entity (region, face, edge, vertex or none); the model owns it.
class Entity {
public:
    explicit Entity(MAd::pGEntity entity = nullptr) : m_pzEntity(entity) {}
    MAd::pGEntity get() const { return m_pzEntity; }
    // The entity's tag; 0 for none.
    int tag() const;

private:
    MAd::pGEntity m_pzEntity;
};

// Hands out model entities with running tags.  Without a model every
// holder holds none.
class ModelEntities {
public:
    ModelEntities() = default;
    ~ModelEntities() = default;
    ModelEntities(const ModelEntities&) = delete;
    ModelEntities& operator=(const ModelEntities&) = delete;

    void setModel(Model* model) { m_pzModel = model; }
    // No model, every tag back to 1; the edges of face sets stay.
    void reset();
    // Forgets the edges of face sets (they belong to the model they were
    // made in; a run that deletes its model must drop them).
    void clearEdgesOfFaces() { m_zEdgesOfFaces.clear(); }

    std::unique_ptr<Entity> newRegion();
    std::unique_ptr<Entity> newFace();
    std::unique_ptr<Entity> newVertex();
    std::unique_ptr<Entity> edgeByTag(int32_t tag);
    std::unique_ptr<Entity> faceByTag(int32_t tag);
    // One model edge per set of face tags, made on the first request.
    std::unique_ptr<Entity> edgeOfFaces(const std::set<int32_t>& faceTags);

    int32_t nextRegionTag() const { return m_iNextRegion; }
    int32_t nextFaceTag() const { return m_iNextFace; }
    int32_t nextEdgeTag() const { return m_iNextEdge; }
    int32_t nextVertexTag() const { return m_iNextVertex; }

private:
    MAd::pGModel model() const { return m_pzModel ? m_pzModel->get() : nullptr; }

    Model* m_pzModel = nullptr;
    int32_t m_iNextRegion = 1;
    int32_t m_iNextFace = 1;
    int32_t m_iNextEdge = 1;
    int32_t m_iNextVertex = 1;
    std::map<std::set<int32_t>, std::unique_ptr<Entity>> m_zEdgesOfFaces;
};

// The library mesh over a model, with the running region id.
class Mesh {
public:
    explicit Mesh(Model* model = nullptr);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    MAd::pMesh get() const { return m_pzMesh; }
    int32_t& nextRegionId() { return m_iNextRegionId; }
    // A region on existing vertices (by id), numbered with the next id.
    MAd::pRegion createRegion(int count, int* vertexIds, const Entity& entity);

private:
    MAd::pMesh m_pzMesh = nullptr;
    int32_t m_iNextRegionId = 0;
};

// A size field the adapter can take; none by default.
class ISizeField {
public:
    virtual MAd::pSField get() const { return nullptr; }

protected:
    ~ISizeField() = default;
};

// Isotropic sizes at the mesh vertices, interpolated linearly.
class PiecewiseLinearSizeField : public ISizeField {
public:
    explicit PiecewiseLinearSizeField(Mesh& mesh);
    ~PiecewiseLinearSizeField();
    PiecewiseLinearSizeField(const PiecewiseLinearSizeField&) = delete;
    PiecewiseLinearSizeField& operator=(const PiecewiseLinearSizeField&) = delete;

    MAd::pSField get() const override { return m_pzField; }
    void setSize(MAd::pVertex vertex, double size);
    // Limits the growth of the size between neighbouring vertices.
    void setGradation(double factor);
    // A field on which no size is set: the vertices' current sizes.
    void initialise();

private:
    MAd::PWLSField* m_pzField = nullptr;
};

// One size inside an axis-parallel box; outside it the size grows by
// (factor - 1) per unit distance from the box when graded, else the box
// sets no limit there.
class BoxSizeField : public ISizeField {
public:
    BoxSizeField();
    ~BoxSizeField();
    BoxSizeField(const BoxSizeField&) = delete;
    BoxSizeField& operator=(const BoxSizeField&) = delete;

    MAd::pSField get() const override;
    void setBox(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
    void setSize(double size);
    void setGradation(bool graded, double factor);
    // The size the field gives at a point (what the library evaluates).
    double sizeAt(const double xyz[3]) const;
    // The field's formula in x, y and z.
    std::string expression() const;

private:
    double m_adBox[6] = {0, 0, 0, 0, 0, 0};
    double m_dSize = 1.0;
    bool m_bGraded = false;
    double m_dFactor = 1.0;
    mutable MAd::SizeFieldBase* m_pzField = nullptr;
    mutable bool m_bDirty = true;
};

// The callbacks an adapter calls after each operation: before list, after
// list, user data, operation, the operation's entity (a split's new vertex).
typedef void (*Callback)(MAd::pPList, MAd::pPList, void*, MAd::operationType, MAd::pEntity);

// The library's mesh adapter on a mesh.  Every adapter keeps the region ids
// of its mesh running (setRegionIds).
class MeshAdapter {
public:
    explicit MeshAdapter(Mesh& mesh);
    ~MeshAdapter();
    MeshAdapter(const MeshAdapter&) = delete;
    MeshAdapter& operator=(const MeshAdapter&) = delete;

    MAd::MeshAdapter* get() const { return m_pzAdapter.get(); }
    void addCallback(Callback function, void* userData);
    // Registers the wrapper's field; nothing for none or a field of none.
    void addSizeField(const ISizeField* field);
    // Settings, each forwarded to one setting of the library's adapter.
    void setOptionA(int value);
    void setOptionB(double first, double second);
    void setOptionC(bool flag, double value);
    void setOptionD(bool flag, double value);
    void setOptionE(double value);
    void setOptionF(bool flag, double value);
    void setOptionG(bool flag, double value);
    void setOptionH(bool flag);
    // After a split: the library refreshes its size fields at a new vertex
    // itself, so there is nothing left to do for the vertex.
    void updateVertex(MAd::pVertex vertex);
    // Splits the edge at P0 + t (P1 - P0) and returns the new vertex; none
    // when the library refuses the split (nothing changed then).  When the
    // library refuses to move the new vertex all the way there, it stays on
    // the edge as near that point as the library accepts.
    MAd::pVertex splitEdge(MAd::pEdge edge, double t, int mode);
    void run();
    // A Gmsh view of the adapter's data: 4 the mean, 5 the minimum and 6 the
    // maximum size of the registered fields; other kinds the library's plain
    // view.
    void writePos(const std::string& fileName, int kind);

private:
    static void captureSplit(MAd::pPList, MAd::pPList, void*, MAd::operationType, MAd::pEntity);
    // Moves the vertex when the library accepts and every region around it
    // stays at or above the sliver bound; else it stays where it was.
    bool putVertexAboveBound(MAd::pVertex vertex, double xyz[3]);

    std::unique_ptr<MAd::SizeFieldBase> m_pzUnlimited;
    std::unique_ptr<MAd::MeshAdapter> m_pzAdapter;
    MAd::pVertex m_pzLastSplit = nullptr;
    // The sliver bound of setOptionE; the library's own default until set.
    double m_dSliverBound = 0.0;
};

typedef void (*MessageWriter)(const char* text, void* userData);

// The library's own messages are not routed through these: they keep the
// writer and prefix for the callers that print on the library's behalf.
void setOutputWriter(MessageWriter writer, void* userData);
void setErrorWriter(MessageWriter writer, void* userData);
void setMessagePrefix(const std::string& prefix);
MessageWriter outputWriter(void** userData);
MessageWriter errorWriter(void** userData);
const std::string& messagePrefix();

// Start and end of the library's use in a run.  The null-model build needs
// no set-up of its own; these keep the run's bracket in one place.
void initialize();
void finalize();

std::string getVersion();
std::string getRevision();

// Writes the text to userData (a FILE*) and flushes it; nothing without one.
void writeToFile(const char* text, void* userData);

// Numbers again every region around the new edges of a split (userData:
// the Mesh); other operations but vertex moves print an error line.
void setRegionIds(MAd::pPList before, MAd::pPList after, void* userData, MAd::operationType operation,
                  MAd::pEntity entity);

}  // namespace TYX::CaeQor::MAdWrapper

#endif
