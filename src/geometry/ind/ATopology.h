// The one implementation of ITopology.  Bounds and uses are kept as sets in
// first-insertion order; the lists do not own the entities they name.
#ifndef ATOPOLOGY_H
#define ATOPOLOGY_H

#include <vector>

#include "ITopology.h"

class ATopology : public ITopology {
public:
    // A list of neighbouring entities; reserved for 5 and grown by half.
    class AEntityList {
    public:
        AEntityList();
        virtual ~AEntityList() = default;
        void add(ITopology* entity);
        void remove(ITopology* entity);
        const TopologyList& entries() const { return m_zEntries; }

    private:
        TopologyList m_zEntries;
    };
    class ABounds : public AEntityList {};
    class AUses : public AEntityList {};

    ATopology(int id, int appId);
    ~ATopology() override;
    ATopology(const ATopology&) = delete;
    ATopology& operator=(const ATopology&) = delete;

    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iAppId; }
    void removeUse(ITopology* entity) override;
    void removeBound(ITopology* entity) override;
    int detachFromBounds() override;
    void addUse(ITopology* entity) override;
    int queryNumUses() const override;
    const TopologyList& queryUses() const override;
    void addBound(ITopology* entity) override;
    int queryNumBounds() const override;
    const TopologyList& queryBounds() const override;

private:
    int m_iId;
    int m_iAppId;
    ABounds* m_pzBounds = nullptr;
    AUses* m_pzUses = nullptr;
};

#endif
