#pragma once
// A tagged union over a list of alternatives, values or references. The value
// lives inside the object (a reference is kept as a pointer), so copying an
// event or a game command never allocates. Code acts on the held value by
// visiting. Every operation that meets an index naming no alternative throws
// ttl::meta::exception: such an index can only come from a stray write into
// the object, and going on with it would read garbage.
#include "foundation/ttl/exception.hpp"

#include <algorithm>
#include <cstddef>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ttl {

// Filler for unused places of a type list; never held.
struct empty_type {};

namespace var {

template <class... T>
class variant;

namespace impl {

template <class T>
struct stored {
    using type = T;
};
template <class T>
struct stored<T&> {
    using type = T*;
};
template <class T>
using stored_t = typename stored<T>::type;

// The alternatives are the types before the first filler.
template <class... T>
constexpr int alternative_count()
{
    constexpr bool filler[] = {std::is_same_v<std::remove_cv_t<T>, empty_type>..., true};
    int n = 0;
    while (!filler[n])
        ++n;
    return n;
}

// The first alternative that a value of type U becomes; -1 for none.
template <class U, class... T>
constexpr int alternative_for()
{
    using plain = std::remove_cvref_t<U>;
    constexpr bool matches[] = {(std::is_same_v<plain, std::remove_cvref_t<T>> &&
                                 (!std::is_reference_v<T> || (std::is_lvalue_reference_v<U> &&
                                                              (std::is_const_v<std::remove_reference_t<T>> ||
                                                               !std::is_const_v<std::remove_reference_t<U>>))))...};
    constexpr int count = alternative_count<T...>();
    for (int k = 0; k < count; ++k)
        if (matches[k])
            return k;
    return -1;
}

template <int K, class... T>
using alternative_t = std::tuple_element_t<K, std::tuple<T...>>;

// Overwrites the index in place, the way a stray write into the object
// would. Exists so that the broken-index paths can be exercised.
struct index_access {
    template <class... T>
    static void overwrite(variant<T...>& v, int index)
    {
        v.index_ = index;
    }
};

} // namespace impl

template <class... T>
class variant {
public:
    static constexpr int alternatives = impl::alternative_count<T...>();
    static_assert(alternatives > 0, "a variant needs at least one alternative");

    // Empty, index 0.
    variant() = default;

    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, variant> && impl::alternative_for<U, T...>() >= 0)
        variant(U&& value)
    {
        constexpr int k = impl::alternative_for<U, T...>();
        construct<k>(std::forward<U>(value));
        index_ = k;
    }

    variant(const variant& other) { *this = other; }

    variant& operator=(const variant& other)
    {
        if (this == &other)
            return *this;
        // Dispatching on the source first: a broken source throws before
        // the target is touched.
        other.dispatch([&](auto k) {
            constexpr int K = decltype(k)::value;
            destroy();
            if (other.value_) {
                construct<K>(other.template held<K>());
                index_ = K;
            }
        });
        return *this;
    }

    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, variant> && impl::alternative_for<U, T...>() >= 0) variant&
    operator=(U&& value)
    {
        return *this = variant(std::forward<U>(value));
    }

    // A destructor must not throw: with a broken index there is no type to
    // destroy, so the object is simply let go.
    ~variant()
    {
        if (!value_)
            return;
        value_ = nullptr;
        if (index_ >= 0 && index_ < alternatives)
            dispatch([&](auto k) { destroy_value<decltype(k)::value>(); });
    }

    int which() const { return index_; }
    bool empty() const { return value_ == nullptr; }

    // Calls the visitor with the held value (for a reference alternative,
    // the referenced object). An empty variant calls nothing.
    template <class Visitor>
    void visit(Visitor&& visitor)
    {
        if (!value_)
            return;
        dispatch([&](auto k) { visitor(held<decltype(k)::value>()); });
    }

    template <class Visitor>
    void visit(Visitor&& visitor) const
    {
        if (!value_)
            return;
        dispatch([&](auto k) { visitor(held<decltype(k)::value>()); });
    }

private:
    friend struct impl::index_access;

    template <class Fn>
    void dispatch(Fn&& fn) const
    {
        dispatch_in(std::forward<Fn>(fn), std::make_integer_sequence<int, alternatives>());
    }

    template <class Fn, int... K>
    void dispatch_in(Fn&& fn, std::integer_sequence<int, K...>) const
    {
        const bool found = ((index_ == K ? (fn(std::integral_constant<int, K>()), true) : false) || ...);
        if (!found)
            throw meta::exception();
    }

    template <int K>
    using stored_at = impl::stored_t<impl::alternative_t<K, T...>>;

    template <int K>
    decltype(auto) held()
    {
        auto* p = std::launder(reinterpret_cast<stored_at<K>*>(storage_));
        if constexpr (std::is_reference_v<impl::alternative_t<K, T...>>)
            return **p;
        else
            return *p;
    }

    template <int K>
    decltype(auto) held() const
    {
        auto* p = std::launder(reinterpret_cast<const stored_at<K>*>(storage_));
        if constexpr (std::is_reference_v<impl::alternative_t<K, T...>>)
            return **p;
        else
            return *p;
    }

    template <int K, class U>
    void construct(U&& value)
    {
        if constexpr (std::is_reference_v<impl::alternative_t<K, T...>>)
            value_ = ::new (static_cast<void*>(storage_)) stored_at<K>(&value);
        else
            value_ = ::new (static_cast<void*>(storage_)) stored_at<K>(std::forward<U>(value));
    }

    template <int K>
    void destroy_value()
    {
        using S = stored_at<K>;
        std::launder(reinterpret_cast<S*>(storage_))->~S();
    }

    // Empties the variant; the index stays. The value pointer is cleared
    // first, so a broken index leaves an empty variant behind as it throws.
    void destroy()
    {
        if (!value_)
            return;
        value_ = nullptr;
        dispatch([&](auto k) { destroy_value<decltype(k)::value>(); });
    }

    static constexpr std::size_t storage_size = std::max({sizeof(impl::stored_t<T>)...});

    int index_ = 0;
    void* value_ = nullptr;
    alignas(impl::stored_t<T>...) unsigned char storage_[storage_size];
};

} // namespace var
} // namespace ttl
