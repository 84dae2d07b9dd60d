#pragma once
#include <fmt/format.h>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/TypeRegistry.h"
#include "lib/utils/Pair.h"

namespace Game::Scripts::Extensions {

using KestovaLib::Utils::Pair;

// A value's own text form, as the collection helpers show it: text as it is, numbers in plain
// decimal (floats in their shortest exact form), booleans as True and False, enumeration constants
// by name, a scene object by name and a component as "name (Type)"; an empty pointer is empty text.
template <class T>
std::string ToText(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>)
            if (!v) return {};
        return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, v);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return fmt::format("{}", v);
    } else if constexpr (std::is_enum_v<T>) {
        if (const Engine::EnumDesc* d = Engine::EnumTraits<T>::desc)
            if (auto* c = d->FindValue(static_cast<int>(v))) return c->first;
        return fmt::format("{}", static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_same_v<T, Engine::GameObject>) {
        return v.Name();
    } else if constexpr (std::is_base_of_v<Engine::Component, T>) {
        return v.Owner().Name() + " (" + std::string(v.TypeName()) + ")";
    } else if constexpr (std::is_pointer_v<T>) {
        return v ? ToText(*v) : std::string();
    } else if constexpr (requires { v.ToString(); }) {
        return std::string(v.ToString());
    } else {
        return fmt::format("{}", v);
    }
}

// ---- random picks: the runtime's one random source, upper bound excluded

// An index in [0, count); 0 for an empty collection.
template <class C>
int GetRandomIndex(const C& array) {
    return Engine::Random::Range(0, static_cast<int>(std::size(array)));
}

template <std::ranges::random_access_range A>
std::ranges::range_value_t<A> GetRandom(const A& array) {
    if (std::ranges::empty(array))
        throw std::out_of_range("GetRandom: the array is empty, there is nothing to pick");
    return std::ranges::begin(array)[GetRandomIndex(array)];
}

// Any collection, in its own order (a set, a list...).
template <std::ranges::forward_range C>
std::ranges::range_value_t<C> GetRandomElement(const C& collection) {
    // Counted by hand: the browser build's standard library has no std::ranges::distance.
    std::ptrdiff_t count = 0;
    for (auto it = std::ranges::begin(collection); it != std::ranges::end(collection); ++it) ++count;
    if (count == 0)
        throw std::out_of_range("GetRandomElement: the collection is empty, there is nothing to pick");
    return *std::ranges::next(std::ranges::begin(collection),
                              Engine::Random::Range(0, static_cast<int>(count)));
}

// ---- chainable add and remove

template <class T>
std::vector<T>& AddR(std::vector<T>& list, T element) {
    list.push_back(std::move(element));
    return list;
}

// Removes the first equal element, if there is one.
template <class T>
std::vector<T>& RemoveR(std::vector<T>& list, const T& element) {
    if (auto it = std::find(list.begin(), list.end(), element); it != list.end()) list.erase(it);
    return list;
}

// ---- a list of pairs as a small dictionary: the first pair with the key wins

namespace Detail {
template <class P>
struct PairParts;
template <class K, class V>
struct PairParts<Pair<K, V>> {
    using Key = K;
    using Value = V;
};
template <class R>
using PairsOf = PairParts<std::remove_cvref_t<std::ranges::range_value_t<R>>>;
}  // namespace Detail

template <std::ranges::input_range R>
requires std::equality_comparable<typename Detail::PairsOf<R>::Key>
bool TryGetValue(const R& list, const typename Detail::PairsOf<R>::Key& key,
                 typename Detail::PairsOf<R>::Value& result) {
    for (const auto& p : list)
        if (p.Key == key) {
            result = p.Value;
            return true;
        }
    result = typename Detail::PairsOf<R>::Value{};
    return false;
}

// The first match's value, or the value type's default when nothing matches.
template <std::ranges::input_range R>
requires std::equality_comparable<typename Detail::PairsOf<R>::Key>
typename Detail::PairsOf<R>::Value GetValue(const R& list, const typename Detail::PairsOf<R>::Key& key) {
    for (const auto& p : list)
        if (p.Key == key) return p.Value;
    return {};
}

template <std::ranges::input_range R>
requires std::equality_comparable<typename Detail::PairsOf<R>::Key>
bool HasValue(const R& list, const typename Detail::PairsOf<R>::Key& key) {
    for (const auto& p : list)
        if (p.Key == key) return true;
    return false;
}

// ---- joining: every element is followed by the separator, the last one too

template <std::ranges::input_range C, class F>
std::string ToStringJoin(const C& collection, std::string_view separator, F&& customToString) {
    std::string out;
    for (const auto& e : collection) {
        bool custom = true;
        if constexpr (requires { static_cast<bool>(customToString); })
            custom = static_cast<bool>(customToString);
        if (custom)
            out += customToString(e);
        else
            out += ToText(e);
        out += separator;
    }
    return out;
}

template <std::ranges::input_range C>
std::string ToStringJoin(const C& collection, std::string_view separator) {
    std::string out;
    for (const auto& e : collection) {
        out += ToText(e);
        out += separator;
    }
    return out;
}

// ---- merging arrays. A length that reaches past an array's end is refused before anything is copied.

namespace Detail {
inline void CheckCopy(std::size_t fromSize, long long count, std::size_t toSize, long long at) {
    if (count < 0 || at < 0) throw std::invalid_argument("MargeArray: a length cannot be negative");
    if (static_cast<unsigned long long>(count) > fromSize)
        throw std::invalid_argument("MargeArray: " + std::to_string(count) +
                                    " elements asked of an array of " + std::to_string(fromSize));
    if (static_cast<unsigned long long>(at) + static_cast<unsigned long long>(count) > toSize)
        throw std::invalid_argument("MargeArray: copying " + std::to_string(count) + " elements from index " +
                                    std::to_string(at) + " runs past the end of an array of " +
                                    std::to_string(toSize));
}
}  // namespace Detail

// A new array: all of array1, then all of array2.
template <class T>
std::vector<T> MargeArray(const std::vector<T>& array1, const std::vector<T>& array2) {
    std::vector<T> out;
    out.reserve(array1.size() + array2.size());
    out.insert(out.end(), array1.begin(), array1.end());
    out.insert(out.end(), array2.begin(), array2.end());
    return out;
}

// A new array: all of array1, then the first `length` elements of array2.
template <class T>
std::vector<T> MargeArray(const std::vector<T>& array1, const std::vector<T>& array2, int length) {
    Detail::CheckCopy(array2.size(), length, array1.size() + array2.size(),
                      static_cast<long long>(array1.size()));
    std::vector<T> out;
    out.reserve(array1.size() + static_cast<std::size_t>(length));
    out.insert(out.end(), array1.begin(), array1.end());
    out.insert(out.end(), array2.begin(), array2.begin() + length);
    return out;
}

// In place: the first `length2` elements of array2 over array1 from index `length1` on.
template <class T>
std::vector<T>& MargeArray(std::vector<T>& array1, const std::vector<T>& array2, int length1, int length2) {
    Detail::CheckCopy(array2.size(), length2, array1.size(), length1);
    if (&array1 == &array2)  // overlapping ranges: copy as if through a temporary
        std::copy_backward(array2.begin(), array2.begin() + length2, array1.begin() + length1 + length2);
    else
        std::copy(array2.begin(), array2.begin() + length2, array1.begin() + length1);
    return array1;
}

}  // namespace Game::Scripts::Extensions
