// What every kind of mesh vertex keeps of its neighbours besides its edges:
// linked and partner vertices (each listed once) and the running mean of
// the element sizes sampled around it.
#ifndef MESH_VERTEX_RELATIONS_H
#define MESH_VERTEX_RELATIONS_H

#include <algorithm>
#include <vector>

class IMeshVertex;

class MeshVertexRelations {
public:
    using List = std::vector<IMeshVertex*>;

    static void add(List& list, IMeshVertex* vertex)
    {
        if (std::find(list.begin(), list.end(), vertex) == list.end())
            list.push_back(vertex);
    }
    static void remove(List& list, IMeshVertex* vertex)
    {
        auto it = std::find(list.begin(), list.end(), vertex);
        if (it != list.end())
            list.erase(it);
    }
    // Copies the list into out (room for all of it); answers the count.
    static int copy(const List& list, IMeshVertex** out)
    {
        std::copy(list.begin(), list.end(), out);
        return static_cast<int>(list.size());
    }

    // A positive size joins the mean; anything else is passed over.
    void addSample(const double* size)
    {
        if (size && *size > 0.0) {
            m_dSampleTotal += *size;
            ++m_iSampleCount;
        }
    }
    double meanSample() const { return m_iSampleCount > 0 ? m_dSampleTotal / m_iSampleCount : 0.0; }
    void resetSamples()
    {
        m_dSampleTotal = 0.0;
        m_iSampleCount = 0;
    }

    List linked;
    List partners;
    List fallbackPartners;

private:
    double m_dSampleTotal = 0.0;
    int m_iSampleCount = 0;
};

#endif
