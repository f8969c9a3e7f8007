#pragma once
// One-argument signals. Each connection is a heap record (the holder) with its
// own copy of the connected function and its own place in the signal's list;
// whoever connects gets a shared handle, and the connection lasts until the
// last copy of that handle is released or the signal dies, whichever is first.
//
// Slots may connect, release handles (their own included) and emit again
// while a pass runs. To keep the pass sound, a holder that leaves the list
// during a pass only clears its entry; the outermost pass drops the cleared
// entries when it ends. The holder being called is pinned by one extra count,
// so releasing its last handle inside its own call frees it after the call.
#include "foundation/ttl/exception.hpp"
#include "foundation/ttl/function.hpp"

#include <list>
#include <memory>

namespace ttl::sig {

class connection;

namespace impl {

class connection_holder_base;

struct holder_list {
    using entries_type = std::list<connection_holder_base*>;

    entries_type entries;
    int passes = 0;        // emissions running on this list
    bool has_gaps = false; // entries cleared while a pass was running

    void remove(entries_type::iterator position)
    {
        if (passes > 0) {
            *position = nullptr;
            has_gaps = true;
        } else {
            entries.erase(position);
        }
    }
};

class connection_holder_base {
public:
    virtual ~connection_holder_base() = default;
    virtual void disconnect() = 0;

    int reference_count() const { return count_; }

private:
    friend class ttl::sig::connection;
    template <class F>
    friend class signal_base;

    int count_ = 0;
};

template <class F>
class connection_holder final : public connection_holder_base {
public:
    // Makes the record and appends it to the end of the list.
    static connection_holder* create(holder_list& list, const F& function)
    {
        return create_in_new_storage<connection_holder>(list, function);
    }

    connection_holder(holder_list& list, const F& function) : owner_(&list), function_(function)
    {
        position_ = list.entries.insert(list.entries.end(), this);
    }
    connection_holder(const connection_holder&) = delete;
    connection_holder& operator=(const connection_holder&) = delete;

    ~connection_holder() override { disconnect(); }

    // Idempotent. Once disconnected the holder never touches its signal's
    // list again, which may be gone by then.
    void disconnect() override
    {
        if (!connected_)
            return;
        connected_ = false;
        owner_->remove(position_);
    }

    bool connected() const { return connected_; }
    const F& function() const { return function_; }

private:
    holder_list* owner_;
    holder_list::entries_type::iterator position_;
    F function_;
    bool connected_ = true;
};

} // namespace impl

// A counted reference to one holder. Copies add to the count and destruction
// subtracts; only release() ends the connection.
class connection {
public:
    connection() = default;
    explicit connection(impl::connection_holder_base* holder) : holder_(holder)
    {
        if (holder_)
            ++holder_->count_;
    }
    connection(const connection& other) : connection(other.holder_) {}
    connection& operator=(const connection& other)
    {
        connection copy(other);
        std::swap(holder_, copy.holder_);
        return *this;
    }
    ~connection()
    {
        if (holder_)
            --holder_->count_;
    }

    // Drops this reference; the holder is deleted when nothing else counts it
    // (which disconnects it), otherwise it is only disconnected.
    void release()
    {
        impl::connection_holder_base* holder = holder_;
        holder_ = nullptr;
        if (!holder)
            return;
        if (--holder->count_ == 0)
            delete_polymorphic(holder);
        else
            holder->disconnect();
    }

    impl::connection_holder_base* holder() const { return holder_; }

private:
    impl::connection_holder_base* holder_ = nullptr;
};

} // namespace ttl::sig

namespace notus {

// The handle that connect returns. All copies share one manager; when the
// last copy goes, the manager releases its connection.
template <class Connection = ttl::sig::connection>
class shared_connection {
public:
    class connection_manager {
    public:
        explicit connection_manager(const Connection& connection) : connection_(connection) {}
        connection_manager(const connection_manager&) = delete;
        connection_manager& operator=(const connection_manager&) = delete;
        ~connection_manager() { connection_.release(); }

    private:
        Connection connection_;
    };

    shared_connection() = default;
    explicit shared_connection(const Connection& connection)
        : manager_(std::make_shared<connection_manager>(connection))
    {}

    // Lets go of this copy; the connection ends with the last one.
    void reset() { manager_.reset(); }
    explicit operator bool() const { return manager_ != nullptr; }
    long use_count() const { return manager_.use_count(); }

private:
    std::shared_ptr<connection_manager> manager_;
};

} // namespace notus

namespace ttl::sig {

namespace impl {

template <class F>
class signal_base {
public:
    using function_type = F;
    using holder_type = connection_holder<F>;

    signal_base() = default;
    // Holders point into the list, so a signal stays where it was made.
    signal_base(const signal_base&) = delete;
    signal_base& operator=(const signal_base&) = delete;

    // Disconnects every holder still connected; the holders live on,
    // disconnected, until their handles are released.
    virtual ~signal_base()
    {
        while (!list_.entries.empty()) {
            connection_holder_base* front = list_.entries.front();
            if (front)
                front->disconnect();
            else
                list_.entries.pop_front();
        }
    }

    // Takes the function by value, as the holder keeps a copy of its own.
    notus::shared_connection<> connect(F function)
    {
        holder_type* holder = holder_type::create(list_, function);
        if (!holder)
            throw sig::exception();
        connection temporary(holder);
        try {
            return notus::shared_connection<>(temporary);
        } catch (...) {
            // Nothing must stay in the list when connect fails.
            temporary.release();
            throw;
        }
    }

    std::size_t connection_count() const
    {
        std::size_t n = 0;
        for (const connection_holder_base* h : list_.entries)
            n += h != nullptr;
        return n;
    }

protected:
    // Calls every connected function with the argument, oldest first. A
    // function connected during the pass is called in it too; one that is
    // disconnected before its turn is not.
    template <class Arg>
    void emit_each(Arg& argument)
    {
        pass_scope pass(list_);
        for (auto it = list_.entries.begin(); it != list_.entries.end(); ++it) {
            if (*it == nullptr)
                continue;
            auto* holder = static_cast<holder_type*>(*it);
            if (holder->function().empty())
                throw func::exception();
            pin held(holder);
            holder->function()(argument);
        }
    }

private:
    class pass_scope {
    public:
        explicit pass_scope(holder_list& list) : list_(list) { ++list_.passes; }
        pass_scope(const pass_scope&) = delete;
        pass_scope& operator=(const pass_scope&) = delete;
        ~pass_scope()
        {
            if (--list_.passes == 0 && list_.has_gaps) {
                list_.entries.remove(nullptr);
                list_.has_gaps = false;
            }
        }

    private:
        holder_list& list_;
    };

    // Keeps the holder being called alive; if its last handle went during
    // the call, it is deleted here, after the call has returned.
    class pin {
    public:
        explicit pin(connection_holder_base* holder) : holder_(holder) { ++holder_->count_; }
        pin(const pin&) = delete;
        pin& operator=(const pin&) = delete;
        ~pin()
        {
            if (--holder_->count_ == 0)
                delete_polymorphic(holder_);
        }

    private:
        connection_holder_base* holder_;
    };

    holder_list list_;
};

} // namespace impl

template <class R, class A>
class signal1 : public impl::signal_base<func::function1<R, A>> {
public:
    // A value argument reaches each function as its own copy; a reference
    // argument is the same object for all.
    void emit(A argument) { this->emit_each(argument); }
};

} // namespace ttl::sig
