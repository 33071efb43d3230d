/*
 * Turns JSON text into game objects in two separate stages. Parsing checks the shape of the whole
 * tree and loads every prefab it names into one SceneDocument, stopping at the first error with
 * its place. Building then reads that document without checking shapes again, creates the objects
 * inactive, and only afterwards links late parents, sets fields and activates, so that fields can
 * refer to objects further down the file. Problems found while building are logged as warnings and
 * the rest is still built. RegisterBuildList connects both stages to the scene manager, as a
 * prepare and a build function per scene.
 */
#include "platform/scenefile/scene_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log.h"
#include "platform/files.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace platform {

using nlohmann::json;

// An empty place is left out together with its colon, as for a file that could not be read.
std::string SceneFileError::message() const {
    std::string m = file;
    if (!place.empty())
        m += ": " + place;
    return m + ": " + reason;
}

// ---- reading and checking

namespace {

// Escapes a key for use in a JSON pointer: "a/b~c" becomes "a~1b~0c". One pass over the input
// keeps the "~" of a fresh "~1" from being escaped again.
std::string EscapePointerToken(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Strips nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
std::string ParseReason(const std::string& what) {
    // Text without the prefix, or with nothing after it, is returned whole, so the reason does not
    // end up empty.
    size_t colon = what.find(": ");
    std::string r = colon == std::string::npos ? what : what.substr(colon + 2);
    return r.empty() ? what : r;
}

// Arrays and objects nested deeper than this are refused before parsing: checking and building
// walk the tree recursively, and the engine's own objects nest as deep as the file does. Our
// scenes nest about fifteen levels.
constexpr int kMaxNesting = 256;
// Prefabs inside prefabs, at most this many deep.
constexpr size_t kMaxPrefabNesting = 16;

// The byte offset of the first "[" or "{" nested deeper than limit, or npos. Strings are
// skipped; the text need not be valid JSON (the parser says what else is wrong).
size_t FindTooDeepNesting(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 256 the 257th open bracket is the one reported.
            if (++depth > limit)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// A prefab names a file inside the assets folder: no absolute path and no way out of it (a
// prefab of "../../dev/zero" would read forever).
bool IsInsideAssets(const std::string& assetPath) {
    const std::filesystem::path p(assetPath);
    if (assetPath.empty() || p.is_absolute() || p.has_root_name())
        return false;
    // Whole path parts are compared, so a file called "a..b" passes while "x/../y" is refused even
    // though it would stay inside.
    for (const std::filesystem::path& part : p) {
        if (part == "..")
            return false;
    }
    return true;
}

// A number a transform can hold: 1e300 does not fit a float.
bool FitsFloat(const json& v) {
    if (!v.is_number())
        return false;
    // The value is compared as a double, before any narrowing, because the builder later reads it
    // with get<float>().
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// Checks one file's JSON tree before anything is built from it; the builder relies on these checks
// when it calls get<>() without testing types. Each nested prefab gets a Checker with its own file
// name and document, while the error and the loading chain are shared by reference, so an error
// deep inside names the prefab file it is in.
class Checker {
  public:
    Checker(std::string file, SceneDocument& doc, SceneFileError& error,
            std::vector<std::string>& loading)
        : file_(std::move(file)), doc_(doc), error_(error), loading_(loading) {}

    bool CheckScene(const json& root) {
        if (!root.is_object())
            return Fail("", "", "a scene file must be a JSON object with \"objects\"");
        auto it = root.find("objects");
        if (it == root.end() || !it->is_array())
            return Fail("/objects", "", "expected an array of objects");
        for (size_t i = 0; i < it->size(); ++i) {
            // The first failure ends the check and passes up as false, so error_ describes that
            // one and is not overwritten by later ones.
            if (!CheckObject((*it)[i], "/objects/" + std::to_string(i), ""))
                return false;
        }
        return true;
    }

    bool CheckPrefab(const json& root) {
        if (!root.is_object() || !root.contains("object"))
            return Fail("", "", "a prefab file must be a JSON object with \"object\"");
        return CheckObject(root["object"], "/object", "");
    }

  private:
    // Fills the shared error and returns false, so that a check can end with "return Fail(...)".
    // The pointer locates the JSON value; the object path, when known, is added for people reading
    // the scene by names.
    bool Fail(const std::string& pointer, const std::string& objectPath, std::string reason) {
        error_.file = file_;
        error_.place = pointer.empty() ? "/" : pointer;
        if (!objectPath.empty())
            error_.place += " (object '" + objectPath + "')";
        error_.reason = std::move(reason);
        return false;
    }

    // Accepts an array whose length is one of counts and whose elements all fit a float. A bad
    // element is reported at the array, with the same text as a wrong length.
    bool CheckNumbers(const json& j, const std::string& ptr, const std::string& obj,
                      std::initializer_list<size_t> counts, const char* what) {
        bool sizeOk =
            j.is_array() && std::find(counts.begin(), counts.end(), j.size()) != counts.end();
        if (sizeOk) {
            for (const json& v : j) {
                if (!FitsFloat(v)) {
                    sizeOk = false;
                    break;
                }
            }
        }
        if (!sizeOk)
            return Fail(ptr, obj, std::string("expected ") + what);
        return true;
    }

    // Unknown keys are an error here, whereas CheckObject lets unknown object keys pass without
    // notice.
    bool CheckTransform(const json& t, const std::string& ptr, const std::string& obj) {
        if (!t.is_object())
            return Fail(ptr, obj, "\"transform\" must be an object");
        for (const auto& [key, value] : t.items()) {
            std::string p = ptr + "/" + EscapePointerToken(key);
            if (key == "position") {
                if (!CheckNumbers(value, p, obj, {3}, "an array of 3 numbers"))
                    return false;
            } else if (key == "rotation") {
                if (!CheckNumbers(value, p, obj, {3, 4},
                                  "Euler degrees [x, y, z] or a quaternion [x, y, z, w]"))
                    return false;
            } else if (key == "scale") {
                // A single number is a uniform scale. Anything else, a number too large included,
                // falls through to the array check, which writes the error.
                if (!FitsFloat(value) &&
                    !CheckNumbers(value, p, obj, {3}, "an array of 3 numbers or one number"))
                    return false;
            } else {
                return Fail(p, obj, "unknown transform key '" + key + "'");
            }
        }
        return true;
    }

    // Looks only at the shape of the entries. Whether a component type or field exists is found
    // out while building, where an unknown one costs a warning and not the whole scene.
    bool CheckComponents(const json& list, const std::string& ptr, const std::string& obj) {
        if (!list.is_array())
            return Fail(ptr, obj, "\"components\" must be an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& c = list[i];
            std::string p = ptr + "/" + std::to_string(i);
            if (!c.is_object())
                return Fail(p, obj, "a component must be an object");
            if (!c.contains("type") || !c["type"].is_string())
                return Fail(p + "/type", obj, "a component needs a string \"type\"");
            if (c.contains("enabled") && !c["enabled"].is_boolean())
                return Fail(p + "/enabled", obj, "expected true or false");
            if (c.contains("fields") && !c["fields"].is_object())
                return Fail(p + "/fields", obj, "\"fields\" must be an object");
        }
        return true;
    }

    // Checks an entry and its children depth first, building up a path such as "Table/Lamp" for
    // messages. The recursion is bounded because ParseChecked has already refused text nested too
    // deeply.
    bool CheckObject(const json& o, const std::string& ptr, const std::string& parentPath) {
        if (!o.is_object())
            return Fail(ptr, parentPath, "an object entry must be a JSON object");
        bool isPrefab = o.contains("prefab");
        if (isPrefab && !o["prefab"].is_string())
            return Fail(ptr + "/prefab", parentPath, "\"prefab\" must be a file path");
        if (o.contains("name") && !o["name"].is_string())
            return Fail(ptr + "/name", parentPath, "\"name\" must be a string");
        if (!isPrefab && !o.contains("name"))
            return Fail(ptr, parentPath, "an object needs a \"name\"");
        // A prefab entry may leave out its name; the prefab's file path then stands in for it in
        // messages.
        std::string name =
            o.contains("name") ? o["name"].get<std::string>() : o["prefab"].get<std::string>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (const char* key : {"active", "dontDestroyOnLoad"}) {
            if (o.contains(key) && !o[key].is_boolean())
                return Fail(ptr + "/" + key, path, "expected true or false");
        }
        for (const char* key : {"tag", "parent"}) {
            if (o.contains(key) && !o[key].is_string())
                return Fail(ptr + "/" + key, path, std::string("\"") + key + "\" must be a string");
        }
        if (o.contains("transform") && !CheckTransform(o["transform"], ptr + "/transform", path))
            return false;
        if (o.contains("components") &&
            !CheckComponents(o["components"], ptr + "/components", path))
            return false;
        if (o.contains("children")) {
            const json& ch = o["children"];
            if (!ch.is_array())
                return Fail(ptr + "/children", path, "\"children\" must be an array");
            for (size_t i = 0; i < ch.size(); ++i) {
                if (!CheckObject(ch[i], ptr + "/children/" + std::to_string(i), path))
                    return false;
            }
        }
        // An entry that names a prefab may also carry its own transform, components and children,
        // all checked above before the prefab file is read.
        if (isPrefab && !LoadPrefab(o["prefab"].get<std::string>(), ptr + "/prefab", path))
            return false;
        return true;
    }

    // Makes sure doc_ holds the prefab and all prefabs below it, reading the file unless this
    // document has it already. Prefabs are keyed by the path as written, which is also how the
    // builder looks them up.
    bool LoadPrefab(const std::string& assetPath, const std::string& ptr, const std::string& obj) {
        if (doc_.prefabs.count(assetPath))
            return true;
        if (!IsInsideAssets(assetPath))
            return Fail(ptr, obj, "prefab '" + assetPath + "' is not a file of the assets folder");
        // loading_ holds only the chain of prefabs being read at this moment. If A uses B and B
        // uses A, the chain is A, B when A comes up again, and it is refused; the same prefab used
        // twice side by side is fine.
        if (std::find(loading_.begin(), loading_.end(), assetPath) != loading_.end())
            return Fail(ptr, obj, "prefab '" + assetPath + "' contains itself");
        // Below a scene the chain starts empty, so the sixteenth prefab in a chain finds 15
        // entries and passes, and the seventeenth is refused.
        if (loading_.size() >= kMaxPrefabNesting) {
            return Fail(ptr, obj,
                        "prefab '" + assetPath + "' is nested in more than " +
                            std::to_string(kMaxPrefabNesting) + " prefabs");
        }
        std::string readError;
        std::optional<std::string> text = ReadTextFile(DataPath() / assetPath, &readError);
        if (!text)
            return Fail(ptr, obj, "prefab '" + assetPath + "' cannot be read: " + readError);
        loading_.push_back(assetPath);
        SceneDocument prefabDoc;
        bool ok = ParsePrefab(*text, assetPath, prefabDoc);
        // Popped before the result is looked at, so the chain is restored on failure too.
        loading_.pop_back();
        if (!ok)
            return false;
        doc_.prefabs[assetPath] = std::move(prefabDoc.root);
        // Nested prefabs are lifted into this document, so the one at the top ends up with a flat
        // map of all of them. emplace leaves an entry that is already there as it is.
        for (auto& [p, j] : prefabDoc.prefabs)
            doc_.prefabs.emplace(p, std::move(j));
        return true;
    }

    // Defined after ParseChecked, because the two call each other: checking a file can mean
    // parsing another.
    bool ParsePrefab(const std::string& text, const std::string& name, SceneDocument& out);

    std::string file_;
    SceneDocument& doc_;
    SceneFileError& error_;
    std::vector<std::string>& loading_;
};

// Parses one file and checks it, for scenes and prefabs alike. out.prefabs is emptied first, so a
// reused document carries nothing over from an earlier scene. After a false return out may be half
// filled and must not be built.
bool ParseChecked(const std::string& text, const std::string& name, SceneDocument& out,
                  SceneFileError& error, bool isPrefab, std::vector<std::string>& loading) {
    out.file = name;
    out.prefabs.clear();
    if (size_t at = FindTooDeepNesting(text, kMaxNesting); at != std::string::npos) {
        error.file = name;
        // The offset counts from 0 and LineColumn from 1, hence the added one.
        error.place = LineColumn(text, at + 1);
        error.reason =
            "nested deeper than " + std::to_string(kMaxNesting) + " levels of arrays and objects";
        return false;
    }
    try {
        out.root = json::parse(text);
    } catch (const json::parse_error& e) {
        error.file = name;
        error.place = LineColumn(text, e.byte);
        error.reason = ParseReason(e.what());
        return false;
    } catch (const json::exception& e) {
        // A number too large for any type, for one.
        error.file = name;
        // This exception carries no byte position; an empty place makes message() leave it out.
        error.place.clear();
        error.reason = ParseReason(e.what());
        return false;
    }
    Checker checker(name, out, error, loading);
    return isPrefab ? checker.CheckPrefab(out.root) : checker.CheckScene(out.root);
}

bool Checker::ParsePrefab(const std::string& text, const std::string& name, SceneDocument& out) {
    return ParseChecked(text, name, out, error_, true, loading_);
}

}  // namespace

bool ParseSceneText(const std::string& text, const std::string& name, SceneDocument& out,
                    SceneFileError& error, bool isPrefab) {
    std::vector<std::string> loading;
    // A prefab opened directly starts the chain with its own name, so that a prefab inside it
    // using that same path is seen as containing itself.
    if (isPrefab)
        loading.push_back(name);
    return ParseChecked(text, name, out, error, isPrefab, loading);
}

// With isPrefab the root must hold "object", otherwise "objects". All failures, reading included,
// come back as false with error filled.
bool ReadSceneFile(const std::filesystem::path& file, SceneDocument& out, SceneFileError& error,
                   bool isPrefab) {
    std::string readError;
    std::optional<std::string> text = ReadTextFile(file, &readError);
    if (!text) {
        error = {file.string(), "", "cannot be read: " + readError};
        return false;
    }
    return ParseSceneText(*text, file.string(), out, error, isPrefab);
}

// ---- building

namespace {

// Resolves paths and assets for the fields of one file's objects: a scene (paths from its
// root objects) or a prefab instance (paths below its root).
class BuildScope : public FieldContext {
  public:
    // sceneRoots selects the kind of scope: null means a prefab instance, whose paths start at
    // root_. Otherwise it points at the builder's live list, so a lookup sees the roots present at
    // that moment and not a copy from when the scope was made.
    BuildScope(Engine& engine, AssetCache& assets, std::string file,
               const std::vector<GameObject*>* sceneRoots)
        : engine_(engine), assets_(assets), file_(std::move(file)), sceneRoots_(sceneRoots) {}

    const std::string& file() const { return file_; }
    void set_root(GameObject* root) { root_ = Ref<GameObject>(root); }

    GameObject* FindObject(std::string_view path) override {
        if (sceneRoots_ == nullptr) {
            // set_root is called only once the instance is built, so lookups have to wait for
            // Finish; before that they find nothing.
            GameObject* root = root_.get();
            return root ? FindObjectBelow(*root, path) : nullptr;
        }
        std::string_view p = path;
        if (!p.empty() && p.front() == '/')
            p.remove_prefix(1);
        // "Table/Lamp/Bulb" splits into first "Table" and rest "Lamp/Bulb"; without a slash the
        // whole path is first and rest is empty.
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
        // Objects of this scene come before objects kept from earlier scenes.
        for (GameObject* r : *sceneRoots_) {
            // When a root has the right name but nothing at the rest of the path, the search goes
            // on, so a second root of the same name still gets its turn.
            if (r->name() == first && !r->transform().parent()) {
                if (GameObject* found = FindObjectBelow(*r, rest))
                    return found;
            }
        }
        return FindObjectByPath(engine_, path);
    }
    std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path,
                                    std::string& error) override {
        // The scope passes itself on as context, so assets that a loader asks for in turn come
        // through the same cache.
        return assets_.Load(type, path, *this, error);
    }
    std::string AssetPathOf(const void* asset) const override { return assets_.PathOf(asset); }

  private:
    Engine& engine_;
    AssetCache& assets_;
    std::string file_;
    const std::vector<GameObject*>* sceneRoots_;
    Ref<GameObject> root_;
};

// One component's fields, kept until all objects exist. fields points into the document's JSON, so
// the document must stay unchanged until Finish is done. objectPath is taken when the component is
// added and serves the warnings only.
struct PendingFields {
    Ref<Component> component;
    const ComponentType* type;
    const json* fields;
    std::string objectPath;
    BuildScope* scope;
};

// A "parent" path to be resolved later, in the scope of the file that wrote it, since the named
// object may come further down.
struct PendingParent {
    Ref<GameObject> object;
    std::string path;
    BuildScope* scope;
};

// Builds one document in two steps: BuildObject creates the inactive tree and collects fields,
// parents and activations in lists, then Finish works through those lists. The lists are not
// emptied, so a Builder is good for a single build.
class Builder {
  public:
    Builder(Engine& engine, const SceneDocument& doc, AssetCache& assets)
        : engine_(engine), doc_(doc), assets_(assets) {}

    void BuildScene() {
        BuildScope* scope = NewScope(doc_.file, &roots_);
        for (const json& o : doc_.root["objects"]) {
            // Roots join the list as they are made; the scope created above holds a pointer to
            // this same list.
            if (GameObject* go = BuildObject(o, nullptr, *scope))
                roots_.push_back(go);
        }
        Finish();
    }

    GameObject* BuildPrefab(GameObject* parent) {
        GameObject* root = BuildPrefabInstance(doc_.root, doc_.file, parent);
        // The prefab's root counts as a root even when it was given a parent, so Finish activates
        // it after everything below it.
        roots_.push_back(root);
        Finish();
        return root;
    }

  private:
    BuildScope* NewScope(const std::string& file, const std::vector<GameObject*>* sceneRoots) {
        // Scopes are held by unique_ptr because the pending lists keep pointers to them, and those
        // must survive the vector growing.
        scopes_.push_back(std::make_unique<BuildScope>(engine_, assets_, file, sceneRoots));
        return scopes_.back().get();
    }

    GameObject* BuildPrefabInstance(const json& prefabRoot, const std::string& file,
                                    GameObject* parent) {
        // Every instance gets its own scope, so two copies of one prefab resolve the same path
        // each within their own tree.
        BuildScope* scope = NewScope(file, nullptr);
        GameObject* go = BuildObject(prefabRoot["object"], parent, *scope);
        scope->set_root(go);
        return go;
    }

    // Creates one object with its children. For a prefab entry the prefab is built first and the
    // entry's own keys are applied on top: name, active, tag and transform replace, components and
    // children are added. Those additions resolve paths in the scope of the file holding the
    // entry, not in the prefab's.
    GameObject* BuildObject(const json& o, GameObject* parent, BuildScope& scope) {
        GameObject* go = nullptr;
        if (o.contains("prefab")) {
            std::string path = o["prefab"].get<std::string>();
            auto it = doc_.prefabs.find(path);
            if (it == doc_.prefabs.end())
                return nullptr;  // refused while checking; not reached for checked documents
            go = BuildPrefabInstance(it->second, path, parent);
            if (o.contains("name"))
                go->set_name(o["name"].get<std::string>());
        } else {
            go = engine_.CreateObject(o["name"].get<std::string>(), parent);
            // Built inactive: no step runs before every field of the scene is set.
            go->SetActive(false);
            // Active is the default; an "active" key changes this entry below.
            wantActive_.push_back({Ref<GameObject>(go), true});
        }
        if (o.contains("active")) {
            // The entry is searched for because a prefab's root was recorded when it was built,
            // before its children. Changing it in place keeps one wish per object, with the
            // outermost file having the last word.
            for (auto& [ref, active] : wantActive_) {
                if (ref.get() == go)
                    active = o["active"].get<bool>();
            }
        }
        if (o.contains("tag"))
            go->set_tag(o["tag"].get<std::string>());
        // Only the keys present are written, so an instance giving just a position keeps the
        // prefab's rotation and scale.
        if (o.contains("transform"))
            ApplyTransform(*go, o["transform"]);
        if (o.contains("parent"))
            parents_.push_back({Ref<GameObject>(go), o["parent"].get<std::string>(), &scope});
        // Only true has an effect: false on an instance does not take back a true from the prefab.
        if (o.contains("dontDestroyOnLoad") && o["dontDestroyOnLoad"].get<bool>())
            keep_.emplace_back(go);
        if (o.contains("components"))
            AddComponents(*go, o["components"], scope);
        if (o.contains("children")) {
            for (const json& child : o["children"])
                BuildObject(child, go, scope);
        }
        return go;
    }

    // Indexes the arrays without looking at their length, since CheckTransform has allowed only 3
    // numbers, or 4 for a rotation.
    static void ApplyTransform(GameObject& go, const json& t) {
        Transform& tr = go.transform();
        auto vec3 = [](const json& a) {
            return Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
        };
        if (t.contains("position"))
            tr.set_localPosition(vec3(t["position"]));
        if (t.contains("rotation")) {
            const json& r = t["rotation"];
            // Three numbers are Euler degrees; four are a quaternion, passed on in the file's
            // order x, y, z, w.
            if (r.size() == 3) {
                tr.set_localEulerAngles(vec3(r));
            } else {
                tr.set_localRotation(Quat(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(),
                                          r[3].get<float>()));
            }
        }
        if (t.contains("scale")) {
            const json& s = t["scale"];
            // A scale of 2 means (2, 2, 2).
            tr.set_localScale(s.is_number() ? Vector3(s.get<float>()) : vec3(s));
        }
    }

    void AddComponents(GameObject& go, const json& list, BuildScope& scope) {
        const ComponentRegistry& reg = ComponentRegistry::Instance();
        for (const json& c : list) {
            std::string typeName = c["type"].get<std::string>();
            const ComponentType* type = reg.Find(typeName);
            if (!type || !type->add) {
                // Only this component is dropped; the object and its other components are still
                // built.
                Log::Warning("Scene file " + scope.file() + ": object '" + ObjectPath(go) +
                             "': unknown component type '" + typeName + "'");
                continue;
            }
            Component* comp = type->add(go);
            if (c.contains("enabled"))
                comp->set_enabled(c["enabled"].get<bool>());
            // Fields wait for Finish because they may name objects that are not built yet. The
            // enabled flag needs nothing else and is set at once.
            if (c.contains("fields"))
                fields_.push_back(
                    {Ref<Component>(comp), type, &c["fields"], ObjectPath(go), &scope});
        }
    }

    // Sets one component's fields by their registered order, not by their place in the file. A
    // component that has gone since it was added is skipped.
    void SetFields(const PendingFields& p) {
        Component* c = p.component.get();
        if (!c)
            return;
        std::vector<std::pair<const Field*, std::string>> ordered;
        for (const auto& [name, value] : p.fields->items()) {
            auto it = p.type->fields.find(name);
            if (it == p.type->fields.end()) {
                Log::Warning("Scene file " + p.scope->file() + ": object '" + p.objectPath +
                             "': " + p.type->name + " has no field '" + name + "'");
                continue;
            }
            ordered.emplace_back(&it->second, name);
        }
        // The sort is stable, so fields of equal order stay in the JSON object's own key order: a,
        // b and c with orders 1, 0 and 0 are set as b, c, a.
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return a.first->order < b.first->order;
        });
        for (const auto& [field, name] : ordered) {
            std::string error;
            bool ok = false;
            // A setter can throw, for instance on a JSON value of the wrong type. That becomes a
            // warning like any other failure, and the remaining fields are still set.
            try {
                ok = field->set(*c, (*p.fields)[name], *p.scope, error);
            } catch (const std::exception& e) {
                error = e.what();
            }
            if (!ok) {
                Log::Warning("Scene file " + p.scope->file() + ": object '" + p.objectPath +
                             "': " + p.type->name + "." + name + ": " + error);
            }
        }
    }

    // The order matters: parents are linked first so that field paths are looked up in the final
    // tree, fields are set while the objects built here have yet to be activated, and activation
    // comes last.
    void Finish() {
        for (const PendingParent& p : parents_) {
            GameObject* go = p.object.get();
            if (!go)
                continue;
            GameObject* parent = p.scope->FindObject(p.path);
            // An object cannot go below itself or one of its descendants. SetParent would ignore
            // that silently, so it is caught here to give a warning.
            if (!parent || parent == go || parent->transform().IsChildOf(go->transform())) {
                Log::Warning("Scene file " + p.scope->file() + ": object '" + go->name() +
                             "': no parent at path '" + p.path + "'");
                continue;
            }
            // The local values are kept, so the file's transform is read as relative to the new
            // parent.
            go->transform().SetParent(&parent->transform(), false);
            // The object is a root no longer, which moves its activation to the first of the two
            // passes below and takes it out of the scope's root search.
            std::erase(roots_, go);
        }
        for (const PendingFields& p : fields_)
            SetFields(p);
        for (const Ref<GameObject>& k : keep_) {
            // An object that found a parent in the meantime is passed over; only roots are kept.
            if (GameObject* go = k.get(); go && !go->transform().parent())
                engine_.DontDestroyOnLoad(go);
        }
        // Children first, while their roots are still inactive, so that every step runs
        // from the roots' activation with the whole tree in place.
        auto isRoot = [&](GameObject* go) {
            return std::find(roots_.begin(), roots_.end(), go) != roots_.end();
        };
        for (auto& [ref, active] : wantActive_) {
            if (GameObject* go = ref.get(); go && !isRoot(go))
                go->SetActive(active);
        }
        // The references are asked again for each object, since steps run by an earlier activation
        // may have destroyed some of them.
        for (auto& [ref, active] : wantActive_) {
            if (GameObject* go = ref.get(); go && isRoot(go))
                go->SetActive(active);
        }
    }

    Engine& engine_;
    const SceneDocument& doc_;
    AssetCache& assets_;
    std::vector<std::unique_ptr<BuildScope>> scopes_;
    std::vector<GameObject*> roots_;
    std::vector<std::pair<Ref<GameObject>, bool>> wantActive_;
    std::vector<PendingFields> fields_;
    std::vector<PendingParent> parents_;
    std::vector<Ref<GameObject>> keep_;
};

}  // namespace

// The document must have passed ParseSceneText or ReadSceneFile as a scene. It is needed only
// during this call, because the builder and its pointers into it are gone on return.
void BuildScene(Engine& engine, const SceneDocument& doc, AssetCache& assets) {
    Builder(engine, doc, assets).BuildScene();
}

GameObject* BuildPrefab(Engine& engine, const SceneDocument& doc, AssetCache& assets,
                        GameObject* parent) {
    return Builder(engine, doc, assets).BuildPrefab(parent);
}

// Reads and checks the prefab file on every call and keeps no document afterwards; assets are
// still shared through the cache. On failure it returns null with the reason in error, before any
// object is made.
GameObject* InstantiatePrefab(Engine& engine, const std::string& assetPath, AssetCache& assets,
                              std::string& error, GameObject* parent) {
    if (!IsInsideAssets(assetPath)) {
        error = assetPath + ": not a file of the assets folder";
        return nullptr;
    }
    std::string readError;
    std::optional<std::string> text = ReadTextFile(DataPath() / assetPath, &readError);
    if (!text) {
        error = assetPath + ": cannot be read: " + readError;
        return nullptr;
    }
    SceneDocument doc;
    SceneFileError fileError;
    if (!ParseSceneText(*text, assetPath, doc, fileError, true)) {
        error = fileError.message();
        return nullptr;
    }
    return BuildPrefab(engine, doc, assets, parent);
}

// ---- build list

std::shared_ptr<SceneLibrary> RegisterBuildList(Engine& engine,
                                                const std::filesystem::path& buildFile,
                                                std::string& error) {
    // The whole list is read and checked before the first scene is added, so a faulty build file
    // leaves the scene manager as it was.
    std::string readError;
    std::optional<std::string> text = ReadTextFile(buildFile, &readError);
    if (!text) {
        error = buildFile.string() + ": cannot be read: " + readError;
        return nullptr;
    }
    json list;
    try {
        list = json::parse(*text);
    } catch (const json::parse_error& e) {
        error =
            buildFile.string() + ": " + LineColumn(*text, e.byte) + ": " + ParseReason(e.what());
        return nullptr;
    } catch (const json::exception& e) {
        error = buildFile.string() + ": " + ParseReason(e.what());
        return nullptr;
    }
    if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array()) {
        error = buildFile.string() + ": /scenes: expected an array of scenes";
        return nullptr;
    }
    struct Entry {
        std::string name;
        std::filesystem::path file;
    };
    std::vector<Entry> entries;
    const json& scenes = list["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        const json& s = scenes[i];
        std::string place = buildFile.string() + ": /scenes/" + std::to_string(i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            !s.contains("file") || !s["file"].is_string()) {
            error = place + ": a scene needs a string \"name\" and \"file\"";
            return nullptr;
        }
        // The index is optional, but when given it must equal the position: the third entry may
        // only say 2.
        if (s.contains("index") && (!s["index"].is_number_integer() ||
                                    s["index"].get<long long>() != static_cast<long long>(i))) {
            error = place + "/index: scenes must be listed in index order from 0";
            return nullptr;
        }
        std::string name = s["name"].get<std::string>();
        // Scenes are added to the manager by name, so a name may occur only once in the list.
        for (const Entry& e : entries) {
            if (e.name == name) {
                error = place + "/name: scene '" + name + "' is listed twice";
                return nullptr;
            }
        }
        // Scene files are named relative to the folder of the build file; joining with an absolute
        // path would yield that path itself.
        entries.push_back({name, buildFile.parent_path() / s["file"].get<std::string>()});
    }

    // All scenes of the list share this library, with one asset cache and one prepared document. A
    // build therefore has to follow the prepare of the same scene, before another scene is
    // prepared.
    auto library = std::make_shared<SceneLibrary>();
    for (const Entry& e : entries) {
        library->files_.push_back(e.file);
        std::filesystem::path file = e.file;
        // The scene manager's functions share the library, so it lives as long as they do.
        auto prepare = [lib = library, file](std::string& why) {
            SceneFileError fileError;
            // Only reading and checking happen here. A failure is kept in lastError_ as well as
            // handed back, and no objects have been created by then.
            if (!ReadSceneFile(file, lib->prepared_, fileError)) {
                lib->lastError_ = fileError.message();
                why = lib->lastError_;
                return false;
            }
            lib->lastError_.clear();
            return true;
        };
        auto build = [lib = library](Engine& eng) {
            BuildScene(eng, lib->prepared_, lib->assets_);
            // The JSON is of no use once the objects exist, so its memory is released.
            lib->prepared_ = SceneDocument{};
        };
        engine.scenes().AddScene(e.name, build, prepare);
    }
    return library;
}

}  // namespace platform
