// A planar generator that only records what a face hands it: the names of
// the operations called, in order, the weld-row bands by index, the sized
// row bands and the counts and switch values.  It answers the band queries
// from what it recorded, as a generator would from its own records; every
// other operation is the generator base's.
#ifndef QOR_RECORDING_GENERATOR_H
#define QOR_RECORDING_GENERATOR_H

#include <map>
#include <string>
#include <vector>

#include "A2DMeshGeneration.h"
#include "PaveRowBand.h"

namespace qorhost {

struct RecordedBand {
    int kind = 0;
    int faceId = 0;
    int endMode = 0;
    int markingSwitch = 0;
    int rowsWanted = 0;
    double elementSize = 0.0;
    double bandWidth = 0.0;
    std::vector<int> chain;
    bool filled = false;
};

class RecordingGenerator : public A2DMeshGeneration {
public:
    std::vector<std::string> calls;
    std::map<int, RecordedBand> weldBands;
    std::vector<RecordedBand> sizedBands;
    int weldBandCount = 0;
    int sizedBandCount = 0;
    int skipValue = 0;

    // Number of calls of the named operation.
    int count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& call : calls)
            n += call == name ? 1 : 0;
        return n;
    }

    // Nothing to mesh: the recording is the result.
    int Generate() override
    {
        calls.push_back("Generate");
        return 0;
    }

    void setWeldRowBandCount(int n) override
    {
        calls.push_back("setWeldRowBandCount");
        weldBandCount = n;
    }
    int queryWeldRowBandCount() override
    {
        calls.push_back("queryWeldRowBandCount");
        return weldBandCount;
    }
    void setWeldRowSkipValue(int value) override
    {
        calls.push_back("setWeldRowSkipValue");
        skipValue = value;
    }
    void setWeldRowBand(int index, int kind, int faceId, int endMode, int markingSwitch, int rowsWanted,
                        double elementSize, double bandWidth, int chainLength, const int* chain) override
    {
        calls.push_back("setWeldRowBand");
        weldBands[index] = band(kind, faceId, endMode, markingSwitch, rowsWanted, elementSize, bandWidth,
                                chainLength, chain);
    }
    void createSizedRowBands(int n) override
    {
        calls.push_back("createSizedRowBands");
        if (!sizedBands.empty())
            throw -2;
        sizedBands.assign(static_cast<size_t>(n > 0 ? n : 0), RecordedBand());
    }
    void setSizedRowBandCount(int n) override
    {
        calls.push_back("setSizedRowBandCount");
        sizedBandCount = n;
    }
    void setSizedRowBand(int index, int faceId, int endMode, int rowsWanted, double elementSize, double bandWidth,
                         int chainLength, const int* chain) override
    {
        calls.push_back("setSizedRowBand");
        sizedBands.at(static_cast<size_t>(index)) =
            band(0, faceId, endMode, 0, rowsWanted, elementSize, bandWidth, chainLength, chain);
    }
    // Copies of the bands of that kind and face, in index order, each with a
    // new[] copy of its chain that replaces the chain the output held.
    int queryWeldRowBands(int kind, int faceId, int* indices, PaveRowBand* out) override
    {
        calls.push_back("queryWeldRowBands");
        int n = 0;
        for (const auto& [index, recorded] : weldBands) {
            if (recorded.kind != kind || recorded.faceId != faceId)
                continue;
            indices[n] = index;
            PaveRowBand& copy = out[n];
            delete[] copy.piChain;
            copy.iKind = recorded.kind;
            copy.iFaceId = recorded.faceId;
            copy.iEndMode = recorded.endMode;
            copy.dElementSize = recorded.elementSize;
            copy.dBandWidth = recorded.bandWidth;
            copy.iRowsWanted = recorded.rowsWanted;
            copy.iRowsDone = 0;
            copy.iChainLength = static_cast<int32_t>(recorded.chain.size());
            copy.piChain = new int32_t[recorded.chain.size() + 1];
            for (size_t k = 0; k < recorded.chain.size(); ++k)
                copy.piChain[k] = recorded.chain[k];
            ++n;
        }
        return n;
    }

private:
    static RecordedBand band(int kind, int faceId, int endMode, int markingSwitch, int rowsWanted,
                             double elementSize, double bandWidth, int chainLength, const int* chain)
    {
        RecordedBand out;
        out.kind = kind;
        out.faceId = faceId;
        out.endMode = endMode;
        out.markingSwitch = markingSwitch;
        out.rowsWanted = rowsWanted;
        out.elementSize = elementSize;
        out.bandWidth = bandWidth;
        if (chain != nullptr && chainLength > 0)
            out.chain.assign(chain, chain + chainLength);
        out.filled = true;
        return out;
    }
};

}  // namespace qorhost

#endif
