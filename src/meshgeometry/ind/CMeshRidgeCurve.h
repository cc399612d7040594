// A sharp feature line inside a faceted face: a polyline along triangle
// edges of the face's triangulation where the surface folds.  It is a
// virtual edge whose shape is its own polyline; its end vertices are
// virtual vertices on soft points of the face, shared with other ridge
// curves ending at the same triangulation point through the face's
// added-edge map.  It meshes itself by spacing nodes evenly along the
// polyline at the face's element size and projecting them onto the face's
// triangulation.  Parameters along it are normalised arc lengths.
#ifndef CMESHRIDGECURVE_H
#define CMESHRIDGECURVE_H

#include <vector>

#include "CMeshVirtualEdge.h"

class AMeshSurface;

class CMeshRidgeCurve : public CMeshVirtualEdge {
public:
    // n points with their triangulation ids; the face becomes the curve's
    // first face.
    CMeshRidgeCurve(int id, int n, const int ids[], const double points[][3], AMeshSurface* face);
    ~CMeshRidgeCurve() override;

    // The number of polyline points.
    int queryNumTessPoints() override { return m_iNumRidgePoints; }
    // Copies the point ids (when both arrays exist) and the points; 0.
    int getTessPoints(int* ids, double* xyz) override;
    // The polyline length; 0 for fewer than two points.
    double queryLength() override;
    // Places nodes evenly along the polyline between the end vertices'
    // nodes; 0 on success, 1 on any failure.
    int meshRidgeCurve() override;
    // The point at arc length t x length; 1 without length or points.
    int queryPointAtParameter(double t, double* xyz) override;
    // Projects n points onto the triangulation of the base face of the
    // curve's first face, with their face parameters and distances; the
    // outputs stay as they are without a face, base face or map.
    virtual void projectToBaseFace(int n, const double in[][3], double out[][3], double uv[][2], double dist[]);
    // The parameter of a point lying on the polyline; 0 without length or
    // points.
    virtual double queryParameterOfPoint(const double xyz[3]);

    int queryRidgeId() const { return m_iRidgeId; }

private:
    int placeNodes();
    // The vertex at one end: the one the face's added-edge map holds under
    // the key, else a new virtual vertex on a new soft point of the face.
    IMeshVertex* endVertex(AMeshSurface* face, int key, const double* point, IMeshVertex* madeHere);

    int m_iRidgeId;
    int m_iNumRidgePoints;
    std::vector<int> m_zPointIds;
    std::vector<double> m_zRidgePoints;
};

#endif
