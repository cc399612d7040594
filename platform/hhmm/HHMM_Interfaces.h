// The call contract of the hybrid-hex module TESK_HHMM: the library loads the
// module at run time and reaches it only through these entry points and the
// mesher object's virtual operations (their order is the contract).
#ifndef QOR_HHMM_INTERFACES_H
#define QOR_HHMM_INTERFACES_H

#include <cstdint>

// Node numbers, face numbers and counts are 64-bit; comp = component index,
// env = envelope index, idx = index within the list asked for.
class IHHMMMesher {
public:
    virtual ~IHHMMMesher() = default;
    // The module's name (never called by the library).
    virtual const char* GetName() const = 0;
    virtual unsigned GetRevision() = 0;
    virtual void AddNode(int64_t number, double x, double y, double z) = 0;
    virtual void AddTriangle(int64_t face, int64_t n0, int64_t n1, int64_t n2) = 0;
    virtual void AddQuad(int64_t face, int64_t n0, int64_t n1, int64_t n2, int64_t n3) = 0;
    // A box: a corner and the three corners joined to it.
    virtual void SetBoxControl(int index, double resolution, const double corner[3], const double e1[3],
                               const double e2[3], const double e3[3]) = 0;
    virtual void SetSphereControl(int index, double resolution, double radius, const double centre[3]) = 0;
    virtual void SetCylinderControl(int index, double resolution, double radius, const double start[3],
                                    const double end[3]) = 0;
    virtual void AddHardPoint(int64_t id, double x, double y, double z) = 0;
    virtual void SetResolution(double resolution) = 0;
    virtual void SetDistance(unsigned distance) = 0;
    virtual void SetCoordinateSystem(const double x[3], const double y[3], const double z[3]) = 0;
    virtual void SetPyramidCreation(bool on) = 0;
    virtual void SetAllComponents(bool on) = 0;
    virtual int Run() = 0;
    virtual int64_t GetNumComponents() = 0;
    virtual int64_t GetNumEnvelopes(int64_t comp) = 0;
    virtual void GetHexEnvelopeSizes(int64_t comp, int64_t env, int64_t& nodes, int64_t& faces) = 0;
    virtual void GetHexEnvelopeNode(int64_t comp, int64_t env, int64_t idx, int64_t& number, double& x, double& y,
                                    double& z) = 0;
    virtual void GetHexEnvelopeFace(int64_t comp, int64_t env, int64_t idx, int64_t& corners,
                                    int64_t numbers[4]) = 0;
    virtual void GetInputEnvelopeSizes(int64_t comp, int64_t env, int64_t& nodes, int64_t& faces) = 0;
    virtual void GetInputEnvelopeNode(int64_t comp, int64_t env, int64_t idx, int64_t& number, double& x,
                                      double& y, double& z) = 0;
    virtual void GetInputEnvelopeFace(int64_t comp, int64_t env, int64_t idx, int64_t& corners,
                                      int64_t numbers[4]) = 0;
    virtual int GetNumEnvelopeHardPoints(int64_t comp, int64_t env) = 0;
    virtual void GetEnvelopeHardPoint(int64_t comp, int64_t env, int64_t idx, int64_t& id) = 0;
    virtual int64_t GetNumNodes(int64_t comp) = 0;
    virtual void GetNode(int64_t comp, int64_t idx, int64_t& number, double& x, double& y, double& z) = 0;
    virtual int64_t GetNumAdditionalNodes(int64_t comp) = 0;
    // The smallest hexahedron edge of a component (never called by the library).
    virtual double GetSmallestEdge(int64_t comp) = 0;
    virtual int64_t GetNumHexas(int64_t comp) = 0;
    // 0-3 one face, 4-7 the other, k + 4 opposite k.
    virtual void GetHexa(int64_t comp, int64_t idx, int64_t numbers[8]) = 0;
    virtual int64_t GetNumPyramids(int64_t comp) = 0;
    // Base 0-3, apex last.
    virtual void GetPyramid(int64_t comp, int64_t idx, int64_t numbers[5]) = 0;
};

extern "C" {
typedef IHHMMMesher* (*HHMMCreateInstanceFunction)();
typedef void (*HHMMDeleteInstanceFunction)(IHHMMMesher*);
}

#endif
