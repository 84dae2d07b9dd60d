#pragma once
#include <concepts>
#include <utility>

#include "lib/utils/Event.h"

namespace KestovaLib::Utils {

// A value that tells its subscribers when it really changes: setting the value it already holds
// fires nothing. Subscribers get the new value, after it is stored.
template <std::equality_comparable T>
class ReactiveProperty {
public:
    explicit ReactiveProperty(T initialValue) : _value(std::move(initialValue)) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return _value; }
    void SetValue(const T& value) {
        if (_value == value) return;
        _value = value;
        OnChanged.Invoke(value);  // takes its own copy: a subscriber that sets again can't change it
    }

    Event<T> OnChanged;

private:
    T _value;
};

}  // namespace KestovaLib::Utils
