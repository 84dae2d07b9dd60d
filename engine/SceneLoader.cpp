/*
 * Turns JSON scene text into a tree of game objects inside a Scene. ParseText builds the document
 * while tracking its position for error messages; Steps then takes objects off a stack one at a
 * time, merges the part files they include, creates each object with its components and pushes its
 * children. References are only queued during this and are bound in Resolve once the stack is
 * empty, since a target may come later in the file. One LoadContext carries the current file,
 * object path and field path through the build, so a DataError can name the place; objects made
 * before an error stay in the scene.
 */
#include "engine/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/MonoBehaviour.h"

namespace Engine {
namespace {
// The map is created on first use, so a handler can be registered during another source file's
// static initialisation, whatever the order.
std::map<std::string, SceneLoader::ObjectKeyHandler, std::less<>>& KeyHandlers() {
    static std::map<std::string, SceneLoader::ObjectKeyHandler, std::less<>> h;
    return h;
}

void LoadTransform(Transform& t, const Json& j, LoadContext& ctx) {
    // Fail throws, so the code after a check may rely on what was checked. The same holds
    // throughout the loader.
    if (!j.is_object()) ctx.Fail("expected an object with position and scale");
    for (auto& [k, v] : j.items()) {
        // The scope lasts for one key, so an error inside the codec is reported under a name such
        // as "transform.scale".
        LoadContext::FieldScope scope(ctx, "transform." + k);
        if (k == "position")
            FieldCodec<Vector3>::Load(t.localPosition, v, ctx);
        else if (k == "scale")
            FieldCodec<Vector3>::Load(t.localScale, v, ctx);
        else
            ctx.Fail("unknown transform key");
    }
}
}  // namespace

// A second registration of a key replaces the first handler. BuildObject tests "name", "children",
// "components", "active" and "transform" before it looks here, so a handler under one of those is
// not reached.
void SceneLoader::RegisterObjectKey(std::string key, ObjectKeyHandler handler) {
    KeyHandlers()[std::move(key)] = std::move(handler);
}

namespace {
// Builds the document like the library's own reader and keeps track of where it is, so that a
// number beyond a double's range (which the reader refuses before any loader sees it) is
// reported like any bad field: the file, the object path and the field.
class TrackingSax {
public:
    // With true the document builder throws its own errors, such as a container that is too large;
    // ParseText turns those into a DataError.
    TrackingSax(Json& root, std::string_view file) : _dom(root, true), _file(file) {}

    // Value runs first and moves the index of an enclosing array past this element. A number
    // beyond range goes to parse_error instead of a value handler, so the index still points at it
    // there.
    bool null() { return Value(), _dom.null(); }
    bool boolean(bool v) { return Value(), _dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value(), _dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value(), _dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Value(), _dom.number_float(v, s);
    }
    bool string(Json::string_t& v) {
        // An object's name and a component's type say where a later field sits.
        if (!_stack.empty() && _stack.back().isObject) {
            // This helps only fields read after the name or type. When the bad number comes first,
            // Where falls back to the index in the list.
            if (_stack.back().key == "name" && _stack.back().name.empty()) _stack.back().name = v;
            if (_stack.back().key == "type" && _stack.back().type.empty()) _stack.back().type = v;
        }
        Value();
        return _dom.string(v);
    }
    bool binary(Json::binary_t& v) { return Value(), _dom.binary(v); }
    bool start_object(std::size_t n) { return Open(true), _dom.start_object(n); }
    bool key(Json::string_t& k) {
        if (!_stack.empty()) _stack.back().key = k;
        return _dom.key(k);
    }
    bool end_object() { return Close(), _dom.end_object(); }
    bool start_array(std::size_t n) { return Open(false), _dom.start_array(n); }
    bool end_array() { return Close(), _dom.end_array(); }
    // Both ways out throw, so a failed parse ends here and ParseText has no result flag to check.
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // 406 is the JSON library's id for a number that overflows a double.
        if (e.id == 406)
            throw DataError(Where() + ": the number " + token + " is beyond the range of a double");
        throw DataError(std::string(_file) + ": not valid JSON: " + e.what() + " (at byte " +
                        std::to_string(position) + ")");
    }

private:
    struct Level {
        bool isObject;
        std::string key;        // objects: the key being read
        std::size_t index = 0;  // arrays: the element being read
        std::string name, type;
        std::string parentKey;  // the key this container sits under
    };
    void Open(bool isObject) {
        Level l{isObject, {}, 0, {}, {}, {}};
        // A container inside an array has no key of its own and takes the array's: an object in
        // the "children" list gets parentKey "children", which is what Where tests to tell objects
        // from components.
        if (!_stack.empty())
            l.parentKey = _stack.back().isObject ? _stack.back().key : _stack.back().parentKey;
        _stack.push_back(std::move(l));
    }
    // The level is popped before Value, so that the array around the container counts it as
    // finished. Until then that array's index names the container itself: after the first object
    // of a list closes, the index is 1 while the second is read.
    void Close() {
        _stack.pop_back();
        Value();
    }
    void Value() {
        if (!_stack.empty() && !_stack.back().isObject) ++_stack.back().index;
    }
    // "file: /Canvas/Hud: Text.fontSize" as the loader would say it.
    std::string Where() const {
        // Example: root object, "objects" list, object named Canvas, "components" list, object of
        // type Text, key fontSize. The field grows to "objects", is cleared when Canvas gives
        // "/Canvas", becomes "components", is replaced by "Text", and the last step adds
        // ".fontSize". The result is "file: /Canvas: Text.fontSize".
        std::string objects, field;
        for (std::size_t i = 0; i < _stack.size(); ++i) {
            const Level& l = _stack[i];
            const bool inList = i > 0 && !_stack[i - 1].isObject;
            if (l.isObject && inList && (l.parentKey == "objects" || l.parentKey == "children")) {
                objects += "/" + (l.name.empty() ? "[" + std::to_string(_stack[i - 1].index) + "]" : l.name);
                field.clear();
                continue;
            }
            if (l.isObject && inList && l.parentKey == "components" && !l.type.empty()) {
                field = l.type;
                continue;
            }
            // A level under an object is named by the key that led to it, one under an array by
            // its index.
            if (i > 0 && _stack[i - 1].isObject) {
                if (!field.empty()) field += '.';
                field += _stack[i - 1].key;
            } else if (i > 0) {
                field += "[" + std::to_string(_stack[i - 1].index) + "]";
            }
        }
        // The loop names each level by what its parent was reading; the innermost level has
        // nothing below it, so its own key or index is added here.
        if (!_stack.empty()) {
            const Level& last = _stack.back();
            if (last.isObject) {
                if (!field.empty()) field += '.';
                field += last.key;
            } else {
                field += "[" + std::to_string(last.index) + "]";
            }
        }
        std::string w(_file);
        if (!objects.empty()) w += ": " + objects;
        if (!field.empty()) w += ": " + field;
        return Log::Escape(w, 400);
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    // Only a view: the caller's file name must outlive the parser.
    std::string_view _file;
    std::vector<Level> _stack;
};
}  // namespace

Json SceneLoader::ParseText(std::string_view text, std::string_view file) {
    // The reader would take a NUL for the end of the file and drop the rest unseen.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw DataError(std::string(file) + ": a NUL byte at byte " + std::to_string(nul));
    Json root;
    TrackingSax sax(root, file);
    try {
        // The argument before ignore_comments asks for a strict parse: anything but blanks and
        // comments after the document's end is an error too.
        Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true,
                        /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        throw DataError(std::string(file) + ": not valid JSON: " + e.what());
    }
    return root;
}

Json SceneLoader::ParseFile(const std::string& path) {
    // Binary mode keeps the size from tellg equal to the bytes that read delivers. With line ends
    // translated, as on Windows, the read would come up short and fail.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot be read");
    // In one read: copying the stream character by character held a phone's start for long.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg answers -1 on failure, which must not become a huge string size. An empty file gives
    // an empty text, and the parser then reports it.
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size < 0 || !in.read(text.data(), size)) throw DataError(path + ": cannot be read");
    return ParseText(text, path);
}

void SceneLoader::Build(const Json& doc, const std::string& file, Scene& scene) {
    // Without a timeUp, Step does not stop early: this one call builds every object and resolves
    // the references.
    Steps(doc, file, scene).Step(nullptr);
}

// An object still to build: its data (and the part file's text that holds it), its parent, and
// where it sits — the parent's path, the file it is written in, the parts included on the way.
struct SceneLoader::Steps::Pending {
    // Keeps the merged part alive for as long as `data` points into it. It is null when `data`
    // points into the document given to Steps, which the caller keeps alive.
    std::shared_ptr<const Json> part;
    const Json* data;
    GameObject* parent;
    std::string parentPath;
    std::string file;
    // Siblings share one list, so it is never changed in place.
    std::shared_ptr<const std::vector<std::string>> parts;
};

SceneLoader::Steps::Steps(const Json& doc, std::string file, Scene& scene) : _scene(scene) {
    _ctx.file = std::move(file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        _ctx.Fail("expected an object with an \"objects\" array");
    for (auto& [k, v] : doc.items())
        if (k != "objects" && k != "name") _ctx.Fail("unknown top-level key '" + k + "'");
    // Resolve looks up names only from this root onwards, so references do not reach objects that
    // were in the scene before. The roots before it must therefore stay in place until the build
    // is done.
    _firstNew = scene.Roots().size();
    const Json& objects = doc["objects"];
    auto none = std::make_shared<const std::vector<std::string>>();
    // Pushed from last to first, so that the first object is on top. For three objects i runs 2,
    // 1, 0; an empty list pushes nothing and the first Step goes straight to Resolve.
    for (std::size_t i = objects.size(); i-- > 0;)
        _stack.push_back({nullptr, &objects[i], nullptr, _ctx.objectPath, _ctx.file, none});
}

// Defined here because Pending is complete only in this file, and destroying the vector needs the
// whole type.
SceneLoader::Steps::~Steps() = default;

// To be called until it returns true and not again after that: Resolve would bind the queued
// references a second time.
bool SceneLoader::Steps::Step(const std::function<bool()>* timeUp) {
    while (!_stack.empty()) {
        // Taken off the stack before it is built, because BuildNext pushes children onto the same
        // vector, which may move its elements.
        Pending next = std::move(_stack.back());
        _stack.pop_back();
        BuildNext(std::move(next));
        // The clock is asked only after an object is built, so a call gets at least one done
        // however little time is left. After the last object it is not asked, and the references
        // are resolved in the same call.
        if (timeUp && !_stack.empty() && (*timeUp)()) return false;
    }
    Resolve();
    return true;
}

// One object: a part put in its place first, then the object with its components; its
// children wait on the stack, first child on top, so objects are made in file order.
void SceneLoader::Steps::BuildNext(Pending p) {
    // The context is shared by all objects and still holds the place of the one built before,
    // possibly deep in another branch, so each entry sets it anew.
    _ctx.file = p.file;
    _ctx.objectPath = p.parentPath;
    _ctx.fieldPath.clear();
    // A loop, because the object of a part may itself be an include. Each turn merges one file,
    // until the result has no "include" left.
    while (p.data->is_object() && p.data->contains("include")) {
        std::string partFile;
        // MergeIncluded reads the old data, which may live in the old part. That part is released
        // only by the assignment, after the call has returned, and `data` must then be pointed at
        // the new one.
        p.part = MergeIncluded(*p.data, *p.parts, _ctx, partFile);
        p.data = p.part.get();
        auto parts = std::make_shared<std::vector<std::string>>(*p.parts);
        parts->push_back(partFile);
        p.parts = std::move(parts);
        // Includes written further down in the part are found relative to the part's own folder.
        // The copy is made before the string is moved into the context.
        p.file = partFile;
        _ctx.file = std::move(partFile);
        _ctx.fieldPath.clear();
    }
    GameObject* o = BuildObject(*p.data, _scene, p.parent, _ctx);
    if (!p.data->contains("children")) return;
    const Json& children = (*p.data)["children"];
    // BuildObject has checked that "children" is an array and has left the context's path at this
    // object, which is the parent path its children need.
    for (std::size_t i = children.size(); i-- > 0;)
        _stack.push_back({p.part, &children[i], o, _ctx.objectPath, p.file, p.parts});
}

void SceneLoader::Steps::Resolve() {
    LoadContext& ctx = _ctx;
    Scene& scene = _scene;
    const std::size_t firstNew = _firstNew;
    // Names and paths of this file's objects, for its references.
    std::unordered_map<std::string, std::vector<GameObject*>> byName;
    std::unordered_map<std::string, GameObject*> byPath;
    std::vector<GameObject*> stack;
    for (std::size_t i = firstNew; i < scene.Roots().size(); ++i) stack.push_back(scene.Roots()[i].get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        byName[g->Name()].push_back(g);
        // The walk takes the last pushed object first and emplace keeps the entry already there,
        // so when two objects share a path the one later in the file is found.
        byPath.emplace(g->Path(), g);
        for (auto& c : g->Children()) stack.push_back(c.get());
    }
    for (auto& p : ctx.pending) {
        GameObject* target = nullptr;
        // BuildObject refuses '/' in names, so a leading slash can only mean a path. An empty
        // target goes to the search by name and fails there, as loaded names are not empty.
        if (!p.target.empty() && p.target[0] == '/') {
            auto it = byPath.find(p.target);
            if (it == byPath.end()) throw DataError(p.where + ": no object at path '" + p.target + "'");
            target = it->second;
        } else {
            auto it = byName.find(p.target);
            if (it == byName.end()) throw DataError(p.where + ": no object named '" + p.target + "'");
            if (it->second.size() > 1)
                throw DataError(p.where + ": '" + p.target + "' names " + std::to_string(it->second.size()) +
                                " objects; use its /path");
            target = it->second.front();
        }
        // bind answers with an error text, or an empty one on success. `where` was noted when the
        // reference was read, so the message names the field that holds it.
        std::string err = p.bind(target);
        if (!err.empty()) throw DataError(p.where + ": " + err);
    }
}

namespace {
std::string ValueNames(const Json& values) {
    std::string names;
    for (auto& [k, v] : values.items()) names += (names.empty() ? "" : ", ") + k;
    return names.empty() ? "none" : names;
}

// A text from its owner, inside a longer text: a name, a key, a colour.
std::string TextOf(const Json& v, const std::string& where, const std::string& name) {
    if (v.is_string()) return v.get<std::string>();
    // The value's JSON form stands in the text: 3 becomes "3" and true becomes "true". A list, an
    // object or null is refused below.
    if (v.is_number() || v.is_boolean()) return v.dump();
    throw DataError(where + ": '${" + name +
                    "}' is not a text or a number, so it cannot stand inside a text");
}

// Puts the owner's values in place of "${name}" in every text of the part; a text that is just
// "${name}" takes the value as it is (a number, a list). An include further down gets the same
// values, below its own.
void Substitute(Json& j, const Json& values, const std::string& where) {
    if (j.is_object()) {
        // The top call passes the file name with a colon, so the first key follows a blank and
        // deeper ones a dot: "Hud.json: transform.position[0]".
        for (auto& [k, v] : j.items()) Substitute(v, values, where + (where.back() == ':' ? " " : ".") + k);
        if (j.contains("include")) {
            // Done after the loop, so the "with" texts written in the part are filled in first and
            // the owner's values are added as they are. A "with" that is neither an object nor
            // null is left alone, for MergeIncluded to refuse.
            Json& own = j["with"];
            if (own.is_null()) own = Json::object();
            if (own.is_object())
                for (auto& [k, v] : values.items())
                    if (!own.contains(k)) own[k] = v;
        }
        return;
    }
    if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            Substitute(j[i], values, where + "[" + std::to_string(i) + "]");
        return;
    }
    if (!j.is_string()) return;
    const std::string text = j.get<std::string>();
    if (text.find("${") == std::string::npos) return;
    auto valueOf = [&](const std::string& name) -> const Json& {
        // Checked first, because reading a missing key of a const JSON object is undefined.
        if (!values.contains(name))
            throw DataError(where + ": '${" + name + "}' is not one of the values its owner gives (" +
                            ValueNames(values) + ")");
        return values[name];
    };
    // True only for one placeholder that fills the whole text. "${a}${b}" begins and ends the same
    // way, but its first '}' is not the last character, so it is put together as text below. With
    // n given as 3, "${n}" becomes the number 3, not "3".
    if (text.size() > 3 && text.compare(0, 2, "${") == 0 && text.back() == '}' &&
        text.find('}') == text.size() - 1) {
        j = valueOf(text.substr(2, text.size() - 3));
        return;
    }
    std::string out;
    // "Car${n}Art" with n = 3: open is 3, close is 6, the name is the one character at 5, out
    // becomes "Car3" and `at` moves to 7, from where "Art" is added. Inserted values are not
    // searched for placeholders again.
    for (std::size_t at = 0;;) {
        const std::size_t open = text.find("${", at);
        if (open == std::string::npos) {
            out += text.substr(at);
            break;
        }
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos) throw DataError(where + ": '${' without its '}'");
        const std::string name = text.substr(open + 2, close - open - 2);
        out += text.substr(at, open - at) + TextOf(valueOf(name), where, name);
        at = close + 1;
    }
    j = out;
}
}  // namespace

// {"include": "parts/Hud.json", "with": {...}, ...}: see the header. The part's one object with
// its owner's values and keys in place; `parts` are the parts being built around it, outermost
// first, where a part that comes back round to itself would never end.
std::shared_ptr<Json> SceneLoader::MergeIncluded(const Json& j, const std::vector<std::string>& parts,
                                                 LoadContext& ctx, std::string& partFile) {
    LoadContext::FieldScope scope(ctx, "include");
    if (!j["include"].is_string()) ctx.Fail("expected the path of a part file");
    const std::string rel = j["include"].get<std::string>();
    const std::filesystem::path relPath(rel);
    bool safe = !rel.empty() && relPath.is_relative();
    // Compared piece by piece: a file name that merely contains two dots passes, while a ".."
    // piece is refused even where the path would come back below the folder.
    for (const auto& piece : relPath) safe = safe && piece != "..";
    if (!safe) ctx.Fail("'" + rel + "' must be a path below this file's folder");
    // Normalised, so that "parts/./Hud.json" and "parts/Hud.json" count as the same file in the
    // search below.
    const std::string file =
        (std::filesystem::path(ctx.file).parent_path() / relPath).lexically_normal().string();
    const Json values = j.contains("with") ? j["with"] : Json::object();
    if (!values.is_object()) {
        LoadContext::FieldScope with(ctx, "with");
        ctx.Fail("expected an object of the values the part takes");
    }
    // Only the parts around this one are searched, so one part may be used many times side by
    // side.
    if (std::find(parts.begin(), parts.end(), file) != parts.end()) {
        std::string chain;
        for (const std::string& f : parts) chain += f + " -> ";
        throw DataError(file + ": a part that includes itself (" + chain + file + ")");
    }
    auto merged = std::make_shared<Json>(ParseFile(file));
    if (!merged->is_object()) throw DataError(file + ": expected one object");
    // Must come before the owner's keys are copied in: a "${name}" in those is not the part's to
    // fill.
    Substitute(*merged, values, file + ":");
    // A key is replaced whole, not merged: an owner's "transform" with only a position drops the
    // part's scale, which then keeps its default.
    for (auto& [k, v] : j.items())
        if (k != "include" && k != "with") (*merged)[k] = v;
    partFile = file;
    return merged;
}

// The object and its components; its children are the caller's to build, with `ctx.objectPath`
// left at the object's own path for them.
GameObject* SceneLoader::BuildObject(const Json& j, Scene& scene, GameObject* parent, LoadContext& ctx) {
    const std::string parentPath = ctx.objectPath;
    if (!j.is_object()) ctx.Fail("expected an object");
    if (!j.contains("name") || !j["name"].is_string()) ctx.Fail("an object needs a \"name\" string");
    const std::string name = j["name"].get<std::string>();
    if (name.empty() || name.find('/') != std::string::npos)
        ctx.Fail("object name '" + name + "' must be non-empty and without '/'");
    // Errors up to here name the parent's path, since the object has no usable name yet.
    ctx.objectPath = parentPath + "/" + name;

    auto owned = std::unique_ptr<GameObject>(new GameObject(name, &scene));
    // The parent or the scene takes ownership below, before the rest of the data is read. The
    // plain pointer stays valid, as only the owning pointer moves, even when the list of children
    // grows.
    GameObject* o = owned.get();
    if (parent) {
        o->_parent = parent;
        parent->_children.push_back(std::move(owned));
    } else {
        scene._roots.push_back(std::move(owned));
    }

    for (auto& [k, v] : j.items()) {
        if (k == "name" || k == "children" || k == "components") continue;
        LoadContext::FieldScope scope(ctx, k);
        if (k == "active") {
            if (!v.is_boolean()) ctx.Fail("expected true or false");
            o->_activeSelf = v.get<bool>();
        } else if (k == "transform") {
            LoadTransform(o->GetTransform(), v, ctx);
        } else if (auto it = KeyHandlers().find(k); it != KeyHandlers().end()) {
            it->second(*o, v, ctx);
        } else {
            ctx.Fail("unknown object key");
        }
    }
    // Worked out after the loop, once "active" has been read. Parents are built before their
    // children, so the parent's flag is already settled.
    o->_activeInHierarchy = o->_activeSelf && (!parent || parent->_activeInHierarchy);

    if (j.contains("components")) {
        if (!j["components"].is_array()) ctx.Fail("\"components\" must be an array");
        for (const auto& c : j["components"]) BuildComponent(*o, c, ctx);
    }
    // The caller walks "children" without checking it again.
    if (j.contains("children") && !j["children"].is_array()) ctx.Fail("\"children\" must be an array");
    return o;
}

void SceneLoader::BuildComponent(GameObject& o, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        ctx.Fail("a component needs a \"type\" string");
    const std::string typeName = j["type"].get<std::string>();
    const TypeDesc* type = TypeRegistry::Find(typeName);
    if (!type) ctx.Fail("unknown component type '" + typeName + "'");
    // A registered type without a create function can be described but not added from data, as
    // with Transform.
    if (!type->create) ctx.Fail("component type '" + typeName + "' cannot be added on its own");
    std::unique_ptr<Component> c = type->create();
    Component* raw = c.get();
    // Queued references may hold addresses of fields inside the component, so it must stay where
    // it is from here on; only its ownership changes hands.
    o.Attach(std::move(c), type);
    for (auto& [k, v] : j.items()) {
        if (k == "type") continue;
        LoadContext::FieldScope scope(ctx, typeName + "." + k);
        // Handled before the field search, so a registered field called "enabled" would not be
        // reached from data.
        if (k == "enabled") {
            auto* b = dynamic_cast<Behaviour*>(raw);
            if (!b) ctx.Fail("this component cannot be disabled");
            if (!v.is_boolean()) ctx.Fail("expected true or false");
            b->_enabled = v.get<bool>();
            continue;
        }
        // The search goes from the component's own type up through its bases, and the nearest
        // match wins. `owner` ends as the type that declares the field, whose toSelf gives the
        // pointer the field's loader expects.
        const TypeDesc* owner = type;
        const FieldDesc* f = nullptr;
        while (owner && !(f = owner->FindField(k))) owner = owner->base;
        if (!f) ctx.Fail("unknown field");
        f->load(owner->toSelf(raw), v, ctx);
    }
    // A list the component needs that the data left out is as short as it gets.
    for (const TypeDesc* t = type; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.minCount > 0 && !j.contains(f.name)) {
                LoadContext::FieldScope scope(ctx, typeName + "." + f.name);
                ctx.Fail("needs at least " + std::to_string(f.minCount) + " entries, has none");
            }
}

}  // namespace Engine
