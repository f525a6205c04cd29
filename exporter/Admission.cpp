/*
 * Decides a newcomer's fate by counting its address's places first, then all places, and only when
 * a limit is reached scans for the one to evict. The result is an index into the caller's vector,
 * so it holds only while that vector is unchanged.
 */
#include "exporter/Admission.h"
#include "exporter/ExporterLimits.h"

namespace exporter {

namespace {

// The place stalled longest among those that may give theirs, of one address or of all.
Admission Evict(const std::vector<Place>& places, bool sameAddressOnly, std::uint32_t address)
{
    Admission result;
    const Place* chosen = nullptr;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        if (p.kept || (sameAddressOnly && p.address != address))
            continue;
        // Compares progress times, so the smallest is the longest stall: 100 beats 250, and two at
        // 100 go to the lower order.
        const bool longer = chosen == nullptr || p.stalledSince < chosen->stalledSince
            || (p.stalledSince == chosen->stalledSince && p.order < chosen->order);
        if (longer) {
            chosen = &p;
            result.evict = i;
        }
    }
    result.admit = chosen != nullptr;
    return result;
}

}  // namespace

Admission Admit(const std::vector<Place>& places, std::uint32_t newcomer)
{
    std::size_t fromAddress = 0;
    for (const Place& p : places)
        fromAddress += p.address == newcomer ? 1 : 0;
    // Checked before the total: giving up one of its own places keeps the address at its share and
    // the server within its limit.
    if (fromAddress >= kMaxConnectionsPerAddress)
        return Evict(places, true, newcomer);
    if (places.size() >= kMaxConnections)
        return Evict(places, false, newcomer);
    Admission free;
    free.admit = true;
    return free;
}

}  // namespace exporter
