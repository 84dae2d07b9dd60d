#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace Engine {

// Bad data in a scene, template or table: the program stops with this message and status 2.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext;

enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Vector2,
    Vector3,
    Vector4,
    Color,
    Enum,
    Record,
    ObjectRef,
    ComponentRef,
    Call,
    Array
};

struct FieldDesc {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int;  // for arrays
    std::size_t minCount = 0;                // an array shorter than this is refused at load
    // Both take the value by reference, so that a header that describes a type never needs the
    // JSON library itself: only the codecs' own sources read and write it.
    std::function<void(void* self, const Json&, LoadContext&)> load;
    std::function<void(const void* self, Json& out)> save;
    std::function<void(void* dst, const void* src)> copy;
    // A property is read and written through the type's own accessors; one without a setter is
    // read-only: data cannot set it and copying leaves it alone.
    bool isProperty = false;
    bool writable = true;
    // For a field or property that refers to a component: the one it refers to now (or null).
    // Empty for every other kind.
    std::function<const Component*(const void* self)> referent;
};

struct OperationDesc {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int)> call;
};

struct StaticDesc {
    std::string name;  // "Class.Field"
    std::function<void(Json& out)> get;
    std::function<void()> reset;
};

struct EnumDesc {
    std::string name;
    std::vector<std::pair<std::string, int>> constants;  // in declaration order
    const std::pair<std::string, int>* FindName(std::string_view n) const;
    const std::pair<std::string, int>* FindValue(int v) const;
};

struct TypeDesc {
    std::string name;
    const TypeDesc* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // null for a type that can't stand alone
    std::function<bool(const Component&)> isInstance;
    void* (*toSelf)(Component*) = nullptr;  // the component as this type's object, for its fields
    std::vector<FieldDesc> fields;
    std::vector<OperationDesc> operations;

    const FieldDesc* FindField(std::string_view n) const;
    const OperationDesc* FindOperation(std::string_view n) const;
    // Every field of the type and its bases, base fields first, with the type that declares it.
    void AllFields(std::vector<std::pair<const TypeDesc*, const FieldDesc*>>& out) const;
};

// ---------------------------------------------------------------------------------------------
// The load context: where in which file we are, and the references still to resolve.

class LoadContext {
public:
    std::string file;
    std::string objectPath;
    std::vector<std::string> fieldPath;

    std::string Where() const;
    [[noreturn]] void Fail(std::string_view what) const;

    // Resolves `target` (an object name or a /path) once every object of the file exists;
    // `bind` returns an error text, or empty when it took the object.
    void DeferRef(std::string target, std::function<std::string(GameObject*)> bind);

    struct PendingRef {
        std::string where;
        std::string target;
        std::function<std::string(GameObject*)> bind;
    };
    std::vector<PendingRef> pending;

    struct FieldScope {
        LoadContext& ctx;
        FieldScope(LoadContext& c, std::string name) : ctx(c) { ctx.fieldPath.push_back(std::move(name)); }
        ~FieldScope() { ctx.fieldPath.pop_back(); }
    };
};

// ---------------------------------------------------------------------------------------------
// A control's call into a component operation, from scene data: (target, operation, optional int).

struct PersistentCall {
    Ref<Component> target;
    const OperationDesc* operation = nullptr;
    int argument = 0;
    std::string targetPath;  // as written in the data, for the inspector
    void Invoke() const;     // a destroyed target is skipped
};
using CallList = std::vector<PersistentCall>;

// ---------------------------------------------------------------------------------------------
// Field codecs: how each kind of value is read from data, written for the inspector and copied.
// Every codec reaches the JSON value through the helpers below, which live in TypeRegistry.cpp:
// the components' headers describe their fields without parsing the JSON library.

template <class T>
struct RecordInfo;

template <class T, class = void>
struct FieldCodec;

template <class T>
concept Codec = requires {
    FieldCodec<T>::kKind;
};

template <class T>
struct EnumTraits {
    static inline const EnumDesc* desc = nullptr;
};

void LoadNumber(double& out, const Json& j, LoadContext& ctx);

template <>
struct FieldCodec<int> {
    static constexpr FieldKind kKind = FieldKind::Int;
    static void Load(int& v, const Json& j, LoadContext& ctx);
    static void Save(const int& v, Json& out);
};
template <>
struct FieldCodec<float> {
    static constexpr FieldKind kKind = FieldKind::Float;
    static void Load(float& v, const Json& j, LoadContext& ctx);
    static void Save(const float& v, Json& out);
};
template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kKind = FieldKind::Bool;
    static void Load(bool& v, const Json& j, LoadContext& ctx);
    static void Save(const bool& v, Json& out);
};
template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kKind = FieldKind::String;
    static void Load(std::string& v, const Json& j, LoadContext& ctx);
    static void Save(const std::string& v, Json& out);
};
template <>
struct FieldCodec<Vector2> {
    static constexpr FieldKind kKind = FieldKind::Vector2;
    static void Load(Vector2& v, const Json& j, LoadContext& ctx);
    static void Save(const Vector2& v, Json& out);
};
template <>
struct FieldCodec<Vector3> {
    static constexpr FieldKind kKind = FieldKind::Vector3;
    static void Load(Vector3& v, const Json& j, LoadContext& ctx);
    static void Save(const Vector3& v, Json& out);
};
template <>
struct FieldCodec<Vector4> {
    static constexpr FieldKind kKind = FieldKind::Vector4;
    static void Load(Vector4& v, const Json& j, LoadContext& ctx);
    static void Save(const Vector4& v, Json& out);
};
// Colours as "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kKind = FieldKind::Color;
    static void Load(Color& v, const Json& j, LoadContext& ctx);
    static void Save(const Color& v, Json& out);
};
template <>
struct FieldCodec<PersistentCall> {
    static constexpr FieldKind kKind = FieldKind::Call;
    static void Load(PersistentCall& v, const Json& j, LoadContext& ctx);
    static void Save(const PersistentCall& v, Json& out);
};

// An enumeration constant, by name or by number; written by name where the value has one.
void LoadEnumConstant(int& v, const EnumDesc* d, const Json& j, LoadContext& ctx);
void SaveEnumConstant(int v, const EnumDesc* d, Json& out);

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr FieldKind kKind = FieldKind::Enum;
    static void Load(E& v, const Json& j, LoadContext& ctx) {
        int n = static_cast<int>(v);
        LoadEnumConstant(n, EnumTraits<E>::desc, j, ctx);
        v = static_cast<E>(n);
    }
    static void Save(const E& v, Json& out) {
        SaveEnumConstant(static_cast<int>(v), EnumTraits<E>::desc, out);
    }
};

std::string DescribeTarget(const GameObject* o);
// The name or /path a reference is written as; false for null (the slot is cleared).
bool LoadRefTarget(std::string& target, const Json& j, LoadContext& ctx);
// Null for no target, otherwise the target's path.
void SaveRefTarget(bool present, const GameObject* target, Json& out);

// A plain pointer or a handle to an object or component, written as the target's name or /path.
template <class T>
struct RefCodecBase {
    static constexpr FieldKind kKind =
        std::is_same_v<T, GameObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
    template <class Slot>
    static void LoadSlot(Slot& slot, const Json& j, LoadContext& ctx) {
        std::string target;
        if (!LoadRefTarget(target, j, ctx)) {
            slot = nullptr;
            return;
        }
        ctx.DeferRef(std::move(target), [&slot](GameObject* o) -> std::string {
            if constexpr (std::is_same_v<T, GameObject>) {
                slot = o;
                return {};
            } else {
                T* c = o->GetComponent<T>();
                if (!c) return "object '" + o->Path() + "' has no component of the field's type";
                slot = c;
                return {};
            }
        });
    }
    static void SaveTarget(const T* t, Json& out) {
        if constexpr (std::is_same_v<T, GameObject>)
            SaveRefTarget(t != nullptr, t, out);
        else
            SaveRefTarget(t != nullptr, t ? t->gameObject() : nullptr, out);
    }
};

template <class T>
requires(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>) struct FieldCodec<T*>
    : RefCodecBase<T> {
    static void Load(T*& v, const Json& j, LoadContext& ctx) { RefCodecBase<T>::LoadSlot(v, j, ctx); }
    static void Save(T* const& v, Json& out) { RefCodecBase<T>::SaveTarget(v, out); }
};

template <class T>
requires(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>) struct FieldCodec<Ref<T>>
    : RefCodecBase<T> {
    static void Load(Ref<T>& v, const Json& j, LoadContext& ctx) { RefCodecBase<T>::LoadSlot(v, j, ctx); }
    static void Save(const Ref<T>& v, Json& out) { RefCodecBase<T>::SaveTarget(v.Get(), out); }
};

// An array's length (failing when the value is not an array), its elements, and how one is built.
std::size_t LoadArrayLength(const Json& j, LoadContext& ctx);
const Json& ArrayElement(const Json& j, std::size_t i);
void SaveEmptyArray(Json& out);
Json& AppendArrayElement(Json& array);

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr FieldKind kKind = FieldKind::Array;
    static constexpr FieldKind kElementKind = FieldCodec<T>::kKind;
    static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        const std::size_t n = LoadArrayLength(j, ctx);
        // Sized once, so references resolved later point at elements that no longer move.
        v.clear();
        v.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Built by appending: GCC 12's optimizer warns falsely (-Wrestrict) on "[" + string.
            LoadContext::FieldScope scope(ctx, std::string("[").append(std::to_string(i)).append("]"));
            FieldCodec<T>::Load(v[i], ArrayElement(j, i), ctx);
        }
    }
    static void Save(const std::vector<T>& v, Json& out) {
        SaveEmptyArray(out);
        for (const auto& e : v) FieldCodec<T>::Save(e, AppendArrayElement(out));
    }
};

// A plain record described with `static void Describe(Engine::RecordInfo<R>&)`.
template <class R>
concept DescribedRecord = requires(RecordInfo<R>& info) {
    R::Describe(info);
};

template <class R>
struct RecordInfo {
    std::vector<FieldDesc> fields;
    template <class F>
    RecordInfo& Field(std::string name, F R::*member, std::size_t minCount = 0);
    static const RecordInfo& Get() {
        static const RecordInfo info = [] {
            RecordInfo r;
            R::Describe(r);
            return r;
        }();
        return info;
    }
};

void LoadRecordFields(void* self, const std::vector<FieldDesc>& fields, const Json& j, LoadContext& ctx,
                      std::string_view what);
void SaveRecordFields(const void* self, const std::vector<FieldDesc>& fields, Json& out);

template <DescribedRecord R>
struct FieldCodec<R> {
    static constexpr FieldKind kKind = FieldKind::Record;
    static void Load(R& v, const Json& j, LoadContext& ctx) {
        LoadRecordFields(&v, RecordInfo<R>::Get().fields, j, ctx, "record");
    }
    static void Save(const R& v, Json& out) { SaveRecordFields(&v, RecordInfo<R>::Get().fields, out); }
};

// Whether a value of type F refers to a component, and which one.
template <class F>
struct ComponentReference : std::false_type {};
template <class T>
requires std::is_base_of_v<Component, T>
struct ComponentReference<T*> : std::true_type {
    static const Component* Target(const T* v) { return v; }
};
template <class T>
requires std::is_base_of_v<Component, T>
struct ComponentReference<Ref<T>> : std::true_type {
    static const Component* Target(const Ref<T>& v) { return v.Get(); }
};

template <class Owner, class F>
FieldDesc MakeField(std::string name, F Owner::*member, std::size_t minCount) {
    static_assert(Codec<F>, "this field type has no codec: use a supported kind");
    FieldDesc d;
    d.name = std::move(name);
    d.kind = FieldCodec<F>::kKind;
    if constexpr (FieldCodec<F>::kKind == FieldKind::Array) d.elementKind = FieldCodec<F>::kElementKind;
    d.minCount = minCount;
    d.load = [member, minCount](void* self, const Json& j, LoadContext& ctx) {
        F& slot = static_cast<Owner*>(self)->*member;
        FieldCodec<F>::Load(slot, j, ctx);
        (void)minCount;  // only arrays use it
        if constexpr (FieldCodec<F>::kKind == FieldKind::Array) {
            if (slot.size() < minCount)
                ctx.Fail("needs at least " + std::to_string(minCount) + " entries, has " +
                         std::to_string(slot.size()));
        }
    };
    d.save = [member](const void* self, Json& out) {
        FieldCodec<F>::Save(static_cast<const Owner*>(self)->*member, out);
    };
    d.copy = [member](void* dst, const void* src) {
        static_cast<Owner*>(dst)->*member = static_cast<const Owner*>(src)->*member;
    };
    if constexpr (ComponentReference<F>::value)
        d.referent = [member](const void* self) {
            return ComponentReference<F>::Target(static_cast<const Owner*>(self)->*member);
        };
    return d;
}

// Builds the description of a property from its getter and (optional) setter.
template <class Owner, class G, class S>
FieldDesc MakeProperty(std::string name, G get, S set) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const Owner&>>;
    static_assert(Codec<V>, "this property's type has no codec: use a supported kind");
    constexpr bool kWritable = !std::is_same_v<S, std::nullptr_t>;
    FieldDesc d;
    d.name = std::move(name);
    d.kind = FieldCodec<V>::kKind;
    if constexpr (FieldCodec<V>::kKind == FieldKind::Array) d.elementKind = FieldCodec<V>::kElementKind;
    d.isProperty = true;
    d.writable = kWritable;
    d.load = [get, set](void* self, const Json& j, LoadContext& ctx) {
        constexpr FieldKind k = FieldCodec<V>::kKind;
        if constexpr (!kWritable) {
            ctx.Fail("a read-only property cannot be set");
        } else if constexpr (k == FieldKind::ObjectRef || k == FieldKind::ComponentRef ||
                             k == FieldKind::Array || k == FieldKind::Record || k == FieldKind::Call) {
            ctx.Fail("a property of this kind cannot be set from data");  // references resolve late
        } else {
            Owner& o = *static_cast<Owner*>(self);
            V v = std::invoke(get, std::as_const(o));
            FieldCodec<V>::Load(v, j, ctx);
            std::invoke(set, o, std::move(v));
        }
    };
    d.save = [get](const void* self, Json& out) {
        FieldCodec<V>::Save(std::invoke(get, *static_cast<const Owner*>(self)), out);
    };
    d.copy = [get, set](void* dst, const void* src) {
        if constexpr (kWritable)
            std::invoke(set, *static_cast<Owner*>(dst), std::invoke(get, *static_cast<const Owner*>(src)));
    };
    if constexpr (ComponentReference<V>::value)
        d.referent = [get](const void* self) {
            return ComponentReference<V>::Target(std::invoke(get, *static_cast<const Owner*>(self)));
        };
    return d;
}

template <class R>
template <class F>
RecordInfo<R>& RecordInfo<R>::Field(std::string name, F R::*member, std::size_t minCount) {
    fields.push_back(MakeField<R, F>(std::move(name), member, minCount));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// The registry.

class TypeRegistry {
public:
    template <class T>
    static const TypeDesc& Register(std::string name);

    static const TypeDesc* Find(std::string_view name);
    static const TypeDesc* FindFor(const std::type_info& type);
    static const std::vector<std::unique_ptr<TypeDesc>>& Types() { return Data().types; }

    template <class E>
    static void RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> constants);
    static const EnumDesc* FindEnum(std::string_view name);

    static void AddStatic(StaticDesc desc);
    static const std::vector<StaticDesc>& Statics() { return Data().statics; }
    // Every registered static back to 0 / empty, as at program start.
    static void ResetStatics();

    // Copies every declared field of `src` onto `dst` (same type or a base of both).
    static void CopyFields(Component& dst, const Component& src, const TypeDesc& type);

private:
    struct Store {
        std::vector<std::unique_ptr<TypeDesc>> types;
        std::unordered_map<std::type_index, const TypeDesc*> byType;
        std::vector<std::unique_ptr<EnumDesc>> enums;
        std::vector<StaticDesc> statics;
    };
    static Store& Data();
    static TypeDesc* Add(std::string name, std::type_index type, bool& existed);
};

// The builder a component's Describe receives.
template <class T>
class TypeInfo {
public:
    explicit TypeInfo(TypeDesc& d) : _desc(d) {}

    template <class F, class Owner>
    TypeInfo& Field(std::string name, F Owner::*member, std::size_t minCount = 0) {
        static_assert(std::is_base_of_v<Owner, T>);
        _desc.fields.push_back(MakeField<T, F>(std::move(name), static_cast<F T::*>(member), minCount));
        return *this;
    }
    // A value read and written through accessors: `get` a const member function returning the
    // value, `set` a member function taking it.
    template <class G, class S>
    TypeInfo& Property(std::string name, G get, S set) {
        _desc.fields.push_back(MakeProperty<T>(std::move(name), get, set));
        return *this;
    }
    template <class G>
    TypeInfo& Property(std::string name, G get) {
        _desc.fields.push_back(MakeProperty<T>(std::move(name), get, nullptr));
        return *this;
    }
    // A key of the data that the component reads itself, such as a table kept in a side file that
    // fills several fields at once. `read(T&, const Json&, LoadContext&)` fails through the context
    // like any field; the key is not shown by the inspector and not copied.
    template <class F>
    TypeInfo& DataKey(std::string name, F read) {
        FieldDesc d;
        d.name = std::move(name);
        d.kind = FieldKind::String;
        d.isProperty = true;
        d.writable = false;  // nothing to copy: the fields it fills are copied in their own right
        d.load = [read](void* self, const Json& j, LoadContext& ctx) {
            read(*static_cast<T*>(self), j, ctx);
        };
        d.save = [](const void*, Json&) {};  // nothing of its own to show: the value stays null
        d.copy = [](void*, const void*) {};
        _desc.fields.push_back(std::move(d));
        return *this;
    }
    template <class Owner>
    TypeInfo& Operation(std::string name, void (Owner::*fn)()) {
        _desc.operations.push_back(
            {std::move(name), false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class Owner>
    TypeInfo& Operation(std::string name, void (Owner::*fn)(int)) {
        _desc.operations.push_back(
            {std::move(name), true, [fn](Component& c, int arg) { (static_cast<T&>(c).*fn)(arg); }});
        return *this;
    }
    template <class V>
    TypeInfo& Static(std::string name, V* variable) {
        static_assert(Codec<V>, "this static's type has no codec");
        TypeRegistry::AddStatic({_desc.name + "." + name,
                                 [variable](Json& out) { FieldCodec<V>::Save(*variable, out); },
                                 [variable] { *variable = V{}; }});
        return *this;
    }
    // Fields and operations of a registered base type apply to this one too.
    template <class B>
    TypeInfo& Base() {
        static_assert(std::is_base_of_v<B, T>);
        _desc.base = TypeRegistry::FindFor(typeid(B));
        if (!_desc.base) throw std::logic_error("register the base type before " + _desc.name);
        return *this;
    }

private:
    TypeDesc& _desc;
};

template <class T>
const TypeDesc& TypeRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    bool existed = false;
    TypeDesc* d = Add(std::move(name), typeid(T), existed);
    if (existed) return *d;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        d->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    d->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    d->toSelf = [](Component* c) -> void* { return static_cast<T*>(c); };
    TypeInfo<T> info(*d);
    if constexpr (requires { T::Describe(info); }) T::Describe(info);
    return *d;
}

template <class E>
void TypeRegistry::RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> constants) {
    if (EnumTraits<E>::desc) return;
    auto d = std::make_unique<EnumDesc>();
    d->name = std::move(name);
    for (auto& [n, v] : constants) d->constants.emplace_back(n, static_cast<int>(v));
    EnumTraits<E>::desc = d.get();
    Data().enums.push_back(std::move(d));
}

// The runtime's own component types.
void RegisterEngineTypes();
// The same in parts, in the same order, for a start that lets the page breathe between them: the
// first types a program registers are slow, each one's code running for the first time.
constexpr int kEngineTypeParts = 5;
void RegisterEngineTypesPart(int part);

}  // namespace Engine
