// The TinyXML visitor: each element's start, text and end as callbacks,
// with a bound on the depth it walks.
#include "graphics/svg_reader.hpp"

#include <cstring>
#include <utility>
#include <vector>

namespace agg::svg {

TiSVGVisitor::TiSVGVisitor(start_callback start, end_callback end, content_callback content, void* user_data)
    : start_(std::move(start))
    , end_(std::move(end))
    , content_(std::move(content))
    , user_data_(user_data)
{}

TiSVGVisitor::~TiSVGVisitor() = default;

bool TiSVGVisitor::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first)
{
    // The depth is checked before any callback runs, so an element beyond the bound is never
    // reported.
    if (++depth_ > max_depth)
        throw exception("start_element: Too deeply nested");
    // The list alternates names and values and ends with a null: fill="red" gives "fill", "red",
    // nullptr. It dies with this call, so the start callback must not keep the array.
    std::vector<const char*> attrs;
    for (const TiXmlAttribute* a = first; a; a = a->Next()) {
        attrs.push_back(a->Name());
        attrs.push_back(a->Value());
    }
    attrs.push_back(nullptr);
    start_(user_data_, element.Value(), attrs.data());

    // Only a first child that is text is reported, before any child element is visited. For
    // "ab<b/>cd" the callback gets "ab"; without leading text it gets null and length 0.
    const TiXmlNode* child = element.FirstChild();
    const TiXmlText* text = child ? child->ToText() : nullptr;
    if (text)
        content_(user_data_, text->Value(), static_cast<int>(std::strlen(text->Value())));
    else
        content_(user_data_, nullptr, 0);
    return true;
}

bool TiSVGVisitor::VisitExit(const TiXmlElement& element)
{
    --depth_;
    end_(user_data_, element.Value());
    return true;
}

} // namespace agg::svg
