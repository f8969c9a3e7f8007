/*
 * Turns the exception that ends the program into text: a UTF-16 message for the player and a plain
 * string for stderr. Both functions rethrow the stored exception to sort it by type.
 */
#include "app/entry_errors.hpp"

#include "foundation/utf.hpp"
#include "graphics/svg_path_renderer.hpp"

#include <stdexcept>

namespace app {

// Our own messages are UTF-8 (a path can be in any language); a text that is
// not is widened byte by byte.
std::u16string widen_message(const char* text)
{
    if (!text)
        return {};
    try {
        return utf8_to_wstring(text);
    } catch (const std::invalid_argument&) {
        // Through unsigned char, a byte such as 0xE9 becomes U+00E9 and is not sign-extended to
        // 0xFFE9.
        std::u16string out;
        for (const char* p = text; *p; ++p)
            out.push_back(static_cast<unsigned char>(*p));
        return out;
    }
}

std::u16string error_message(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::out_of_range& e) {
        return widen_message(e.what());
    } catch (const std::invalid_argument& e) {
        return widen_message(e.what());
    } catch (const std::logic_error& e) {
        return widen_message(e.what());
    } catch (const char* text) {
        return widen_message(text);
    } catch (...) {
        // A std::runtime_error or std::bad_alloc ends here: neither derives from std::logic_error.
        return u"Not enough memory or unknown error!";
    }
}

std::string error_detail(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const agg::svg::exception& e) {
        return e.msg();
    } catch (const char* text) {
        // A std::string cannot be built from a null pointer.
        return text ? text : "";
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace app
