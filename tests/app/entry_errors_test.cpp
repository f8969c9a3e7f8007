/*
 * Checks the two texts made from a caught exception, the message for the box and the detail, over
 * a table of thrown values. Logic errors, with the types derived from them, and thrown C strings
 * show their own text in the box; the other kinds tried here share one general message, and their
 * particulars appear only in the detail.
 */
#include "app/entry_errors.hpp"
#include "foundation/ttl/exception.hpp"
#include "graphics/svg_path_renderer.hpp"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

// Turns a throw into a value the table can hold. The pointer keeps the exception alive after the
// handler ends; it is null if f returns normally.
template <class F>
std::exception_ptr thrown(F f)
{
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(EntryErrors, MessageForEachKindOfException)
{
    const std::u16string unknown = u"Not enough memory or unknown error!";
    struct row {
        std::exception_ptr error;
        std::u16string box;
        std::string detail;
    } rows[] = {
        {thrown([] { throw std::out_of_range("index 7"); }), u"index 7", "index 7"},
        {thrown([] { throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( 2,6)"); }),
         u"ResourceManager::GetItemConfig no such ItemConfig ( 2,6)",
         "ResourceManager::GetItemConfig no such ItemConfig ( 2,6)"},
        {thrown([] { throw std::logic_error("Only one domain is possible."); }), u"Only one domain is possible.",
         "Only one domain is possible."},
        {thrown([] { throw std::length_error("too long"); }), u"too long", "too long"}, // a logic_error too
        {thrown([] { throw "missing font file!"; }), u"missing font file!", "missing font file!"},
        {thrown([] { throw std::runtime_error("disk"); }), unknown, "disk"},
        {thrown([] { throw std::range_error("Position is less then Minimum."); }), unknown,
         "Position is less then Minimum."},
        {thrown([] { throw ttl::meta::exception(); }), unknown, "typelist error"},
        {thrown([] { throw std::bad_alloc(); }), unknown, std::bad_alloc().what()},
        {thrown([] { throw agg::svg::exception("No such SVG node!"); }), unknown, "No such SVG node!"},
        {thrown([] { throw 42; }), unknown, "unknown exception"},
        // Our texts are UTF-8; anything else is widened byte by byte.
        {thrown([] { throw std::invalid_argument("Datei \xc3\xbc"); }), u"Datei \u00fc", "Datei \xc3\xbc"},
        {thrown([] { throw std::invalid_argument("raw \xfc"); }), u"raw \u00fc", "raw \xfc"},
    };
    for (const auto& r : rows) {
        // In the last two rows the bytes c3 bc, valid UTF-8, and the lone byte fc, which is not,
        // both give the one unit 00fc in the box, while the detail keeps the bytes as thrown.
        EXPECT_EQ(app::error_message(r.error), r.box) << r.detail;
        EXPECT_EQ(app::error_detail(r.error), r.detail);
    }
}

} // namespace
