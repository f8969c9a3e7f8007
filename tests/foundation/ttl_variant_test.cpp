/*
 * Exercises a variant that holds one of several alternatives, reports its position through which
 * and passes the held value to a visitor. The type tracked counts copies and live objects, and the
 * fixture resets those counters before a test and demands afterwards that nothing is left alive.
 * The later tests overwrite the stored index with one that names no alternative and expect
 * visiting, copying, assigning from and emptying such a variant to throw a typelist error.
 */
#include "foundation/ttl/variant.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Counts constructions and destructions, so tests see that assignment
// really destroys the old value and copies the new one.
struct tracked {
    static inline int alive = 0;
    static inline int copies = 0;
    int value;
    explicit tracked(int v) : value(v) { ++alive; }
    tracked(const tracked& other) : value(other.value)
    {
        ++alive;
        ++copies;
    }
    // Deleted so that the variant has to replace a value by destroying it and copy-constructing
    // the new one; assigning in place would not compile for this type.
    tracked& operator=(const tracked&) = delete;
    ~tracked() { --alive; }
};

struct mouse {
    int x, y;
};
struct key {
    int code;
};

using command = ttl::var::variant<tracked, mouse, key>;

// Names whichever alternative the visitor is handed.
struct namer {
    // A pointer, so that the const call operators can write the result and a copied visitor would
    // still reach the caller's string.
    std::string* out;
    void operator()(const tracked& t) const { *out = "tracked " + std::to_string(t.value); }
    void operator()(const mouse& m) const { *out = "mouse " + std::to_string(m.x) + "," + std::to_string(m.y); }
    void operator()(const key& k) const { *out = "key " + std::to_string(k.code); }
};

std::string name_of(const command& c)
{
    // Remains the answer for an empty variant, because visit then calls no handler.
    std::string out = "nothing";
    c.visit(namer{&out});
    return out;
}

void break_index(command& c, int index)
{
    // Callers break only variants that hold mouse or key. A tracked value whose index is lost
    // could not be destroyed properly, and the fixture's count of live objects would not return to
    // 0.
    ttl::var::impl::index_access::overwrite(c, index);
}

class TtlVariant : public ::testing::Test {
protected:
    void SetUp() override
    {
        tracked::alive = 0;
        tracked::copies = 0;
    }
    void TearDown() override { EXPECT_EQ(tracked::alive, 0); }
};

} // namespace

TEST_F(TtlVariant, HoldsOneAlternativeAndVisitsIt)
{
    command empty;
    EXPECT_TRUE(empty.empty());
    // An empty variant reports the same index as one that holds tracked, so which says nothing
    // until empty has been checked.
    EXPECT_EQ(empty.which(), 0);
    EXPECT_EQ(name_of(empty), "nothing");

    command m = mouse{3, 4};
    EXPECT_EQ(m.which(), 1);
    EXPECT_EQ(name_of(m), "mouse 3,4");

    command t = tracked(7);
    EXPECT_EQ(t.which(), 0);
    EXPECT_EQ(name_of(t), "tracked 7");
}

TEST_F(TtlVariant, AssignmentCopiesTheValueAndEmptyingKeepsTheIndex)
{
    command target = key{9};
    command source = tracked(1);

    target = source;
    EXPECT_EQ(target.which(), 0);
    EXPECT_EQ(tracked::alive, 2);

    // Same alternative: the old value goes, a fresh copy comes.
    command other = tracked(2);
    const int copies_before = tracked::copies;
    target = other;
    EXPECT_EQ(name_of(target), "tracked 2");
    EXPECT_EQ(tracked::copies, copies_before + 1);
    // One object each in source, other and target; a fourth would mean that the old value of
    // target was not destroyed.
    EXPECT_EQ(tracked::alive, 3);

    command& self = target;
    target = self;
    EXPECT_EQ(name_of(target), "tracked 2");

    command m = mouse{1, 1};
    m = command();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.which(), 1); // only a held value makes the index meaningful

    command copy_of_empty(m);
    EXPECT_TRUE(copy_of_empty.empty());
    // The copy does not take over the leftover index: m still says 1, its copy says 0.
    EXPECT_EQ(copy_of_empty.which(), 0);
}

TEST_F(TtlVariant, ReferenceAlternativesHandTheReferencedObjectToVisitors)
{
    std::string text = "before";
    int number = 0;
    using event = ttl::var::variant<std::string&, int&>;
    event e = text;
    // Copies the reference and not the string, so writing through the copy changes text.
    event copy = e;
    copy.visit([&](auto& held) {
        // The lambda is compiled for both alternatives, and a string literal cannot be assigned to
        // an int, so the branch has to be discarded at compile time.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(held)>, std::string>)
            held = "after";
    });
    EXPECT_EQ(text, "after");

    event n = number;
    EXPECT_EQ(n.which(), 1);
    n.visit([](auto& held) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(held)>, int>)
            held = 5;
    });
    EXPECT_EQ(number, 5);
}

TEST_F(TtlVariant, FillersAreNotAlternatives)
{
    using padded = ttl::var::variant<int, key, ttl::empty_type, ttl::empty_type>;
    // Only int and key count, which leaves 0 and 1 as valid positions; position 2 below must fail
    // although the type list has an entry there.
    EXPECT_EQ(padded::alternatives, 2);
    padded p = key{1};
    ttl::var::impl::index_access::overwrite(p, 2); // the first filler's place
    EXPECT_THROW(p.visit([](const auto&) {}), ttl::meta::exception);
}

TEST_F(TtlVariant, BrokenIndexIsATypelistErrorWhereverItIsMet)
{
    struct step {
        const char* name;
        std::function<void(command& broken)> run;
    };
    // clang-format off
    const step steps[] = {
        {"visit", [](command& b) { b.visit([](const auto&) { ADD_FAILURE() << "handler called"; }); }},
        {"assign from", [](command& b) { command target = key{1}; target = b; }},
        {"copy", [](command& b) { command copy(b); }},
        {"destroy by emptying", [](command& b) { b = command(); }},
    };
    // clang-format on
    for (int index : {-1, 3, 8}) {
        // With three alternatives, -1 lies just below the valid range, 3 just above it and 8 well
        // past it.
        for (const step& s : steps) {
            SCOPED_TRACE(std::string(s.name) + " at index " + std::to_string(index));
            // Built anew for each step, because a step may change the variant, as emptying does.
            command broken = mouse{1, 2};
            break_index(broken, index);
            try {
                s.run(broken);
                ADD_FAILURE() << "nothing thrown";
            } catch (const ttl::meta::exception& e) {
                EXPECT_STREQ(e.what(), "typelist error");
            }
        }
    }
}

TEST_F(TtlVariant, BrokenIndexLeavesTheAssignmentTargetAloneAndTheDestroyedVariantEmpty)
{
    command target = tracked(4);
    command broken = key{2};
    break_index(broken, 5);
    // The source's index has to be examined before the target gives up its old value, otherwise
    // target would no longer hold tracked 4.
    EXPECT_THROW(target = broken, ttl::meta::exception);
    EXPECT_EQ(name_of(target), "tracked 4");

    command broken_target = key{3};
    break_index(broken_target, 5);
    // Emptying must destroy the held value and needs the index for that. The call throws, yet the
    // variant still ends up empty.
    EXPECT_THROW(broken_target = command(), ttl::meta::exception);
    EXPECT_TRUE(broken_target.empty());

    // An empty variant is not visited, so its index is never examined.
    EXPECT_NO_THROW(broken_target.visit([](const auto&) { ADD_FAILURE() << "handler called"; }));
}
