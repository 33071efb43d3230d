#pragma once
// Weak handles to scene objects and components. A handle is a slot index plus the slot's
// generation when the handle was made; destroying the target bumps the generation, so every
// handle to it tests empty from then on and can never reach a reused slot.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

class Object;

class HandleTable {
  public:
    struct Slot {
        Object* target = nullptr;
        uint32_t generation = 1;
    };
    // Returns the slot index; the slot's generation is the handle's.
    uint32_t Allocate(Object* target);
    void Release(uint32_t index);
    Object* Resolve(uint32_t index, uint32_t generation) const {
        const Slot& s = slots_[index];
        return s.generation == generation ? s.target : nullptr;
    }
    uint32_t Generation(uint32_t index) const { return slots_[index].generation; }

  private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Base of everything a Ref can point at. Copies of an Object are new, unregistered objects.
class Object {
  public:
    Object() = default;
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ReleaseHandle(); }

    HandleTable* handleTable() const { return table_; }
    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }
    bool registered() const { return table_ != nullptr; }

  protected:
    void RegisterHandle(HandleTable& table) {
        table_ = &table;
        index_ = table.Allocate(this);
        generation_ = table.Generation(index_);
    }
    void ReleaseHandle() {
        if (table_)
            table_->Release(index_);
        table_ = nullptr;
    }

  private:
    friend class Engine;
    HandleTable* table_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, like a pointer
        if (target && target->registered()) {
            table_ = target->handleTable();
            index_ = target->handleIndex();
            generation_ = target->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!table_)
            return nullptr;
        return static_cast<T*>(table_->Resolve(index_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { table_ = nullptr; }

  private:
    HandleTable* table_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A Ref to a base type, narrowed to a derived type when the target is one.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace platform
