#pragma once
// Type-erased functions of one, two and three arguments. A function object
// owns exactly one heap caller (or none: empty); copying clones the caller, so
// copies never share state. Every handler of the GUI travels in one of these.
#include "foundation/ttl/exception.hpp"

#include <new>
#include <type_traits>
#include <utility>

namespace ttl {

// Destroys an object through its virtual destructor and frees its storage,
// which must come from ::operator new. The storage is freed even when the
// destructor throws; the exception then goes on to the caller unchanged.
template <class T>
void delete_polymorphic(T* object)
{
    if (!object)
        return;
    void* storage = dynamic_cast<void*>(object);
    try {
        object->~T();
    } catch (...) {
        ::operator delete(storage);
        throw;
    }
    ::operator delete(storage);
}

// Builds a T in fresh storage; when the constructor throws the storage is
// released and the exception passes on.
template <class T, class... Args>
T* create_in_new_storage(Args&&... args)
{
    void* storage = ::operator new(sizeof(T));
    try {
        return ::new (storage) T(std::forward<Args>(args)...);
    } catch (...) {
        ::operator delete(storage);
        throw;
    }
}

namespace func {
namespace impl {

template <class R, class... A>
class functor_caller_base {
public:
    virtual ~functor_caller_base() = default;
    virtual R call(A... args) = 0;
    virtual functor_caller_base* clone() const = 0;
};

template <class F, class R, class... A>
class functor_caller final : public functor_caller_base<R, A...> {
public:
    explicit functor_caller(const F& f) : f_(f) {}

    static functor_caller* create(const F& f) { return create_in_new_storage<functor_caller>(f); }

    R call(A... args) override
    {
        if constexpr (std::is_void_v<R>)
            f_(std::forward<A>(args)...);
        else
            return f_(std::forward<A>(args)...);
    }

    functor_caller_base<R, A...>* clone() const override { return create(f_); }

private:
    F f_;
};

template <class R, class A>
using functor_caller_base1 = functor_caller_base<R, A>;
template <class R, class A1, class A2>
using functor_caller_base2 = functor_caller_base<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using functor_caller_base3 = functor_caller_base<R, A1, A2, A3>;
template <class F, class R, class A>
using functor_caller1 = functor_caller<F, R, A>;
template <class F, class R, class A1, class A2>
using functor_caller2 = functor_caller<F, R, A1, A2>;
template <class F, class R, class A1, class A2, class A3>
using functor_caller3 = functor_caller<F, R, A1, A2, A3>;

} // namespace impl

template <class R, class... A>
class function {
public:
    using caller_base = impl::functor_caller_base<R, A...>;

    function() = default;

    // Any callable of the signature: a lambda, a std::bind of a member
    // function to an object pointer, a free function.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, function> && std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
        function(F&& f)
        : caller_(impl::functor_caller<std::decay_t<F>, R, A...>::create(std::forward<F>(f)))
    {}

    function(const function& other) : caller_(other.caller_ ? other.caller_->clone() : nullptr) {}

    // The old caller goes before the clone is attempted, so a failed clone
    // leaves this function empty rather than half-assigned.
    function& operator=(const function& other)
    {
        if (this == &other)
            return *this;
        reset();
        if (other.caller_)
            caller_ = other.caller_->clone();
        return *this;
    }

    ~function() { reset(); }

    R operator()(A... args) const
    {
        if (!caller_)
            throw exception();
        return caller_->call(std::forward<A>(args)...);
    }

    bool empty() const { return caller_ == nullptr; }
    explicit operator bool() const { return caller_ != nullptr; }

private:
    void reset()
    {
        caller_base* old = caller_;
        caller_ = nullptr;
        delete_polymorphic(old);
    }

    caller_base* caller_ = nullptr;
};

template <class R, class A>
using function1 = function<R, A>;
template <class R, class A1, class A2>
using function2 = function<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using function3 = function<R, A1, A2, A3>;

} // namespace func
} // namespace ttl
