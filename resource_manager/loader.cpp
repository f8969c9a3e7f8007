// The resource document: per language, the layout of every form for one or
// more screen sizes and the numbered texts.
//
//   <resources>
//     <language value="en">
//       <Forms> <layout width="480" height="480"> <form id="1">
//         <control id=".." tabIndex=".." orderIndex=".." top=".." left=".." bottom=".." right="..">text</control>
//       </form> ... </layout> </Forms>
//       <Strings> <text id="200">Play</text> ... </Strings>
//     </language> ...
//   </resources>
//
// The first load writes a pruned copy (one language filled, one layout set)
// to the settings folder, and later starts read that instead. The copy records
// what it was made from, a checksum of resources.dat and the screen size, so a
// new resources.dat or a new screen.txt can never be answered from a stale
// copy; a copy that cannot be read for any reason, or whose bytes no longer
// match the checksum it ends with, is made again.
#include "resource_manager/resource_document.hpp"
#include "resource_manager/resource_manager.hpp"

#include "foundation/text_numbers.hpp"
#include "foundation/utf.hpp"
#include "foundation/xml_nesting.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <tinyxml.h>

namespace {

constexpr int max_document_depth = 32;
constexpr std::size_t max_document_bytes = 16u * 1024u * 1024u;

std::string& load_error()
{
    static std::string text;
    return text;
}

std::vector<std::u16string>& languages()
{
    static std::vector<std::u16string> list;
    return list;
}

// A cache made while writes are held waits here for the caller's word.
struct held_cache_write {
    bool holding = false;
    std::u16string path;
    std::string bytes; // empty: nothing waits
};

held_cache_write& held()
{
    static held_cache_write h;
    return h;
}

void write_cache(const std::u16string& path, const std::string& bytes)
{
    // A cache that cannot be written only costs the next start a little time.
    platform::save_file(platform::to_path(path), bytes);
}

bool parse(TiXmlDocument& doc, const std::string& bytes)
{
    if (!xml_nesting_within(bytes, max_document_depth))
        return false;
    doc.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !doc.Error() && doc.FirstChildElement();
}

std::u16string first_text(const TiXmlElement& e)
{
    const TiXmlNode* child = e.FirstChild();
    const TiXmlText* text = child ? child->ToText() : nullptr;
    if (!text || !text->Value())
        return {};
    return utf8_to_wstring(text->Value());
}

bool read_int(const TiXmlElement& e, const char* name, std::int32_t& out)
{
    const char* v = e.Attribute(name);
    return v && resources::string_to_int(out, v);
}

// The chosen language section: the one whose value equals the code, else the
// first. Every other section is emptied, so the cache keeps each language's
// element and code but only one language's content.
TiXmlElement* choose_language(TiXmlElement& root, const std::string& code)
{
    TiXmlElement* chosen = nullptr;
    TiXmlElement* first_other = nullptr;
    for (TiXmlElement* section = root.FirstChildElement(); section; section = section->NextSiblingElement()) {
        const char* value = section->Attribute("value");
        if (!value)
            break;
        if (code == value) {
            chosen = section;
        } else if (!first_other) {
            first_other = section;
        } else {
            section->Clear();
        }
    }
    if (chosen) {
        if (first_other)
            first_other->Clear();
        return chosen;
    }
    return first_other;
}

// The layout set drawn for exactly this screen, else the first one; the
// others are removed. Sets the declared size of the chosen set.
TiXmlElement* choose_layout(TiXmlElement& forms, std::int32_t width, std::int32_t height, std::int32_t& declared_width,
                            std::int32_t& declared_height)
{
    TiXmlElement* exact = nullptr;
    TiXmlElement* first = nullptr;
    std::int32_t first_width = 0, first_height = 0;
    std::vector<TiXmlElement*> doomed;
    for (TiXmlElement* set = forms.FirstChildElement(); set; set = set->NextSiblingElement()) {
        std::int32_t w = 0, h = 0;
        if (!read_int(*set, "width", w) || !read_int(*set, "height", h))
            return nullptr;
        if (w == width && h == height) {
            if (exact)
                doomed.push_back(exact);
            exact = set;
        } else if (!first) {
            first = set;
            first_width = w;
            first_height = h;
        } else {
            doomed.push_back(set);
        }
    }
    if (exact && first)
        doomed.push_back(first);
    for (TiXmlElement* set : doomed)
        forms.RemoveChild(set);
    if (exact) {
        declared_width = width;
        declared_height = height;
        return exact;
    }
    declared_width = first_width;
    declared_height = first_height;
    return first;
}

struct loaded_tables {
    std::vector<ItemConfig> items;
    std::map<std::int32_t, std::u16string> strings;
    std::vector<std::u16string> languages;
    std::vector<std::string> unreadable; // the language's texts that are not UTF-8
};

// A text of the language; one that is not UTF-8 is noted in `unreadable`
// (with `what` names it) and read as none.
std::u16string language_text(const TiXmlElement& e, loaded_tables& out, const std::string& what)
{
    try {
        return first_text(e);
    } catch (const std::invalid_argument&) {
        out.unreadable.push_back(what + " is not UTF-8");
        return {};
    }
}

// Reads one language and layout out of the document (pruning it as it goes);
// an empty text when it worked, else why not. A text of the language that is
// not UTF-8 is noted, not fatal: the language is then incomplete. Throws
// std::invalid_argument on a language code that is not UTF-8.
std::string read_tables(TiXmlDocument& doc, const std::string& code, std::int32_t width, std::int32_t height,
                        loaded_tables& out)
{
    TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return "it holds no document";
    for (const TiXmlElement* s = root->FirstChildElement(); s; s = s->NextSiblingElement()) {
        const char* value = s->Attribute("value");
        if (!value)
            break;
        out.languages.push_back(utf8_to_wstring(value));
    }
    TiXmlElement* section = choose_language(*root, code);
    if (!section || !section->FirstChildElement())
        return "it holds no language";

    TiXmlElement* forms = nullptr;
    for (TiXmlElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->ValueStr();
        if (name == "Forms") {
            forms = e;
        } else if (name == "Strings") {
            out.strings.clear();
            for (const TiXmlElement* t = e->FirstChildElement(); t; t = t->NextSiblingElement()) {
                std::int32_t number = 100;
                if (const char* id = t->Attribute("id"))
                    resources::string_to_int(number, id);
                out.strings[number] = language_text(*t, out, "its text " + std::to_string(number));
            }
        }
    }
    if (!forms)
        return "its language has no forms";

    std::int32_t declared_width = 0, declared_height = 0;
    TiXmlElement* set = choose_layout(*forms, width, height, declared_width, declared_height);
    if (!set)
        return "its forms have no layout with a size";
    if (declared_width <= 0 || declared_height <= 0 || declared_width > platform::max_window_size ||
        declared_height > platform::max_window_size)
        return "its layout's size " + std::to_string(declared_width) + " x " + std::to_string(declared_height) +
               " is outside 1 to " + std::to_string(platform::max_window_size) + " pixels a side";

    for (const TiXmlElement* form = set->FirstChildElement(); form; form = form->NextSiblingElement()) {
        std::int32_t form_id = 0;
        if (!read_int(*form, "id", form_id))
            return "a form has no id";
        for (const TiXmlElement* c = form->FirstChildElement(); c; c = c->NextSiblingElement()) {
            ItemConfig item;
            item.form_id = form_id;
            read_int(*c, "id", item.control_id);
            read_int(*c, "tabIndex", item.tab_index);
            read_int(*c, "orderIndex", item.order_index);
            read_int(*c, "top", item.top);
            read_int(*c, "left", item.left);
            read_int(*c, "bottom", item.bottom);
            read_int(*c, "right", item.right);
            item.text = language_text(
                *c, out, "the text of form " + std::to_string(form_id) + " item " + std::to_string(item.control_id));
            // What the screen cannot hold is no layout: an item outside its
            // window, or with no area, would be drawn nowhere, or a window
            // sized by it would not fit in memory.
            if (item.left < 0 || item.top < 0 || item.right > declared_width || item.bottom > declared_height ||
                item.right <= item.left || item.bottom <= item.top)
                return "form " + std::to_string(form_id) + " item " + std::to_string(item.control_id) +
                       " has the rectangle (" + std::to_string(item.left) + ", " + std::to_string(item.top) + ", " +
                       std::to_string(item.right) + ", " + std::to_string(item.bottom) +
                       ") (left, top, right, bottom), which " +
                       (item.right <= item.left || item.bottom <= item.top
                            ? std::string("has no area")
                            : "is outside its " + std::to_string(declared_width) + " x " +
                                  std::to_string(declared_height) + " layout");
            item.top = resources::scale(item.top, height, declared_height);
            item.left = resources::scale(item.left, width, declared_width);
            item.bottom = resources::scale(item.bottom, height, declared_height);
            item.right = resources::scale(item.right, width, declared_width);
            out.items.push_back(std::move(item));
        }
    }
    return {};
}

std::string print(const TiXmlDocument& doc)
{
    TiXmlPrinter printer;
    printer.SetIndent("  ");
    doc.Accept(&printer);
    return printer.Str();
}

// The copy ends in a comment holding the checksum of everything before it,
// so that a copy changed after it was written (a form id, a number) is made
// again from resources.dat rather than trusted at every start.
const std::string seal_opening = "<!-- content ";
const std::string seal_closing = " -->\n";

std::string sealed(std::string text)
{
    return text + seal_opening + resources::checksum(text) + seal_closing;
}

// Strips the seal; false when there is none or the content does not match it.
bool sealed_content(std::string& bytes)
{
    const std::size_t at = bytes.rfind(seal_opening);
    if (at == std::string::npos)
        return false;
    const std::string content = bytes.substr(0, at);
    if (bytes.compare(at, std::string::npos, seal_opening + resources::checksum(content) + seal_closing) != 0)
        return false;
    bytes = content;
    return true;
}

} // namespace

namespace resources {

bool string_to_int(std::int32_t& out, const std::string& text)
{
    std::size_t pos = 0;
    return text_numbers::read_decimal(text, pos, out);
}

std::int32_t scale(std::int32_t value, std::int32_t screen, std::int32_t declared)
{
    if (declared == 0)
        return value;
    const std::int64_t v = std::int64_t(value) * screen / declared;
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string checksum(const std::string& bytes)
{
    // FNV-1a, 64 bits: enough to tell one resources.dat from the next.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace resources

bool ResourceManager::Load(const std::u16string& language, std::int32_t width, std::int32_t height)
{
    return Load(language, width, height, get_resources_dat_path(), get_cached_resources_dat_path());
}

bool ResourceManager::Load(const std::u16string& language, std::int32_t width, std::int32_t height,
                           const std::u16string& source_path, const std::u16string& cache_path)
{
    // Texts keep their spaces and line breaks exactly as written.
    TiXmlBase::SetCondenseWhiteSpace(false);
    load_error().clear();
    const std::string code = wstring_to_utf8(language);
    const std::string source_name = platform::shown_path(platform::to_path(source_path));

    std::string source_bytes;
    if (!platform::load_file(platform::to_path(source_path), source_bytes, max_document_bytes)) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(platform::to_path(source_path), error);
        if (!error && size > max_document_bytes)
            load_error() = "The resource file " + source_name + " is damaged: it holds " + std::to_string(size) +
                           " bytes, more than the " + std::to_string(max_document_bytes) + " a resource file may hold.";
        else
            load_error() = "The resource file " + source_name + " is missing or cannot be read.";
        return false;
    }
    const std::string sum = resources::checksum(source_bytes);
    const std::string width_text = std::to_string(width);
    const std::string height_text = std::to_string(height);

    loaded_tables tables;
    bool loaded = false;
    std::string cache_bytes;
    if (platform::load_file(platform::to_path(cache_path), cache_bytes, max_document_bytes) &&
        sealed_content(cache_bytes)) {
        TiXmlDocument cache;
        try {
            if (parse(cache, cache_bytes)) {
                const TiXmlElement* root = cache.FirstChildElement();
                const char* made_from = root->Attribute("source");
                const char* made_width = root->Attribute("screenWidth");
                const char* made_height = root->Attribute("screenHeight");
                if (made_from && sum == made_from && made_width && width_text == made_width && made_height &&
                    height_text == made_height)
                    loaded = read_tables(cache, code, width, height, tables).empty();
            }
        } catch (const std::invalid_argument&) {
            loaded = false;
        }
        if (!loaded)
            tables = loaded_tables{};
    }

    if (!loaded) {
        TiXmlDocument doc;
        if (!parse(doc, source_bytes)) {
            load_error() = "The resource file " + source_name + " is damaged: it is not a readable document.";
            return false;
        }
        std::string why;
        try {
            why = read_tables(doc, code, width, height, tables);
        } catch (const std::invalid_argument&) {
            why = "it holds text that is not UTF-8";
        }
        if (!why.empty()) {
            load_error() = "The resource file " + source_name + " is damaged: " + why + ".";
            return false;
        }
        TiXmlElement* root = doc.FirstChildElement();
        root->SetAttribute("source", sum);
        root->SetAttribute("screenWidth", width_text);
        root->SetAttribute("screenHeight", height_text);
        if (held().holding) {
            held().path = cache_path;
            held().bytes = sealed(print(doc));
        } else {
            write_cache(cache_path, sealed(print(doc)));
        }
    }

    item_configs() = std::move(tables.items);
    strings() = std::move(tables.strings);
    languages() = std::move(tables.languages);
    unreadable_texts() = std::move(tables.unreadable);
    return true;
}

void ResourceManager::HoldCacheWrites()
{
    held() = held_cache_write{};
    held().holding = true;
}

void ResourceManager::ReleaseCacheWrites(bool write)
{
    held_cache_write kept = std::move(held());
    held() = held_cache_write{};
    if (write && !kept.bytes.empty())
        write_cache(kept.path, kept.bytes);
}

const std::string& ResourceManager::LoadError()
{
    return load_error();
}

bool ResourceManager::GetLanguages(std::vector<std::u16string>& list)
{
    list = languages();
    return true;
}
