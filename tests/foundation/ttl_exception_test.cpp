/*
 * Checks the exception types of the ttl library: the fixed text that each kind carries, the bases
 * it can be caught as, and that the base keeps its own copy of the message it is given.
 */
#include "foundation/ttl/exception.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct exception_case {
    const char* name;
    std::function<void()> raise;
    const char* message;
};

} // namespace

TEST(TtlException, EachKindHasItsFixedMessageAndIsCaughtAsItsBases)
{
    const exception_case cases[] = {
        {"meta", [] { throw ttl::meta::exception(); }, "typelist error"},
        {"func", [] { throw ttl::func::exception(); }, "ttl::func::function error"},
        {"sig", [] { throw ttl::sig::exception(); }, "signal error"},
    };
    for (const exception_case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const ttl::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Raises a second time because the handler above has consumed the first exception; this
        // one must match std::runtime_error as well.
        EXPECT_THROW(c.raise(), std::runtime_error);
    }
}

TEST(TtlException, BaseCopiesItsMessage)
{
    std::string text = "made up";
    ttl::exception e(text.c_str());
    text = "changed";
    ttl::exception copy = e;
    EXPECT_STREQ(copy.what(), "made up");
}
