#pragma once
// The XML library parses nested elements by recursion, so a deep enough
// document overflows the stack. Every reader of outside XML (player files,
// SVG shapes, downloaded documents) asks this first.
#include <string_view>

// True when no element of the document nests deeper than max_depth. The
// scan follows the XML library's own reading of each construct closely
// enough that nothing can hide an opening from the count or fake a closing:
// comments, character data and other markup are passed over as the library
// passes over them, an end tag or an empty element closes one level (never
// below the top), and a quoted value cannot end a start tag. Like the
// library, it reads up to the first zero byte.
//
// It also refuses a start tag with more than xml_max_attributes attributes:
// the library checks each new attribute against all earlier ones, so a few
// hundred thousand on one element take it minutes.
inline constexpr int xml_max_attributes = 256;
bool xml_nesting_within(std::string_view bytes, int max_depth);
