// Settings of volume meshing: the volume mesher type, the host options only
// the volume meshers, the mid-node code and the element factory need (asked
// once behind known flags), and local switches the volume entries set for
// the duration of their work.  One process-wide object, made on first use.
#ifndef QOR_VOLUME_MESHER_OPTIONS_H
#define QOR_VOLUME_MESHER_OPTIONS_H

#include <cstdint>

class qorVolumeMesherOptions {
public:
    // The process-wide object, made on first use; null when that fails.
    static qorVolumeMesherOptions* getInstance();
    // Makes the object when needed and sets every field and flag to 0.
    static void resetOverrides();

    virtual int getVolumeRemeshOption();
    virtual bool getMidnodeOption();
    virtual bool isTwoElementsThroughThickness();
    virtual void setElementFaceSwitch(int value);
    virtual void setTwoElementsThroughThickness(int value);
    virtual void clearElementFaceSwitch();
    virtual void clearTwoElementsThroughThickness();
    virtual bool querySliverFaceOption();
    virtual bool isElementFaceSwitchOn();
    virtual bool getVolumeMidnodeCurvingOption();
    virtual int getVolumeMesherType();
    virtual int getVolumeRemeshState();
    virtual bool isPartialFacetDataLoad();
    virtual bool isFullFacetDataLoad();
    virtual bool setVolumeRemeshState(int value);
    virtual void setElementFaceSwitchOn();
    virtual void setElementFaceSwitchOff();
    virtual void setVolumeMesherType(int type);
    virtual void clearVolumeRemeshState();

protected:
    qorVolumeMesherOptions() = default;
    // Not virtual: the one object lives until the driver deletes it.
    ~qorVolumeMesherOptions() = default;

private:
    enum : uint32_t {
        kTypeSet = 1u << 0,
        kRemeshStateSet = 1u << 1,
        kMidnodeCurvingAsked = 1u << 2,
        kMidnodeOptionAsked = 1u << 3,
        kElementFaceSwitchSet = 1u << 4,
        kTwoElementsKnown = 1u << 5,
    };

    void clearAll();

    int m_iVolumeMesherType = 0;
    int m_iRemeshOption = 0;
    uint8_t m_byRemeshState = 0;
    uint8_t m_byMidnodeOption = 0;
    uint8_t m_byElementFaceSwitch = 0;
    uint8_t m_byTwoElementsThroughThickness = 0;
    uint8_t m_bySliverOption = 0;
    uint8_t m_byMidnodeCurving = 0;
    uint32_t m_uFlags = 0;

public:
    // Frozen volume meshes: the local frozen-elements flag and the host
    // options read around a frozen load.  The host's mesh options have no
    // query for either option, so both answer false.
    virtual void setFrozenElementsFlag();
    virtual int queryFrozenElementsFlag();
    virtual bool queryAcceptFrozenQuads();
    virtual bool queryEmptyTetMeshOption();

    // F: the host's mesh-method switch: on when the options' volume mesh
    // method is 6 (asked each time; off without options support).
    bool queryHostSwitchA();

private:
    uint8_t m_byFrozenElements = 0;
    uint8_t m_byFrozenElementsSet = 0;

public:
    // Tetrahedral requests: whether the skin is quad-dominant, so that
    // pyramids join its quadrilaterals to the tetrahedra.  The host's mesh
    // options have no such query: it answers false.
    bool isQuadDominantSkinOn();
};

#endif
