#include "engine/Json.h"

#include <nlohmann/json.hpp>

namespace Engine {

JsonBox::JsonBox(const Json& value) : _value(std::make_unique<Json>(value)) {}
JsonBox::JsonBox(Json&& value) : _value(std::make_unique<Json>(std::move(value))) {}
JsonBox::JsonBox(const JsonBox& other)
    : _value(other._value ? std::make_unique<Json>(*other._value) : nullptr) {}
JsonBox& JsonBox::operator=(const JsonBox& other) {
    if (this != &other) _value = other._value ? std::make_unique<Json>(*other._value) : nullptr;
    return *this;
}
JsonBox::JsonBox(JsonBox&& other) noexcept = default;
JsonBox& JsonBox::operator=(JsonBox&& other) noexcept = default;
JsonBox::~JsonBox() = default;
JsonBox JsonBox::Object() { return JsonBox(Json::object()); }

Json& JsonBox::operator*() {
    if (!_value) _value = std::make_unique<Json>();
    return *_value;
}

const Json& JsonBox::operator*() const {
    static const Json kNull;
    return _value ? *_value : kNull;
}

}  // namespace Engine
