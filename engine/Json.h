#pragma once
// The JSON value of scenes, templates and tables, declared only: a header names it, and the sources
// that read or write JSON include <nlohmann/json.hpp> themselves. The full library is most of the
// parsing time of any file that includes it, so it stays out of the headers.
#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace Engine {

using Json = nlohmann::json;

// A JSON value kept inside a class whose header stays light: it copies like the value it holds.
// Null until set, and a null one holds no memory, so the records that carry one cost nothing
// until data fills them.
class JsonBox {
public:
    JsonBox() = default;
    JsonBox(const Json& value);  // NOLINT(google-explicit-constructor): stands in for the value
    JsonBox(Json&& value);       // NOLINT(google-explicit-constructor)
    JsonBox(const JsonBox& other);
    JsonBox(JsonBox&& other) noexcept;
    JsonBox& operator=(const JsonBox& other);
    JsonBox& operator=(JsonBox&& other) noexcept;
    ~JsonBox();
    static JsonBox Object();  // an empty object, for a value that is always one

    Json& operator*();
    const Json& operator*() const;
    Json* operator->() { return &**this; }
    const Json* operator->() const { return &**this; }

private:
    std::unique_ptr<Json> _value;  // null for a null value
};

}  // namespace Engine
