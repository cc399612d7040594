/*
 * Keeps, for one entity, the lists of its bounds and uses, each created when its first entry is
 * added. Links are one-sided: adding a bound here does not add a use there, so callers set both
 * directions. Before an entity goes away, detachFromBounds takes it out of the use lists of its
 * bounds; the destructor frees just the two lists.
 */
#include "ATopology.h"

#include <algorithm>

namespace {
// Returned by reference while a list does not exist yet; such a reference will not show entries
// added later.
const TopologyList s_zNoEntities;
}

ATopology::AEntityList::AEntityList()
{
    m_zEntries.reserve(5);
}

void ATopology::AEntityList::add(ITopology* entity)
{
    if (std::find(m_zEntries.begin(), m_zEntries.end(), entity) != m_zEntries.end())
        return;
    if (m_zEntries.size() == m_zEntries.capacity()) {
        const size_t cap = m_zEntries.capacity();
        // Asks for 7, 10, then 15 places after the first 5; the second term guarantees room for
        // one more at tiny capacities.
        m_zEntries.reserve(std::max(cap + cap / 2, m_zEntries.size() + 1));
    }
    m_zEntries.push_back(entity);
}

void ATopology::AEntityList::remove(ITopology* entity)
{
    auto it = std::find(m_zEntries.begin(), m_zEntries.end(), entity);
    if (it != m_zEntries.end())
        m_zEntries.erase(it);
}

ATopology::ATopology(int id, int appId) : m_iId(id), m_iAppId(appId) {}

ATopology::~ATopology()
{
    delete m_pzBounds;
    delete m_pzUses;
}

void ATopology::removeUse(ITopology* entity)
{
    if (m_pzUses)
        m_pzUses->remove(entity);
}

void ATopology::removeBound(ITopology* entity)
{
    if (m_pzBounds)
        m_pzBounds->remove(entity);
}

// The entity's own bound list stays as it is.
int ATopology::detachFromBounds()
{
    if (m_pzBounds) {
        // Copy first: a bound may be this entity itself.
        const TopologyList bounds = m_pzBounds->entries();
        for (ITopology* bound : bounds)
            if (bound)
                bound->removeUse(this);
    }
    return 0;
}

void ATopology::addUse(ITopology* entity)
{
    if (!m_pzUses)
        m_pzUses = new AUses();
    m_pzUses->add(entity);
}

int ATopology::queryNumUses() const
{
    return m_pzUses ? static_cast<int>(m_pzUses->entries().size()) : 0;
}

const TopologyList& ATopology::queryUses() const
{
    return m_pzUses ? m_pzUses->entries() : s_zNoEntities;
}

void ATopology::addBound(ITopology* entity)
{
    if (!m_pzBounds)
        m_pzBounds = new ABounds();
    m_pzBounds->add(entity);
}

int ATopology::queryNumBounds() const
{
    return m_pzBounds ? static_cast<int>(m_pzBounds->entries().size()) : 0;
}

const TopologyList& ATopology::queryBounds() const
{
    return m_pzBounds ? m_pzBounds->entries() : s_zNoEntities;
}
