#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Math.h"

namespace Engine {

// Shader property values that one renderer draws with in place of its material's own.
class MaterialPropertyBlock {
public:
    using Value = std::variant<float, int, Vector4, Color>;

    void SetFloat(std::string_view name, float v) { Set(name, v); }
    void SetInt(std::string_view name, int v) { Set(name, v); }
    void SetVector(std::string_view name, Vector4 v) { Set(name, v); }
    void SetColor(std::string_view name, Color v) { Set(name, v); }
    // The value set under `name`, or the type's zero when there is none of that kind.
    float GetFloat(std::string_view name) const { return Get<float>(name); }
    int GetInt(std::string_view name) const { return Get<int>(name); }
    Vector4 GetVector(std::string_view name) const { return Get<Vector4>(name); }
    Color GetColor(std::string_view name) const { return Get<Color>(name, Color(0, 0, 0, 0)); }
    bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }

    bool IsEmpty() const { return _entries.empty(); }
    std::size_t Count() const { return _entries.size(); }
    // Forgets every value; the storage stays for the next fill.
    void Clear() { _entries.clear(); }

private:
    struct Entry {
        std::string name;
        Value value;
    };
    const Entry* Find(std::string_view name) const {
        for (auto& e : _entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    void Set(std::string_view name, Value v) {
        for (auto& e : _entries)
            if (e.name == name) {
                e.value = v;
                return;
            }
        _entries.push_back({std::string(name), v});
    }
    template <class T>
    T Get(std::string_view name, T fallback = T{}) const {
        const Entry* e = Find(name);
        if (!e) return fallback;
        const T* v = std::get_if<T>(&e->value);
        return v ? *v : fallback;
    }

    std::vector<Entry> _entries;
};

}  // namespace Engine
