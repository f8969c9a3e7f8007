/*
 * Exercises the callable wrappers for one to three arguments, together with two ttl helpers that
 * create and delete an object in its own storage. The tests take a wrapper from empty through
 * binding, calling, copying, assignment and destruction, then into the failure paths where a
 * destructor or a copy throws. Bound objects are reached through pointers or references, so their
 * totals show which calls arrived.
 */
#include "foundation/ttl/function.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct counter {
    int total = 0;
    void add(int n) { total += n; }
};

int scale(int a, int factor)
{
    return a * factor;
}
void join(std::string& out, const char* a, int n)
{
    // Appends exactly n characters and looks for no terminator, so a must offer at least n
    // readable characters and n must not be negative.
    out.append(a, static_cast<std::size_t>(n));
}

} // namespace

TEST(TtlFunction, CallingAnEmptyFunctionThrows)
{
    ttl::func::function1<void, int> f;
    EXPECT_TRUE(f.empty());
    try {
        f(1);
        FAIL() << "nothing thrown";
    } catch (const ttl::func::exception& e) {
        EXPECT_STREQ(e.what(), "ttl::func::function error");
    }
    ttl::func::function2<int, int, int> g;
    EXPECT_THROW(g(1, 2), ttl::func::exception);
}

TEST(TtlFunction, BindsMembersAndFreeFunctionsOfOneToThreeArguments)
{
    using namespace std::placeholders;
    counter c;
    ttl::func::function1<void, int> add = std::bind(&counter::add, &c, _1);
    add(3);
    add(4);
    EXPECT_EQ(c.total, 7);

    ttl::func::function2<int, int, int> times = std::bind(&scale, _1, _2);
    EXPECT_EQ(times(6, 7), 42);

    std::string out;
    ttl::func::function3<void, std::string&, const char*, int> append = std::bind(&join, _1, _2, _3);
    append(out, "abcdef", 3);
    EXPECT_EQ(out, "abc");
}

TEST(TtlFunction, ReferenceArgumentsReachTheTargetUncopied)
{
    std::string target;
    ttl::func::function1<void, std::string&> f = [](std::string& s) { s = "written"; };
    f(target);
    EXPECT_EQ(target, "written");
}

TEST(TtlFunction, CopiesAndAssignmentsOwnTheirCallables)
{
    counter c;
    ttl::func::function1<void, int> empty;
    ttl::func::function1<void, int> copy_of_empty(empty);
    EXPECT_TRUE(copy_of_empty.empty());

    auto source = std::make_unique<ttl::func::function1<void, int>>([&c](int n) { c.add(n); });
    ttl::func::function1<void, int> copy(*source);
    source.reset();
    copy(5); // the copy outlives its source
    EXPECT_EQ(c.total, 5);

    // The reference makes the next line a self-assignment. The callable has to survive it, so one
    // more call takes the total from 5 to 6.
    ttl::func::function1<void, int>& self = copy;
    copy = self;
    copy(1);
    EXPECT_EQ(c.total, 6);

    copy = empty;
    EXPECT_TRUE(copy.empty());
    EXPECT_THROW(copy(1), ttl::func::exception);
}

TEST(TtlFunction, DestroyingAFunctionLeavesTheBoundObjectAlive)
{
    auto c = std::make_shared<counter>();
    std::weak_ptr<counter> watch = c;
    {
        // Binds a raw pointer, so the wrapper takes no share of ownership and c alone keeps the
        // counter alive past this block.
        ttl::func::function1<void, int> f = std::bind(&counter::add, c.get(), std::placeholders::_1);
        f(2);
    }
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(c->total, 2);
}

namespace {

struct throws_on_destruction {
    // Destructors are noexcept by default; without noexcept(false) the throw would end in
    // std::terminate and never reach the test's handler.
    virtual ~throws_on_destruction() noexcept(false) { throw std::runtime_error("destructor failed"); }
    char payload[64] = {};
};

} // namespace

TEST(TtlFunction, DeletePolymorphicFreesStorageWhenTheDestructorThrows)
{
    // The sanitizer build reports the storage if it leaks.
    auto* object = ttl::create_in_new_storage<throws_on_destruction>();
    try {
        ttl::delete_polymorphic(object);
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "destructor failed");
    }
}

namespace {

struct failing_copy {
    static inline int copies_left = 0;
    failing_copy() = default;
    // Declaring this constructor also suppresses an implicit move constructor, so moving a
    // failing_copy uses up the allowance too. With copies_left at 1 the first copy succeeds and
    // the second throws.
    failing_copy(const failing_copy&)
    {
        if (copies_left-- <= 0)
            throw std::bad_alloc();
    }
    void operator()(int) const {}
};

} // namespace

TEST(TtlFunction, FailedAssignmentLeavesTheTargetEmpty)
{
    // The single permitted copy is spent on wrapping the functor in source, which leaves none for
    // the assignment. By the time that copy fails the target has given up its old lambda, so it
    // ends empty and calls stays 0.
    failing_copy::copies_left = 1;
    ttl::func::function1<void, int> source(failing_copy{});
    int calls = 0;
    ttl::func::function1<void, int> target = [&calls](int) { ++calls; };
    EXPECT_THROW(target = source, std::bad_alloc);
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(calls, 0);
}
