// The library's wrapper of a host vertex: its coordinates, asked once, and
// the edges at it (its topology uses).
#ifndef CVERTEX_H
#define CVERTEX_H

#include "ATopology.h"
#include "IVertex.h"
#include "qor/qor_supports.h"

class CVertex : public virtual IVertex, public virtual ATopology {
public:
    // Asks the host for the coordinates of vertex appId.
    CVertex(int id, int appId, TYX::CaeQor::IVertexSupport* support);
    ~CVertex() override = default;

    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override { return ATopology::queryAppId(); }
    int queryUserId() override;
    void queryNodeIdAndPoint(int* nodeId, double* xyz) override;
    void queryCoordinates(double* xyz) override;
    void addEdge(IEdge* edge) override;
    int queryNumEdges() override;
    int queryEdges(IEdge** edges) override;
    int queryNumFaces() override;
    int queryFaces(IFace** faces) override;

private:
    TYX::CaeQor::IVertexSupport* m_pzSupport;
    double m_adCoordinates[3] = {0.0, 0.0, 0.0};
};

#endif
