// The size control of a mesh edge or mesh face: a list of distribution
// points, each with a normalised parameter, a position and a target element
// size.  Counts are 32-bit signed; a range is two doubles, the first and last
// normalised parameter of a part of the owner; 0 means success.  Owners make
// and delete their controls; no one else deletes them.
#ifndef ISIZE_CONTROL_H
#define ISIZE_CONTROL_H

class ISizeControl {
public:
    virtual ~ISizeControl() = default;

    // Points the distribution has over the range.
    virtual int queryNumPointsInRange(const double* range) = 0;
    virtual int queryNumPoints() = 0;
    // Write at most count values into the caller's array; the caller sizes
    // it with queryNumPointsInRange for the same range.
    virtual int getSizesInRange(int count, double* sizes, const double* range) = 0;
    virtual int getSizes(int count, double* sizes) = 0;
    virtual int getParametersInRange(int count, double* parameters, const double* range) = 0;
    virtual int getParameters(int count, double* parameters) = 0;
    // Three doubles per point.
    virtual int getPoints(int count, double* xyz) = 0;
    // The distribution over the range.  The two arrays are passed by address:
    // null, or blocks of SM_alloc with room for queryNumPoints() values; when
    // the distribution has more points they are replaced by longer blocks
    // (the old ones released with SM_free).  The caller frees what it gets.
    virtual int getDistributionInRange(int* count, double** parameters, double** sizes, const double* range) = 0;
    virtual int freezeDistribution() = 0;
    virtual double queryMidSize() = 0;
};

#endif
