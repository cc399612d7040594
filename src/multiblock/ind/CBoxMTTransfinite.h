// The layered box template: meshes the ring between a box and its hole,
// both with the same number of points (at least six), L layers deep (L the
// sixth parameter).  Two straight seams with evenly spaced nodes cut the
// ring into two four-sided regions, each meshed as a mapped grid by the
// free-map kernel.
#ifndef QOR_C_BOX_MT_TRANSFINITE_H
#define QOR_C_BOX_MT_TRANSFINITE_H

#include "AMeshTemplate.h"

class CBoxMTTransfinite : public AMeshTemplate {
public:
    CBoxMTTransfinite();
    ~CBoxMTTransfinite() override;

    int queryReservedValue() const override;
    int queryOption() const override;
    // Copies the six integers into this template's own block.
    void setParameters(const int* parameters) override;
    int queryParameters(int* parameters) const override;
    int buildMesh(std::vector<PlanarNodeRecord>& nodes, std::vector<PlanarElementRecord>& elements) override;

    // Appends the 2 (layers - 1) seam nodes: first the seam from O[k] to
    // I[k], then the one from I[0] to O[0], numbered from maxNodeId + 1;
    // maxNodeId then lies one above the last id.  The six arrays are the
    // rotated loops (count entries each).  0, else a code.
    virtual int createSeamNodes(std::vector<PlanarNodeRecord>& seam, const int* corners, int count,
                                const int* outerIds, const double* outerU, const double* outerV,
                                const int* innerIds, const double* innerU, const double* innerV, int layers);

private:
    int m_boxTemplateType = 22;
    int m_boxReserved = 0;
    int m_boxOption = 1;
    int m_boxParameters[6] = {6, 1, 2, 1, 1, 0};
};

#endif
