/*
 * Turns JSON scene and template files into live objects in two stages. FileParser reads a file
 * into ObjectDesc trees, copying in the templates it names through SceneLoader::Template, which
 * keeps each parsed template for reuse; CheckRoots then tests the stored fields against the
 * finished trees. Building walks the descriptions afterwards: MakeObjects creates objects and
 * components and queues them, and SetFields fills in the queued fields. LoadScope brackets that
 * work with the engine's BeginLoad and EndLoad. CheckAll runs only the reading stage over the
 * content folders and gathers the error messages.
 */
#include "host/scene/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "host/animation/AnimatorController.h"
#include "host/audio/AudioClip.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/ObjectPath.h"
#include "host/core/Registry.h"

namespace qv {

using nlohmann::json;

namespace {

// The name goes into the path unchanged, so Template and ParseSceneFile both pass it through
// IsSafeContentName before it gets here.
std::filesystem::path ContentFile(const std::string& folder, const std::string& name) {
    return Application::contentDirectory() / folder / (name + ".json");
}

json ReadJson(const std::filesystem::path& file) {
    std::error_code ec;
    // The overload with an error code returns false for a missing path instead of throwing, and a
    // directory is refused here before it is opened as a stream.
    if (!std::filesystem::is_regular_file(file, ec)) throw DataError(file.string() + ": is not a file that can be read");
    std::string text;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw DataError(file.string() + ": cannot be read");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        throw DataError(file.string() + ": cannot be read");
    }
    try {
        return ParseJson(text);
    } catch (const ValueError& e) {
        throw DataError(file.string() + ": not valid JSON: " + e.what());
    }
}

// Copies of templates inside templates can multiply quickly; a scene or template holds at most
// this many objects, far more than any real scene.
constexpr std::size_t kMaxObjectsPerFile = 100000;

std::size_t CountObjects(const ObjectDesc& d) {
    std::size_t n = 1;
    for (const ObjectDesc& child : d.children) n += CountObjects(child);
    return n;
}

// A leaf has height 1, so an object's depth plus its height is the number of levels in use down to
// its lowest descendant.
int TreeHeight(const ObjectDesc& d) {
    int below = 0;
    for (const ObjectDesc& child : d.children) below = std::max(below, TreeHeight(child));
    return below + 1;
}

// An empty component or field is left out of the message. With both given it reads: x.json: object
// 'Tower/Lid', component 'C', field 'f'.
std::string Where(const std::string& file, const std::string& objectPath, const std::string& component,
                  const std::string& field) {
    std::string out = file + ": object '" + objectPath + "'";
    if (!component.empty()) out += ", component '" + component + "'";
    if (!field.empty()) out += ", field '" + field + "'";
    return out;
}

// Object paths over descriptions (while checking) and over built objects (while building).
const ObjectDesc* FindDescChild(const std::vector<ObjectDesc>& siblings, const PathStep& step) {
    // The index counts only siblings of the same name, from zero. The decrement runs only after
    // the name matches, so for index 1 the first match lowers it to 0 and the second is returned.
    std::size_t left = step.index;
    for (const ObjectDesc& d : siblings)
        if (d.name == step.name && left-- == 0) return &d;
    return nullptr;
}

// From `at`, or from the scene's `roots` when `at` is null.
const ObjectDesc* FindDescPath(const ObjectDesc* at, const std::vector<ObjectDesc>* roots, std::string_view path) {
    const std::optional<std::vector<PathStep>> steps = ReadObjectPath(path);
    // An unreadable path finds nothing. An empty list of steps means the starting object itself,
    // which has no meaning when the search starts from a list of roots.
    if (!steps || (!at && (steps->empty() || !roots))) return nullptr;
    std::size_t i = 0;
    // The first step is used up on the roots, so the loop goes on from the second; it stops as
    // soon as a child is not found.
    if (!at) at = FindDescChild(*roots, (*steps)[i++]);
    for (; at && i < steps->size(); ++i) at = FindDescChild(at->children, (*steps)[i]);
    return at;
}

bool DescHas(const ObjectDesc& d, const ClassInfoBase* needs) {
    // Null asks for no particular class. Built-in classes pass unseen because ParseComponents
    // refuses them, so they can't appear in a description's component list.
    if (!needs || needs->builtin) return true;
    return std::any_of(d.components.begin(), d.components.end(),
                       [&](const ComponentDesc& c) { return c.cls->IsA(needs); });
}

// Checking: resolves paths against the descriptions, or kept objects for scene paths.
class CheckContext final : public DecodeContext {
public:
    CheckContext(const ObjectDesc* base, const std::vector<ObjectDesc>* sceneRoots) : base_(base), roots_(sceneRoots) {}
    bool checking() const override { return true; }
    // Nothing has been built while checking, so there is no object to hand out; paths are judged
    // by CheckObject.
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    void CheckObject(std::string_view path, const ClassInfoBase* needs) const override {
        if (const ObjectDesc* d = FindDescPath(base_, roots_, path)) {
            if (!DescHas(*d, needs)) throw ValueError("object '" + std::string(path) + "' has no component " + needs->name);
            return;
        }
        // Only paths without a base, those of a scene, may reach beyond the descriptions. An
        // object that is found but not kept is treated as missing.
        if (!base_) {
            if (GameObject* kept = Engine::current().FindByPath(path); kept && kept->isKept()) {
                if (needs && !needs->IsOn(*kept))
                    throw ValueError("object '" + std::string(path) + "' has no component " + needs->name);
                return;
            }
        }
        throw ValueError(NoObjectMessage(path));
    }

private:
    const ObjectDesc* base_;
    const std::vector<ObjectDesc>* roots_;
};

// Building: paths from the template instance's root, or the scene's roots.
class BuildContext final : public DecodeContext {
public:
    BuildContext(GameObject* base, const std::vector<GameObject*>* sceneRoots) : base_(base), roots_(sceneRoots) {}
    GameObject* FindObject(std::string_view path) const override {
        if (base_) return base_->FindChild(path);
        // As the check does: the scene's own objects first, then the kept ones.
        if (roots_) {
            const std::optional<std::vector<PathStep>> steps = ReadObjectPath(path);
            if (!steps || steps->empty()) return nullptr;
            // The first step picks among the roots and the rest are followed from there: for
            // "Tower/Lid", Tower is picked here and FindChild gets only the step for Lid.
            if (GameObject* root = PickStep(*roots_, steps->front()))
                return root->FindChild(std::span(*steps).subspan(1));
        }
        GameObject* o = Engine::current().FindByPath(path);
        // When a list of roots was given, an object outside it counts only if it is kept, the same
        // condition CheckObject applies.
        return o && (!roots_ || o->isKept()) ? o : nullptr;
    }

private:
    GameObject* base_;
    const std::vector<GameObject*>* roots_;
};

// Closes a load even when building fails half-way, so later loads still wake their objects.
struct LoadScope {
    Engine& engine;
    // Instantiate sets this as its last step. LoadScene leaves it null and closes a separate load
    // for each root afterwards.
    GameObject* root = nullptr;
    explicit LoadScope(Engine& e) : engine(e) { engine.BeginLoad(); }
    ~LoadScope() { engine.EndLoad(std::uncaught_exceptions() ? nullptr : root); }
};

// Building: objects and components first, then the fields (references need every object made).
struct PendingFields {
    Component* component;
    // Points into the ObjectDesc tree being built, so that tree must stay alive and unchanged
    // until SetFields has run.
    const ComponentDesc* desc;
};

GameObject* MakeObjects(Engine& engine, const ObjectDesc& d, GameObject* parent, std::vector<PendingFields>& pending) {
    GameObject* o = engine.CreateObject(d.name, parent);
    o->tag = d.tag;
    o->transform().SetLocalPosition(d.position);
    o->transform().SetLocalRotation(d.rotation);
    o->transform().SetLocalScale(d.scale);
    o->SetActive(d.active);
    // Components are created and queued before the children are visited, so fields are later set
    // parent first, in the order of the description.
    for (const ComponentDesc& c : d.components) {
        Component* comp = c.cls->create(*o);
        comp->SetEnabled(c.enabled);
        pending.push_back({comp, &c});
    }
    for (const ObjectDesc& child : d.children) MakeObjects(engine, child, o, pending);
    return o;
}

void SetFields(const std::vector<PendingFields>& pending, const std::vector<GameObject*>* sceneRoots) {
    for (const PendingFields& p : pending) {
        GameObject& owner = p.component->gameObject();
        for (const ComponentDesc::Field& f : p.desc->fields) {
            GameObject* base = nullptr;
            // The climb ends at the root of the template the field was written in, wherever the
            // instance hangs: a field on Hat in Tower/Body/Hat with baseUp 2 starts at Tower. A
            // value of -1 leaves the base null, and BuildContext then searches the scene's roots.
            if (f.baseUp >= 0) {
                base = &owner;
                for (int i = 0; i < f.baseUp && base->parent(); ++i) base = base->parent();
            }
            try {
                f.info->set(p.component, f.value, BuildContext(base, sceneRoots));
            } catch (const ValueError& e) {
                // The message names the file the field was written in, so a value that came from a
                // template points to the template's file, not to the scene using it.
                throw DataError(Where(f.source, owner.path(), p.desc->cls->name, f.info->name) + ": " + e.what());
            }
        }
    }
}

void CheckTree(const ObjectDesc& d, std::vector<const ObjectDesc*>& chain, const std::vector<ObjectDesc>* roots,
               const std::string& path) {
    // The chain holds the path from the root down to this object, so index 0 is the root and the
    // last entry is the object itself.
    chain.push_back(&d);
    const int depth = static_cast<int>(chain.size()) - 1;
    for (const ComponentDesc& c : d.components) {
        for (const ComponentDesc::Field& f : c.fields) {
            // This is the climb of SetFields done on descriptions: at depth 3, baseUp 1 picks
            // chain[2]. The lower bound of 0 stops at the root.
            const ObjectDesc* base = f.baseUp < 0 ? nullptr : chain[std::max(0, depth - f.baseUp)];
            try {
                f.info->check(f.value, CheckContext(base, roots));
            } catch (const ValueError& e) {
                throw DataError(Where(f.source, path, c.cls->name, f.info->name) + ": " + e.what());
            }
        }
    }
    std::map<std::string, int> seen;
    for (const ObjectDesc& child : d.children) {
        // The first child of a name gets no suffix and later ones get the number of earlier
        // namesakes, so a third "Lid" is shown as "Lid#2". That is the zero-based count
        // FindDescChild uses.
        const int k = seen[child.name]++;
        CheckTree(child, chain, roots, path + "/" + child.name + (k ? "#" + std::to_string(k) : ""));
    }
    chain.pop_back();
}

// Needs the complete list of roots, since a scene path may name a root that comes later. For a
// template the list is withheld; its fields all carry a baseUp of 0 or more and so always have a
// base.
void CheckRoots(const std::vector<ObjectDesc>& roots, bool isScene) {
    std::map<std::string, int> seen;
    for (const ObjectDesc& r : roots) {
        std::vector<const ObjectDesc*> chain;
        const int k = seen[r.name]++;
        CheckTree(r, chain, isScene ? &roots : nullptr, r.name + (k ? "#" + std::to_string(k) : ""));
    }
}

}  // namespace

// Reads one file's objects into descriptions, inlining the templates it uses.
class FileParser {
public:
    // SceneLoader befriends this class as a member of qv, so it has to stay outside the unnamed
    // namespace to reach parsing_.
    FileParser(SceneLoader& loader, std::string file, bool isScene)
        : loader_(loader), file_(std::move(file)), isScene_(isScene) {}

    // Limits are tested before a template is copied, and the object's own keys are applied last so
    // they win over the template's values. Depth is 0 for a root, so with a limit of 64 the
    // deepest object allowed is at depth 63.
    ObjectDesc ParseObject(const json& j, int depth, const std::string& path) {
        if (!j.is_object()) Fail(path, "", "", "an object must be a JSON object");
        if (depth >= kMaxNesting) Fail(path, "", "children", "objects nested deeper than " + std::to_string(kMaxNesting) + " levels");
        ObjectDesc d;
        // A name that is not a string counts as missing: an instance then takes its template's
        // root name, and a plain object is refused below.
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        // An unnamed instance is called after its template in messages about its "template" key.
        const std::string shown =
            name.empty() && j.contains("template") && j["template"].is_string() ? j["template"].get<std::string>() : name;
        const std::string here = path.empty() ? shown : path + "/" + shown;
        if (j.contains("template")) {
            if (!j["template"].is_string()) Fail(here, "", "template", "expected a template name");
            const std::string templ = j["template"].get<std::string>();
            // Looked up before loading, so a missing template is reported at the object that names
            // it.
            if (!ContentFileExists("templates", templ, ".json"))
                Fail(here, "", "template", "no template '" + templ + "' (data/templates/" + templ + ".json)");
            // While A reads B, the list is [A, B], so B naming A is caught here. The cache can't
            // catch it, because A is stored only once it has been read completely.
            if (std::find(loader_.parsing_.begin(), loader_.parsing_.end(), templ) != loader_.parsing_.end())
                Fail(here, "", "template", "template '" + templ + "' contains itself");
            // Bounds the recursion of reading templates within templates; one that is already
            // cached isn't read again and adds nothing to this list.
            if (loader_.parsing_.size() >= static_cast<std::size_t>(kMaxNesting))
                Fail(here, "", "template", "templates nested deeper than " + std::to_string(kMaxNesting) + " levels");
            const ObjectDesc& inner = loader_.Template(templ);
            // With a limit of 64, a template of height 2 fits at depth 62, while one of height 3
            // gives 65 and is refused.
            if (depth + TreeHeight(inner) > kMaxNesting)
                Fail(here, "", "template", "objects nested deeper than " + std::to_string(kMaxNesting) + " levels");
            // Counted before the copy, so one that goes over the limit is never made. A template
            // of 40000 objects fits twice in a file, and the third use brings the total to 120000
            // and fails.
            Count(CountObjects(inner), here);
            // A full copy, so the changes below don't touch the cached template. Copied fields
            // keep their own baseUp and source.
            d = inner;
            if (name.empty()) name = d.name;
        } else if (name.empty()) {
            Fail(path.empty() ? "?" : path + "/?", "", "name", "every object needs a name");
        } else {
            Count(1, here);
        }
        d.name = name;
        const std::string at = path.empty() ? name : path + "/" + name;
        ApplyKeys(j, d, depth, at, j.contains("template"));
        return d;
    }

private:
    // The keys of one object, onto its description. A template instance may also "edit" objects
    // inside its template by path: {"edit": {"Body/Hat": {"active": false, "children": [...]}}}.
    void ApplyKeys(const json& j, ObjectDesc& d, int depth, const std::string& at, bool isInstance) {
        // nlohmann::json visits keys in sorted order, not in the order of the file. "children"
        // therefore comes before "edit", and an edit can also reach objects the instance's own
        // children list has just added.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name" || key == "template") continue;
            if (key == "edit") {
                // Edit targets are passed with isInstance false, so edits can't be nested; a
                // deeper object is reached by a longer path.
                if (!isInstance) Fail(at, "", "edit", "only a template instance can edit objects inside it");
                ApplyEdits(v, d, depth, at);
            } else if (key == "tag") d.tag = Decode<std::string>(v, at, "tag");
            else if (key == "active") d.active = Decode<bool>(v, at, "active");
            else if (key == "position") d.position = Decode<Vec3>(v, at, "position");
            else if (key == "rotation") d.rotation = Decode<Quat>(v, at, "rotation");
            else if (key == "scale") d.scale = Decode<Vec3>(v, at, "scale");
            else if (key == "components") ParseComponents(v, d, depth, at);
            else if (key == "children") {
                if (!v.is_array()) Fail(at, "", "children", "expected a list of objects");
                // Children are added after those the template brought and never replace them, even
                // when names are equal.
                for (const json& child : v) d.children.push_back(ParseObject(child, depth + 1, at));
            } else {
                // Refusing unknown keys keeps a misspelt one from being dropped in silence.
                Fail(at, "", key, "unknown key");
            }
        }
    }

    void ApplyEdits(const json& edits, ObjectDesc& d, int depth, const std::string& at) {
        if (!edits.is_object()) Fail(at, "", "edit", "expected {\"path\": {changes}, ...}");
        for (auto it = edits.begin(); it != edits.end(); ++it) {
            const std::string& path = it.key();
            // Looked up again for each path because an earlier edit may have added children and
            // moved the elements of a vector. The cast only takes back the const added by the
            // search, as d itself can be changed.
            ObjectDesc* target = const_cast<ObjectDesc*>(FindDescPath(&d, nullptr, path));
            // The instance itself is refused as a target; its own keys stand directly on the
            // instance.
            if (!target || target == &d) Fail(at, "", "edit", "no object '" + path + "' inside this instance");
            if (!it.value().is_object()) Fail(at + "/" + path, "", "edit", "expected an object of changes");
            if (it.value().contains("name") || it.value().contains("template"))
                Fail(at + "/" + path, "", "edit", "an edit cannot rename or replace an object");
            // "./Lid/Knob" is two levels down, as "Lid/Knob" is.
            const int levels = static_cast<int>(ReadObjectPath(path)->size());
            // The depth is that of the target within the file being read: for an instance at depth
            // 2, "Body/Hat" gives 4. Both the nesting limit and the baseUp of fields written in
            // the edit rely on it.
            ApplyKeys(it.value(), *target, depth + levels, at + "/" + path, false);
        }
    }

    void Count(std::size_t objects, const std::string& path) {
        // The total runs over the whole file, across all roots of a scene; exactly
        // kMaxObjectsPerFile objects are still accepted.
        objects_ += objects;
        if (objects_ > kMaxObjectsPerFile)
            Fail(path, "", "", "more than " + std::to_string(kMaxObjectsPerFile) + " objects in one file, templates included");
    }

    [[noreturn]] void Fail(const std::string& path, const std::string& component, const std::string& field,
                           const std::string& why) const {
        throw DataError(Where(file_, path, component, field) + ": " + why);
    }

    template <class T>
    T Decode(const json& v, const std::string& path, const char* field) {
        try {
            return Codec<T>::decode(ValueFromJson(v), SceneContext{});
        } catch (const ValueError& e) {
            // Fail never returns, which is why no value is returned after the catch.
            Fail(path, "", field, e.what());
        }
    }

    void ParseComponents(const json& list, ObjectDesc& d, int depth, const std::string& path) {
        if (!list.is_array()) Fail(path, "", "components", "expected a list of components");
        for (const json& cj : list) {
            if (!cj.is_object() || !cj.contains("class") || !cj["class"].is_string())
                Fail(path, "", "components", "each component needs a \"class\"");
            const std::string className = cj["class"].get<std::string>();
            const ClassInfoBase* cls = Registry::Find(className);
            if (!cls || cls->builtin) Fail(path, className, "", "unknown component class");
            // MakeObjects calls create without testing it, so a class lacking one must be stopped
            // here.
            if (!cls->create) Fail(path, className, "", "this class cannot be added from data");
            // A template instance's own component of that class is changed; otherwise one is added.
            auto existing = std::find_if(d.components.begin(), d.components.end(),
                                         [&](const ComponentDesc& c) { return c.cls == cls; });
            // The same lookup serves plain objects, so two entries of one class in a list merge,
            // and a description never holds a class twice. The pointer stays valid because the
            // vector doesn't grow again while this entry is read.
            ComponentDesc* c = existing != d.components.end() ? &*existing : &d.components.emplace_back();
            c->cls = cls;
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                if (it.key() == "class") continue;
                if (it.key() == "enabled") {
                    if (!it.value().is_boolean()) Fail(path, className, "enabled", "expected true or false");
                    c->enabled = it.value().get<bool>();
                    continue;
                }
                const FieldInfo* f = cls->FindField(it.key());
                if (!f) Fail(path, className, it.key(), "no such field");
                // SetFields calls set without testing it, so this refusal is what guarantees it is
                // there.
                if (!f->set) Fail(path, className, it.key(), "this field cannot be set");
                Value value;
                try {
                    // Only the JSON form is converted here. Whether the value suits the field is
                    // tested by CheckTree, when the whole tree exists and paths can be followed.
                    value = ValueFromJson(it.value());
                } catch (const ValueError& e) {
                    Fail(path, className, it.key(), e.what());
                }
                // The depth within this file equals the distance up to its root, which is where a
                // template's paths start. It stays right when the template is copied deeper into
                // another tree, since the distance doesn't change.
                ComponentDesc::Field field{f, std::move(value), isScene_ ? -1 : depth, file_};
                auto same = std::find_if(c->fields.begin(), c->fields.end(),
                                         [&](const ComponentDesc::Field& x) { return x.info == f; });
                // Value, base and source are replaced together, so a value overridden by a scene
                // follows paths from the scene's roots and its errors name the scene's file.
                if (same != c->fields.end()) *same = std::move(field);
                else c->fields.push_back(std::move(field));
            }
        }
    }

    SceneLoader& loader_;
    std::string file_;
    bool isScene_;
    std::size_t objects_ = 0;
};

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}
SceneLoader::~SceneLoader() = default;

std::unique_ptr<ObjectDesc> SceneLoader::ParseTemplateFile(const std::string& name) {
    const auto file = ContentFile("templates", name);
    if (std::find(parsing_.begin(), parsing_.end(), name) != parsing_.end())
        throw DataError(file.string() + ": template '" + name + "' contains itself");
    parsing_.push_back(name);
    struct Pop {
        std::vector<std::string>& v;
        // Runs on exceptions too. Without it a template that failed once would stay listed, and
        // the next attempt to read it would be reported as containing itself.
        ~Pop() { v.pop_back(); }
    } pop{parsing_};
    const json j = ReadJson(file);
    auto desc = std::make_unique<ObjectDesc>(FileParser(*this, file.string(), false).ParseObject(j, 0, ""));
    std::vector<ObjectDesc> one;
    one.push_back(*desc);
    // The template is checked by itself, so its paths must resolve within it before any scene uses
    // it.
    CheckRoots(one, false);
    return desc;
}

const ObjectDesc& SceneLoader::Template(const std::string& name) {
    if (!IsSafeContentName(name)) throw DataError("'" + name + "' is not a template name");
    auto it = templates_.find(name);
    if (it != templates_.end()) return *it->second;
    auto desc = ParseTemplateFile(name);
    // Stored only after reading and checking succeed, so a failed template is read again on the
    // next request. The descriptions are held by pointer, so returned references survive later
    // insertions.
    return *templates_.emplace(name, std::move(desc)).first->second;
}

std::vector<ObjectDesc> SceneLoader::ParseSceneFile(const std::string& name) {
    if (!IsSafeContentName(name)) throw DataError("'" + name + "' is not a scene name");
    const auto file = ContentFile("scenes", name);
    if (!std::filesystem::is_regular_file(file)) throw DataError(file.string() + ": no such scene");
    const json j = ReadJson(file);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw DataError(file.string() + ": a scene is {\"objects\": [...]}");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects") throw DataError(file.string() + ": unknown key '" + it.key() + "'");
    // One parser serves all roots, so the object limit covers the whole scene.
    FileParser parser(*this, file.string(), true);
    std::vector<ObjectDesc> roots;
    for (const json& o : j["objects"]) roots.push_back(parser.ParseObject(o, 0, ""));
    CheckRoots(roots, true);
    return roots;
}

void SceneLoader::LoadScene(const std::string& name) {
    // Everything is read and checked before the engine is touched. The list must outlive the
    // queued fields, which point into it.
    const std::vector<ObjectDesc> roots = ParseSceneFile(name);
    // Every root is made before any field is set: a reference may name a later root. All
    // objects exist and are filled in before any Awake runs.
    std::vector<GameObject*> built;
    {
        LoadScope scope(engine_);
        std::vector<PendingFields> pending;
        for (const ObjectDesc& r : roots) built.push_back(MakeObjects(engine_, r, nullptr, pending));
        SetFields(pending, &built);
    }
    // Each root gets a load of its own, in file order, after the fields of the whole scene are
    // set.
    for (GameObject* o : built) {
        engine_.BeginLoad();
        engine_.EndLoad(o);
    }
}

GameObject* SceneLoader::Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                                     GameObject* parent) {
    // Fetched before the scope opens, so a template that can't be read fails without starting a
    // load.
    const ObjectDesc& desc = Template(templateName);
    LoadScope scope(engine_);
    GameObject* root = Build(desc, parent);
    // Set after building, so these replace the position and rotation the template gives its root;
    // its scale is kept.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    // Reached only when all fields were set. The scope then passes the root to EndLoad before the
    // caller gets the pointer.
    scope.root = root;
    return root;
}

GameObject* SceneLoader::Build(const ObjectDesc& desc, GameObject* parent) {
    std::vector<PendingFields> pending;
    GameObject* root = MakeObjects(engine_, desc, parent, pending);
    SetFields(pending, nullptr);
    return root;
}

std::vector<std::string> SceneLoader::CheckAll() {
    std::vector<std::string> problems;
    // Templates go first, so scenes mostly use cached ones. A broken template isn't cached and is
    // reported again for each scene that uses it.
    for (const char* folder : {"templates", "scenes"}) {
        const auto dir = Application::contentDirectory() / folder;
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory iteration has no set order; sorting makes the list of problems repeatable.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            try {
                if (std::string(folder) == "scenes") ParseSceneFile(file.stem().string());
                else Template(file.stem().string());
            } catch (const DataError& e) {
                // The first error ends the reading of a file, so each file adds at most one
                // problem and the remaining files are still checked.
                problems.push_back(e.what());
            }
        }
    }
    for (std::string& p : AnimatorController::CheckAll()) problems.push_back(std::move(p));
    for (std::string& p : AudioClip::CheckAll()) problems.push_back(std::move(p));
    return problems;
}

GameObject* Instantiate(const TemplateRef& templ, const Vec3& position, const Quat& rotation, GameObject* parent) {
    if (templ.empty()) throw DataError("Instantiate: no template given");
    return Engine::current().loader().Instantiate(templ.name, position, rotation, parent);
}

}  // namespace qv
