#include "platform/scene/registry.h"

namespace platform {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::Insert(ComponentType type) {
    auto owned = std::make_unique<ComponentType>(std::move(type));
    ComponentType* raw = owned.get();
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(owned);
    return *raw;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const Operation* ComponentRegistry::FindOperation(const Component& c,
                                                  std::string_view operation) const {
    const ComponentType* t = Find(std::type_index(typeid(c)));
    if (!t)
        return nullptr;
    auto it = t->operations.find(operation);
    return it == t->operations.end() ? nullptr : &it->second;
}

}  // namespace platform
