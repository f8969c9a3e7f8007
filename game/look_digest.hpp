#pragma once
// What a paint shows, folded into one number, so the board can tell a frame
// that changed nothing from one that did without painting it. Whatever a paint
// reads must go in, or the board stands frozen while it changes: so a paint
// draws from one plain struct, and the digest takes such a struct whole, field
// by field, without anyone listing the fields.
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace draw {

namespace look_detail {

// Converts to any field's type: an aggregate takes as many of these in braces
// as it has fields, and no more.
struct any_field {
    template <class T>
    operator T() const;
};

template <class T, std::size_t... I>
constexpr bool takes_fields(std::index_sequence<I...>)
{
    return requires
    {
        T{(static_cast<void>(I), any_field{})...};
    };
}

template <class T, std::size_t N = 0>
constexpr std::size_t field_count()
{
    if constexpr (takes_fields<T>(std::make_index_sequence<N + 1>{}))
        return field_count<T, N + 1>();
    else
        return N;
}

template <class T>
struct is_std_array : std::false_type {};
template <class T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};

template <class T>
struct is_shared_ptr : std::false_type {};
template <class T>
struct is_shared_ptr<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct is_basic_string : std::false_type {};
template <class C>
struct is_basic_string<std::basic_string<C>> : std::true_type {};

} // namespace look_detail

// Calls f with every field of a plain struct (no base classes, no
// constructors), in order.
template <class T, class F>
void for_each_field(const T& v, F&& f)
{
    static_assert(std::is_aggregate_v<T>, "a drawn struct is a plain struct of fields");
    constexpr std::size_t n = look_detail::field_count<T>();
    // Structured bindings name the fields; a count the bindings disagree with
    // does not compile.
    if constexpr (n == 1) {
        const auto& [a] = v;
        f(a);
    } else if constexpr (n == 2) {
        const auto& [a, b] = v;
        f(a), f(b);
    } else if constexpr (n == 3) {
        const auto& [a, b, c] = v;
        f(a), f(b), f(c);
    } else if constexpr (n == 4) {
        const auto& [a, b, c, d] = v;
        f(a), f(b), f(c), f(d);
    } else if constexpr (n == 5) {
        const auto& [a, b, c, d, e] = v;
        f(a), f(b), f(c), f(d), f(e);
    } else if constexpr (n == 6) {
        const auto& [a, b, c, d, e, g] = v;
        f(a), f(b), f(c), f(d), f(e), f(g);
    } else if constexpr (n == 7) {
        const auto& [a, b, c, d, e, g, h] = v;
        f(a), f(b), f(c), f(d), f(e), f(g), f(h);
    } else if constexpr (n == 8) {
        const auto& [a, b, c, d, e, g, h, i] = v;
        f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i);
    } else if constexpr (n == 9) {
        const auto& [a, b, c, d, e, g, h, i, j] = v;
        f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j);
    } else if constexpr (n == 10) {
        const auto& [a, b, c, d, e, g, h, i, j, k] = v;
        f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j), f(k);
    } else {
        static_assert(n <= 10, "for_each_field knows structs of 1 to 10 fields: add a case");
    }
}

class look_digest {
public:
    // Numbers, enums, pointers (by address: a shared image by which one it
    // is), strings, arrays and plain structs of these, whole.
    template <class T>
    void add(const T& v)
    {
        if constexpr (std::same_as<T, bool>)
            add_bits(v ? 1u : 0u);
        else if constexpr (std::is_enum_v<T>)
            add(static_cast<std::underlying_type_t<T>>(v));
        else if constexpr (std::is_integral_v<T>)
            add_bits(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
        else if constexpr (std::same_as<T, double>)
            add_bits(std::bit_cast<std::uint64_t>(v));
        else if constexpr (std::is_pointer_v<T>)
            add_bits(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(v)));
        else if constexpr (look_detail::is_shared_ptr<T>::value)
            add(v.get());
        else if constexpr (look_detail::is_basic_string<T>::value) {
            add(v.size());
            for (auto c : v)
                add(c);
        } else if constexpr (look_detail::is_std_array<T>::value) {
            for (const auto& e : v)
                add(e);
        } else
            for_each_field(v, [this](const auto& field) { add(field); });
    }
    std::uint64_t value() const { return value_; }

private:
    void add_bits(std::uint64_t v)
    {
        // FNV-1a over the value's eight bytes.
        for (int i = 0; i < 8; ++i) {
            value_ ^= (v >> (8 * i)) & 0xFF;
            value_ *= 0x100000001B3ull;
        }
    }
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

} // namespace draw
