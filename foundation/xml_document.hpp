#pragma once
// The one way outside bytes reach the XML library. TinyXML trusts its input:
// it recurses once per nested element, walks a whole UTF-8 sequence at a
// lead byte without looking for the end of the text, and reads on to a zero
// byte. Every reader of a file, a download or a fuzzed buffer parses here.
#include <string>
#include <string_view>

class TiXmlDocument;

// Parses the bytes up to the first zero byte as one UTF-8 document (a
// byte-order mark in front is allowed), character references included. It
// refuses, leaving `doc` empty and returning false, a document nested deeper
// than max_depth or with an overlong start tag (see xml_nesting_within),
// bytes that are not valid UTF-8, and anything the library reports as an
// error.
bool parse_xml_document(TiXmlDocument& doc, std::string_view bytes, int max_depth);

// True when the bytes are valid UTF-8 throughout (no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short).
bool is_valid_utf8(std::string_view bytes);

// The bytes with each one that is no part of a well-formed UTF-8 character
// replaced by U+FFFD, for files whose damaged texts are shown as broken
// rather than refused whole.
std::string replace_invalid_utf8(std::string_view bytes);
