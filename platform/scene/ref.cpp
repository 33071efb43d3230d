/*
 * Keeps the slots behind the handles, reusing the most recently freed one first.
 */
#include "platform/scene/ref.h"

namespace platform {

uint32_t HandleTable::Allocate(Object* target) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    return index;
}

void HandleTable::Release(uint32_t index) {
    Slot& s = slots_[index];
    s.target = nullptr;
    // A handle made with generation 1 no longer matches once this reads 2, so it resolves to null
    // even after reuse.
    ++s.generation;
    // Generation 0 would collide with an empty handle after wrapping.
    if (s.generation == 0)
        s.generation = 1;
    free_.push_back(index);
}

}  // namespace platform
