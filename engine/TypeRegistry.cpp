/*
 * Describes component types at run time and moves their fields between objects and JSON.
 * Registration fills one static Store; loaders find a type there by name and read each field
 * through its FieldCodec, which reports bad data by throwing through LoadContext. References and
 * calls to other objects are queued with DeferRef while loading and bound by the caller once the
 * objects exist. Types are chained by their base pointers, which AllFields and FindOperation
 * follow.
 */
#include "engine/TypeRegistry.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Renderer.h"

namespace Engine {

// The result points into `constants`, so it holds only while that list is unchanged; null means no
// such name.
const std::pair<std::string, int>* EnumDesc::FindName(std::string_view n) const {
    for (auto& c : constants)
        if (c.first == n) return &c;
    return nullptr;
}

const std::pair<std::string, int>* EnumDesc::FindValue(int v) const {
    // When two constants share a value the first one listed wins, and it is the name that gets
    // saved.
    for (auto& c : constants)
        if (c.second == v) return &c;
    return nullptr;
}

// Searches this type alone and not its bases. A caller that walks the bases itself then knows
// which type declares the field, and so whose toSelf to use.
const FieldDesc* TypeDesc::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationDesc* TypeDesc::FindOperation(std::string_view n) const {
    // Starts at the type itself, so its operation hides one of the same name in a base.
    for (const TypeDesc* t = this; t; t = t->base)
        for (auto& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

void TypeDesc::AllFields(std::vector<std::pair<const TypeDesc*, const FieldDesc*>>& out) const {
    // Base fields come first, so the list runs from the root type down to this one. Each field is
    // paired with the type that declares it, because a pointer to the object must go through that
    // type's toSelf.
    if (base) base->AllFields(out);
    for (auto& f : fields) out.emplace_back(this, &f);
}

// ---------------------------------------------------------------------------------------------

std::string LoadContext::Where() const {
    std::string w = file;
    if (!objectPath.empty()) w += ": " + objectPath;
    if (!fieldPath.empty()) {
        w += ": ";
        for (std::size_t i = 0; i < fieldPath.size(); ++i) {
            // An entry that starts with '[' is an index and joins without a dot: "points", "[2]",
            // "x" reads "points[2].x".
            const bool index = !fieldPath[i].empty() && fieldPath[i][0] == '[';
            if (i > 0 && !index) w += '.';
            w += fieldPath[i];
        }
    }
    return w;
}

void LoadContext::Fail(std::string_view what) const { throw DataError(Where() + ": " + std::string(what)); }

void LoadContext::DeferRef(std::string target, std::function<std::string(GameObject*)> bind) {
    // The place is written down now, because the context will have moved on by the time the
    // reference is bound. `bind` answers with an error text, empty on success.
    pending.push_back({Where(), std::move(target), std::move(bind)});
}

std::string DescribeTarget(const GameObject* o) { return o ? o->Path() : std::string(); }

bool LoadRefTarget(std::string& target, const Json& j, LoadContext& ctx) {
    // Null means no reference: the caller gets false and `target` is left as it was.
    if (j.is_null()) return false;
    if (!j.is_string()) ctx.Fail("expected the name or path of an object");
    target = j.get<std::string>();
    return true;
}

void SaveRefTarget(bool present, const GameObject* target, Json& out) {
    // An absent reference is saved as null, which LoadRefTarget reads back as none. One that is
    // present but has a null target is saved as an empty text instead.
    if (present)
        out = DescribeTarget(target);
    else
        out = nullptr;
}

std::size_t LoadArrayLength(const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    return j.size();
}
const Json& ArrayElement(const Json& j, std::size_t i) { return j[i]; }
void SaveEmptyArray(Json& out) { out = Json::array(); }
Json& AppendArrayElement(Json& array) {
    array.push_back(nullptr);
    // The reference holds only until the next element is added, which may move the array's
    // contents.
    return array.back();
}

void LoadEnumConstant(int& v, const EnumDesc* d, const Json& j, LoadContext& ctx) {
    if (!d) ctx.Fail("enumeration type was never registered");
    if (j.is_string()) {
        if (auto* c = d->FindName(j.get<std::string>())) {
            v = c->second;
            return;
        }
        ctx.Fail("'" + j.get<std::string>() + "' is no constant of " + d->name);
    }
    // A number is accepted too, but only when it is the value of a listed constant.
    if (j.is_number_integer()) {
        if (auto* c = d->FindValue(j.get<int>())) {
            v = c->second;
            return;
        }
        ctx.Fail(std::to_string(j.get<long long>()) + " is no constant of " + d->name);
    }
    ctx.Fail("expected a constant name of " + d->name);
}

void SaveEnumConstant(int v, const EnumDesc* d, Json& out) {
    if (d)
        if (auto* c = d->FindValue(v)) {
            out = c->first;
            return;
        }
    // Reached when the enumeration is not registered or has no constant for the value; the plain
    // number is kept in the output.
    out = v;
}

// ---------------------------------------------------------------------------------------------

void LoadNumber(double& out, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    out = j.get<double>();
    if (!std::isfinite(out)) ctx.Fail("number out of range");
}

void FieldCodec<int>::Load(int& v, const Json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected a whole number");
    // Read into a wider type first, so that 3000000000 is compared with the limit as it stands and
    // refused, not cut to 32 bits. A number written as 2.0 is a float to the JSON library and was
    // already refused above.
    const auto n = j.get<long long>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        ctx.Fail("number out of the 32-bit range");
    v = static_cast<int>(n);
}

void FieldCodec<float>::Load(float& v, const Json& j, LoadContext& ctx) {
    double d;
    LoadNumber(d, j, ctx);
    // A double can hold values that no float can, and converting those is undefined. 1e39 is
    // finite but above the float limit of about 3.4e38, so it is refused.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        ctx.Fail("number out of range");
    v = static_cast<float>(d);
}

void FieldCodec<int>::Save(const int& v, Json& out) { out = v; }
void FieldCodec<float>::Save(const float& v, Json& out) { out = v; }
void FieldCodec<bool>::Save(const bool& v, Json& out) { out = v; }
void FieldCodec<std::string>::Save(const std::string& v, Json& out) { out = v; }
void FieldCodec<Vector2>::Save(const Vector2& v, Json& out) { out = Json::array({v.x, v.y}); }
void FieldCodec<Vector3>::Save(const Vector3& v, Json& out) { out = Json::array({v.x, v.y, v.z}); }
void FieldCodec<Vector4>::Save(const Vector4& v, Json& out) { out = Json::array({v.x, v.y, v.z, v.w}); }

void FieldCodec<bool>::Load(bool& v, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    v = j.get<bool>();
}

void FieldCodec<std::string>::Load(std::string& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    v = j.get<std::string>();
}

namespace {
// `out` must have room for n floats. The length must match exactly: neither missing nor extra
// numbers are accepted.
void LoadFloats(float* out, std::size_t n, const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n) ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
    for (std::size_t i = 0; i < n; ++i) FieldCodec<float>::Load(out[i], j[i], ctx);
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<Vector2>::Load(Vector2& v, const Json& j, LoadContext& ctx) {
    // Read into a local array first, so that `v` keeps its old value when one of the numbers is
    // bad. The other vectors do the same.
    float f[2];
    LoadFloats(f, 2, j, ctx);
    v = {f[0], f[1]};
}
void FieldCodec<Vector3>::Load(Vector3& v, const Json& j, LoadContext& ctx) {
    float f[3];
    LoadFloats(f, 3, j, ctx);
    v = {f[0], f[1], f[2]};
}
void FieldCodec<Vector4>::Load(Vector4& v, const Json& j, LoadContext& ctx) {
    float f[4];
    LoadFloats(f, 4, j, ctx);
    v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Color>::Load(Color& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Two digits for each channel: a text of 7 characters runs i from 0 to 2 and leaves
            // alpha at 1, one of 9 reads alpha as well. "#FF8000" gives 1, 128 / 255 (about
            // 0.502), 0 and alpha 1.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                ok = ok && hi >= 0 && lo >= 0;
                if (ok) c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        ctx.Fail("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        // Numbers in a list are taken as they are, so a channel may lie outside 0 to 1. Save
        // clamps it, so such a colour does not come back the same.
        for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<float>::Load(c[i], j[i], ctx);
        v = {c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.Fail("expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

void FieldCodec<Color>::Save(const Color& v, Json& out) {
    // Clamped so that each channel fits two hex digits, and rounded to the nearest step: 0.5 * 255
    // = 127.5 becomes 128, written as 80.
    auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(v.r), byte(v.g), byte(v.b), byte(v.a));
    out = std::string(buf);
}

// A call: {"target": "Store", "op": "BuyCar", "arg": 2} and optionally "type": "CarStore".
void FieldCodec<PersistentCall>::Load(PersistentCall& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("op") ||
        !j["op"].is_string())
        ctx.Fail("a call needs \"target\" and \"op\" strings");
    for (auto& [k, val] : j.items())
        if (k != "target" && k != "op" && k != "arg" && k != "type") ctx.Fail("unknown call key '" + k + "'");
    const std::string op = j["op"].get<std::string>();
    std::string typeName;
    if (j.contains("type")) {
        if (!j["type"].is_string()) ctx.Fail("a call's \"type\" must be a string");
        typeName = j["type"].get<std::string>();
        // Checked at once, so a misspelt type is reported as such and not as a missing operation
        // when the call is bound.
        if (!TypeRegistry::Find(typeName)) ctx.Fail("unknown component type '" + typeName + "'");
    }
    const bool hasArg = j.contains("arg");
    if (hasArg) FieldCodec<int>::Load(v.argument, j["arg"], ctx);
    v.targetPath = j["target"].get<std::string>();
    // The call itself is captured by reference, so it must stay at the same address until the
    // references are bound; a list of calls must have its full size before its elements are
    // loaded. The other values are copied, as they are gone by then.
    ctx.DeferRef(v.targetPath, [&v, op, typeName, hasArg](GameObject* o) -> std::string {
        for (auto& c : o->Components()) {
            const TypeDesc* t = c->Type();
            // A component without a registered type is passed over. A given "type" must be the
            // component's own type name; the name of a base does not match.
            if (!t || (!typeName.empty() && t->name != typeName)) continue;
            if (const OperationDesc* d = t->FindOperation(op)) {
                // The first component that has the operation decides. If the argument does not
                // fit, this is an error and later components are not tried.
                if (d->takesInt && !hasArg) return "operation '" + op + "' takes a number: give \"arg\"";
                if (!d->takesInt && hasArg) return "operation '" + op + "' takes no \"arg\"";
                v.target = c.get();
                v.operation = d;
                return {};
            }
        }
        return "no component on '" + o->Path() + "' has an operation '" + op + "'";
    });
}

void FieldCodec<PersistentCall>::Save(const PersistentCall& v, Json& out) {
    Json j = {{"target", v.targetPath}, {"op", v.operation ? v.operation->name : std::string()}};
    // Written only when the operation takes a number, since loading refuses an "arg" for one that
    // does not.
    if (v.operation && v.operation->takesInt) j["arg"] = v.argument;
    out = std::move(j);
}

void PersistentCall::Invoke() const {
    // Does nothing while the target or the operation is null, so a call that was never bound can
    // be invoked.
    if (Component* c = target.Get(); c && operation) operation->call(*c, argument);
}

void LoadRecordFields(void* self, const std::vector<FieldDesc>& fields, const Json& j, LoadContext& ctx,
                      std::string_view what) {
    // Fields the data leaves out keep the values the record already has, while a key that matches
    // no field is an error.
    if (!j.is_object()) ctx.Fail("expected a " + std::string(what) + " object");
    for (auto& [k, v] : j.items()) {
        const FieldDesc* f = nullptr;
        for (auto& d : fields)
            if (d.name == k) f = &d;
        LoadContext::FieldScope scope(ctx, k);
        if (!f) ctx.Fail("unknown field");
        f->load(self, v, ctx);
    }
}

void SaveRecordFields(const void* self, const std::vector<FieldDesc>& fields, Json& out) {
    // Set first, so that a record without fields is saved as an empty object and not as null.
    out = Json::object();
    for (auto& f : fields) f.save(self, out[f.name]);
}

// ---------------------------------------------------------------------------------------------

TypeRegistry::Store& TypeRegistry::Data() {
    // Created on first use, so types can be registered during static initialisation in any order
    // of source files.
    static Store s;
    return s;
}

TypeDesc* TypeRegistry::Add(std::string name, std::type_index type, bool& existed) {
    Store& s = Data();
    // Registering the same C++ type again gives back its first description, and the new name is
    // ignored. `existed` tells the caller which case it was. Two different types under one name
    // are an error, because data finds types by name.
    if (auto it = s.byType.find(type); it != s.byType.end()) {
        existed = true;
        return const_cast<TypeDesc*>(it->second);
    }
    for (auto& t : s.types)
        if (t->name == name) throw std::logic_error("two component types registered as " + name);
    auto d = std::make_unique<TypeDesc>();
    d->name = std::move(name);
    TypeDesc* raw = d.get();
    // The list owns each description through a pointer, so `raw`, the entry in byType and pointers
    // handed out earlier stay valid when the list grows.
    s.types.push_back(std::move(d));
    s.byType.emplace(type, raw);
    existed = false;
    return raw;
}

const TypeDesc* TypeRegistry::Find(std::string_view name) {
    for (auto& t : Data().types)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeDesc* TypeRegistry::FindFor(const std::type_info& type) {
    auto& m = Data().byType;
    // Matches the exact C++ type only; an unregistered class derived from a registered one gives
    // null.
    auto it = m.find(std::type_index(type));
    return it == m.end() ? nullptr : it->second;
}

const EnumDesc* TypeRegistry::FindEnum(std::string_view name) {
    for (auto& e : Data().enums)
        if (e->name == name) return e.get();
    return nullptr;
}

void TypeRegistry::AddStatic(StaticDesc desc) {
    for (auto& s : Data().statics)
        if (s.name == desc.name) return;
    Data().statics.push_back(std::move(desc));
}

void TypeRegistry::ResetStatics() {
    for (auto& s : Data().statics) s.reset();
}

void TypeRegistry::CopyFields(Component& dst, const Component& src, const TypeDesc& type) {
    std::vector<std::pair<const TypeDesc*, const FieldDesc*>> fields;
    type.AllFields(fields);
    // Copies registered fields only, those of the bases included, so anything else in `dst` stays
    // as it was. Both components must be of `type` or derived from it, as toSelf converts them
    // without a check here.
    for (auto& [owner, f] : fields) f->copy(owner->toSelf(&dst), owner->toSelf(const_cast<Component*>(&src)));
}

void RegisterEngineTypes() {
    // Runs the same parts, in the same order, as a start that calls RegisterEngineTypesPart step
    // by step.
    for (int part = 0; part < kEngineTypeParts; ++part) RegisterEngineTypesPart(part);
}

namespace {
// With `create` null the loader refuses a "Transform" entry in a components list, while the type's
// fields can still be looked up.
void RegisterTransform() {
    // Every object has its transform already: data never adds one.
    const_cast<TypeDesc&>(TypeRegistry::Register<Transform>("Transform")).create = nullptr;
}
void RegisterBoxCollider() { TypeRegistry::Register<BoxCollider>("BoxCollider"); }
void RegisterAudioSource() { TypeRegistry::Register<AudioSource>("AudioSource"); }
void RegisterRenderer() { TypeRegistry::Register<Renderer>("Renderer"); }
void RegisterEnums() {
    // These texts are what data files use. LoadEnumConstant compares them exactly, capitals
    // included, so changing one makes files with the old spelling fail to load.
    TypeRegistry::RegisterEnum<DeviceOrientation>(
        "DeviceOrientation", {{"Unknown", DeviceOrientation::Unknown},
                              {"Portrait", DeviceOrientation::Portrait},
                              {"PortraitUpsideDown", DeviceOrientation::PortraitUpsideDown},
                              {"LandscapeLeft", DeviceOrientation::LandscapeLeft},
                              {"LandscapeRight", DeviceOrientation::LandscapeRight},
                              {"FaceUp", DeviceOrientation::FaceUp},
                              {"FaceDown", DeviceOrientation::FaceDown}});
    TypeRegistry::RegisterEnum<ScreenOrientation>(
        "ScreenOrientation", {{"Portrait", ScreenOrientation::Portrait},
                              {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
                              {"LandscapeLeft", ScreenOrientation::LandscapeLeft},
                              {"LandscapeRight", ScreenOrientation::LandscapeRight},
                              {"AutoRotation", ScreenOrientation::AutoRotation}});
    TypeRegistry::RegisterEnum<TouchPhase>("TouchPhase", {{"Began", TouchPhase::Began},
                                                          {"Moved", TouchPhase::Moved},
                                                          {"Stationary", TouchPhase::Stationary},
                                                          {"Ended", TouchPhase::Ended},
                                                          {"Canceled", TouchPhase::Canceled}});
}
}  // namespace

void RegisterEngineTypesPart(int part) {
    // Through a table, so each part stays a function of its own (the optimizer folds a function
    // called once into its caller): a browser compiles a function when it first runs, and a
    // start in steps then compiles each part in its own step, not all of them in the first.
    static void (*const kParts[kEngineTypeParts])() = {RegisterTransform, RegisterBoxCollider,
                                                       RegisterAudioSource, RegisterRenderer, RegisterEnums};
    // A number outside the table does nothing. The table's size is kEngineTypeParts, so raising
    // that constant without adding a function here would leave a null entry to be called.
    if (part >= 0 && part < kEngineTypeParts) kParts[part]();
}

}  // namespace Engine
