/*
 * Hands out table slots and takes them back, reusing the most recently freed first.
 */
#include "host/core/Object.h"

namespace qv {
namespace {
std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t> slots;
    return slots;
}
std::size_t liveObjects = 0;
}  // namespace

ObjectId ObjectTable::Add(Object* object) {
    auto& table = entries();
    std::uint32_t slot;
    if (!freeSlots().empty()) {
        slot = freeSlots().back();
        freeSlots().pop_back();
    } else {
        slot = static_cast<std::uint32_t>(table.size());
        table.push_back({});
    }
    Entry& e = table[slot];
    e.object = object;
    // Zero means "none", so a wrapping generation skips to 1. A fresh slot goes live at 1, is
    // freed at 2 and is live again at 3.
    if (++e.generation == 0) e.generation = 1;
    ++liveObjects;
    return {slot, e.generation};
}

void ObjectTable::Remove(ObjectId id) {
    auto& table = entries();
    // A stale or repeated id stops here, so a slot never enters the free list twice.
    if (id.slot >= table.size() || table[id.slot].generation != id.generation) return;
    Entry& e = table[id.slot];
    e.object = nullptr;
    // Moving the generation on here, not at reuse, makes every old handle read as missing at once.
    if (++e.generation == 0) e.generation = 1;
    freeSlots().push_back(id.slot);
    --liveObjects;
}

std::size_t ObjectTable::liveCount() { return liveObjects; }

}  // namespace qv
