// References bound once: a field registered by name is also pointed into the copy when its
// object tree is cloned, in both ways of registering a component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

using namespace platform;

namespace {

struct Entry {
    Ref<GameObject> target;
    int weight = 0;
    void RemapReferences(const ObjectRemap& remap) { remap.Remap(target); }
};

}  // namespace

template <>
struct platform::FieldTraits<Entry> {
    static bool Read(const nlohmann::json&, Entry&, FieldContext&, std::string& error) {
        error = "not read from files";
        return false;
    }
    static nlohmann::json Write(const Entry&, const FieldContext&) { return nullptr; }
};

namespace {

// Bound beside the class, the way game components are.
class Bound : public ComponentBase<Bound> {
  public:
    static constexpr const char* kTypeName = "FieldRemapTest.Bound";
    static void Bind(ComponentType& t) {
        AddField(t, "single", &Bound::single);
        AddField(t, "list", &Bound::list);
        AddField(t, "entries", &Bound::entries);
        AddField(t, "count", &Bound::count);
        AddReference(t, "hidden", &Bound::hidden);
    }
    Ref<GameObject> single;
    std::vector<Ref<GameObject>> list;
    std::vector<Entry> entries;
    int count = 0;
    Ref<Bound> hiddenValue() const { return hidden; }
    void set_hidden(Bound* b) { hidden = b; }

  private:
    Ref<Bound> hidden;
};

// Registered by hand with AddField, and with a remapping of its own as well: both apply and
// the reference still ends in the copy.
class ByHand : public ComponentBase<ByHand> {
  public:
    Ref<GameObject> single;
    void RemapReferences(const ObjectRemap& remap) override { remap.Remap(single); }
};

const bool kRegistered = [] {
    RegisterComponent<Bound>();
    auto& t = ComponentRegistry::Instance().Register<ByHand>("FieldRemapTest.ByHand");
    AddField(t, "single", &ByHand::single);
    return true;
}();

TEST(FieldRemap, EveryReferenceFieldEndsInTheCopyAndOutsideOnesStay) {
    ASSERT_TRUE(kRegistered);
    Engine engine;
    GameObject* root = engine.CreateObject("root");
    GameObject* a = engine.CreateObject("a", root);
    GameObject* b = engine.CreateObject("b", root);
    GameObject* outside = engine.CreateObject("outside");
    auto* bound = root->AddComponent<Bound>();
    bound->single = a;
    bound->list = {Ref<GameObject>(b), Ref<GameObject>(outside)};
    bound->entries = {Entry{Ref<GameObject>(a), 3}};
    auto* other = b->AddComponent<Bound>();
    bound->set_hidden(other);
    auto* byHand = a->AddComponent<ByHand>();
    byHand->single = b;

    GameObject* copy = engine.Instantiate(*root);
    GameObject* copyA = &copy->transform().GetChild(0)->gameObject();
    GameObject* copyB = &copy->transform().GetChild(1)->gameObject();
    auto* c = copy->GetComponent<Bound>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->single.get(), copyA);
    EXPECT_EQ(c->list[0].get(), copyB);
    EXPECT_EQ(c->list[1].get(), outside);
    EXPECT_EQ(c->entries[0].target.get(), copyA);
    EXPECT_EQ(c->entries[0].weight, 3);
    EXPECT_EQ(c->hiddenValue().get(), copyB->GetComponent<Bound>());
    EXPECT_EQ(copyA->GetComponent<ByHand>()->single.get(), copyB);
    // The original keeps its own.
    EXPECT_EQ(bound->single.get(), a);
    EXPECT_EQ(bound->hiddenValue().get(), other);

    const ComponentType* type = ComponentRegistry::Instance().Find("FieldRemapTest.Bound");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->references.size(), 4u);  // single, list, entries, hidden; not count
    EXPECT_EQ(type->fields.count("hidden"), 0u);
}

}  // namespace
