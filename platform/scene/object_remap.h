#pragma once
// The pairing of a cloned tree's objects with their copies, for pointing references held
// inside the copy at the copy.

#include <utility>
#include <vector>

#include "platform/scene/ref.h"

namespace platform {

// Maps objects of a cloned tree to their copies.
class ObjectRemap {
  public:
    void Add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
    Object* Find(const Object* original) const {
        for (const auto& [o, c] : pairs_) {
            if (o == original)
                return c;
        }
        return nullptr;
    }
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* t = ref.get()) {
            if (Object* c = Find(t))
                ref = Ref<T>(static_cast<T*>(c));
        }
    }

  private:
    std::vector<std::pair<const Object*, Object*>> pairs_;
};

}  // namespace platform
