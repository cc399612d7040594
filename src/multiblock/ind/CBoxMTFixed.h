// The fixed box templates: one ring of quadrilaterals joining the outer loop
// of a box to the loop of its hole, each template for one pair of point
// counts.  Templates with corners place a quadrilateral over each of the
// four box corners (spanning two outer segments); the others join the loops
// point for point.  CBoxMT20H113 adds one node inside each corner.
//
// A fixed template keeps its own type, option (1) and parameter block (its
// variant number and five zeros): setParameters does not change what it
// reports or does.
#ifndef QOR_C_BOX_MT_FIXED_H
#define QOR_C_BOX_MT_FIXED_H

#include "AMeshTemplate.h"

class ABoxFixedTemplate : public AMeshTemplate {
public:
    ~ABoxFixedTemplate() override;
    int queryReservedValue() const override;
    int queryOption() const override;
    int queryParameters(int* parameters) const override;

protected:
    ABoxFixedTemplate(int templateType, int variant);

    int m_boxTemplateType;
    int m_boxReserved = 0;
    int m_boxOption = 1;
    int m_boxParameters[6] = {};
};

#define QOR_BOX_FIXED_TEMPLATE(NAME)                                                                              \
    class NAME : public ABoxFixedTemplate {                                                                       \
    public:                                                                                                       \
        NAME();                                                                                                   \
        ~NAME() override;                                                                                         \
        int buildMesh(std::vector<PlanarNodeRecord>& nodes, std::vector<PlanarElementRecord>& elements) override; \
    };

QOR_BOX_FIXED_TEMPLATE(CBoxMT4H111)
QOR_BOX_FIXED_TEMPLATE(CBoxMT61211)
QOR_BOX_FIXED_TEMPLATE(CBoxMT82112)
QOR_BOX_FIXED_TEMPLATE(CBoxMT101211)
QOR_BOX_FIXED_TEMPLATE(CBoxMT12H111)
QOR_BOX_FIXED_TEMPLATE(CBoxMT141211)
QOR_BOX_FIXED_TEMPLATE(CBoxMT162111)
QOR_BOX_FIXED_TEMPLATE(CBoxMT181211)
QOR_BOX_FIXED_TEMPLATE(CBoxMT181212)
QOR_BOX_FIXED_TEMPLATE(CBoxMT20H111)
QOR_BOX_FIXED_TEMPLATE(CBoxMT20H112)
QOR_BOX_FIXED_TEMPLATE(CBoxMT20H113)
QOR_BOX_FIXED_TEMPLATE(CBoxMT221211)
QOR_BOX_FIXED_TEMPLATE(CBoxMT242111)

#undef QOR_BOX_FIXED_TEMPLATE

#endif
