#pragma once
// The template library's exceptions. Each kind stands for one misuse and has
// a fixed English message; the program entry shows anything of this family
// with its last-resort text, so the messages are for logs and tests.
#include <stdexcept>

namespace ttl {

class exception : public std::runtime_error {
public:
    explicit exception(const char* message) : std::runtime_error(message) {}
};

namespace meta {
// A variant or visitor met an index that names none of its alternatives.
class exception : public ttl::exception {
public:
    exception() : ttl::exception("typelist error") {}
};
} // namespace meta

namespace func {
// An empty function object was called.
class exception : public ttl::exception {
public:
    exception() : ttl::exception("ttl::func::function error") {}
};
} // namespace func

namespace sig {
// A signal could not make the record of a new connection.
class exception : public ttl::exception {
public:
    exception() : ttl::exception("signal error") {}
};
} // namespace sig

} // namespace ttl
