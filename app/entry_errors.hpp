#pragma once
// What the program entry shows for an exception that ends the program.
#include <exception>
#include <string>

namespace app {

// The message box text: the exception's own text for std::out_of_range,
// std::invalid_argument and every other std::logic_error, the string itself
// for a thrown character string, and "Not enough memory or unknown error!"
// for anything else.
std::u16string error_message(std::exception_ptr error);

// The detail for stderr: what() of any std::exception, the thrown string, or
// "unknown exception".
std::string error_detail(std::exception_ptr error);

// An exception's text for the message box: UTF-8 decoded, or byte by byte
// when it is not UTF-8.
std::u16string widen_message(const char* text);

} // namespace app
