// Makes resources.dat, the layouts and texts of every form, from one layout
// table (layout.txt) and one text table per language (texts_<code>.txt, English
// first), so that a layout is written once for all languages.
//
//   resgen <table folder> <out resources.dat>
//   resgen --check <table folder> <committed resources.dat>
//
// A table that names a control the layout lacks, leaves a control without the
// text its kind needs, or gives a text with spaces at an end or an ampersand,
// stops the generator with a message.
//
// The tables also give the names the code calls forms, controls and texts by
// ("form 2 @game", "2 6 board ... @board", "1002 @version = Version"); the
// build turns them into constants (resource_manager/resource_names.hpp.in).
// They do not reach resources.dat, but a bad or repeated name stops the
// generator here rather than the compiler later.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "tools/tool_main/tool_main.hpp"

namespace fs = std::filesystem;

namespace {

// One control line of the layout. The pair of form and id identifies it, in the language tables
// too. fixed_text stays empty except for an arrow, and line is kept so that a text missing later
// can be reported against the layout.
struct control {
    int form = 0, id = 0, tab = 0, order = 0, left = 0, top = 0, right = 0, bottom = 0;
    std::string kind;
    std::string fixed_text;
    int line = 0;
};

// One size shared by all forms, and the controls in the order of their lines, which generate keeps
// within each form.
struct layout {
    int width = 0, height = 0;
    std::vector<control> controls;
};

// The texts of one language: those of controls by (form, id), the free ones by number. The ordered
// map makes generate write the numbered texts in ascending order, however the table lists them.
struct language {
    std::string code;
    std::map<std::pair<int, int>, std::string> control_texts;
    std::map<int, std::string> strings;
};

// Ends the program at once, so the code after a failed check can rely on what was checked. The
// output is written after build has returned, so a bad table leaves the existing resources.dat as
// it was.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    std::fprintf(stderr, "resgen: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// Strips spaces, tabs and the carriage return that a CRLF table leaves at a line's end. A newline
// is not stripped, so read_language tests for it separately.
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The names given so far, one set per kind of thing named ("form", a form's
// controls, "text"), so that a name is given once.
using name_book = std::map<std::string, std::vector<std::string>>;

// Takes "@game" and "@_x2" but not "@2x" or "@Game": the character after the @ must be a
// lower-case letter or an underscore. The length is tested first because word[1] is read next.
bool is_name(const std::string& word)
{
    if (word.size() < 2 || word[0] != '@' || !(word[1] == '_' || (word[1] >= 'a' && word[1] <= 'z')))
        return false;
    return std::all_of(word.begin() + 1, word.end(),
                       [](char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Takes a trailing "@name" off the words of a line and checks it.
std::string take_name(std::string& rest, name_book& book, const std::string& kind, const std::string& where)
{
    // Everything from the last @ to the end must be the name. From "1002 @version" this returns
    // "@version" and leaves "1002" in rest; without an @ it returns an empty string and leaves
    // rest alone.
    const auto at = rest.rfind('@');
    if (at == std::string::npos)
        return {};
    const std::string word = trim(rest.substr(at));
    if (!is_name(word))
        fail(where, "a name is @ and lower-case letters, digits and underscores: " + word);
    // Each kind has its own list, made on first use, so two forms may both have a control named
    // @board, but one form may not have it twice.
    std::vector<std::string>& names = book[kind];
    if (std::find(names.begin(), names.end(), word) != names.end())
        fail(where, "the name " + word + " twice");
    names.push_back(word);
    rest = trim(rest.substr(0, at));
    return word;
}

// Blank lines are kept, so that a position in the result plus one is the line number shown in
// messages.
std::vector<std::string> read_lines(const fs::path& p)
{
    std::istringstream in(tools::read_input(p));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Kinds whose text each language table must supply. The three tests build on one another: a kind
// listed here may have a text and is known as well, so a new kind goes into the narrowest list
// that fits.
bool needs_text(const std::string& kind)
{
    static const char* const kinds[] = {"button", "glyph", "label", "box", "checkbox", "tabs"};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// The three kinds added here may go without a text; generate then writes an empty element for
// them.
bool may_have_text(const std::string& kind)
{
    return needs_text(kind) || kind == "boxed" || kind == "textbox" || kind == "message";
}

// The names after "message" are kinds that take no text from a language table; read_language
// refuses one for them.
bool known_kind(const std::string& kind)
{
    static const char* const others[] = {"boxed", "textbox", "message", "rect", "board",  "panel", "hud",
                                         "list",  "combo",   "slider",  "edit", "viewer", "arrow"};
    return needs_text(kind) || std::find(std::begin(others), std::end(others), kind) != std::end(others);
}

layout read_layout(const fs::path& p)
{
    layout l;
    name_book names;
    int n = 0;
    for (const std::string& raw : read_lines(p)) {
        ++n;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        const std::string where = p.filename().string() + ":" + std::to_string(n);
        if (line.rfind("size ", 0) == 0) {
            std::string word;
            in >> word >> l.width >> l.height;
            // Catches missing or non-numeric values through the stream state, and zero or negative
            // ones by value.
            if (!in || l.width <= 0 || l.height <= 0)
                fail(where, "a size needs a width and a height");
            continue;
        }
        if (line.rfind("form ", 0) == 0) {
            std::string word, rest;
            int form = -1;
            in >> word >> form;
            std::getline(in, rest);
            rest = trim(rest);
            // The getline above fails when nothing follows the number, so a bare "form 2" is
            // refused here. take_name has to run before rest is tested: it cuts the name off, and
            // whatever remains, such as the x in "form 2 x @game", is an error.
            if (!in || form < 0 || take_name(rest, names, "form", where).empty() || !rest.empty())
                fail(where, "expected: form number @name");
            continue;
        }
        control c;
        c.line = n;
        in >> c.form >> c.id >> c.kind >> c.tab >> c.order >> c.left >> c.top >> c.right >> c.bottom;
        // Tested before the getline below, which may fail without harm: a line that ends right
        // after bottom has neither text nor name, and fixed_text then stays empty.
        if (!in)
            fail(where, "expected: form control kind tab order left top right bottom [text]");
        std::getline(in, c.fixed_text);
        c.fixed_text = trim(c.fixed_text);
        // The name comes off before the text is judged, or "@board" would count as a text in the
        // layout. The returned name is dropped, since generate has no use for it.
        take_name(c.fixed_text, names, "form " + std::to_string(c.form), where);
        if (!known_kind(c.kind))
            fail(where, "unknown kind " + c.kind);
        if (c.right <= c.left || c.bottom <= c.top)
            fail(where, "an empty rectangle");
        // An arrow's text is the same in all languages: it is written here, and a language table
        // cannot replace it because may_have_text refuses the kind.
        if (!c.fixed_text.empty() && c.kind != "arrow")
            fail(where, "only an arrow has its text in the layout");
        for (const control& other : l.controls)
            if (other.form == c.form && other.id == c.id)
                fail(where, "control " + std::to_string(c.form) + "/" + std::to_string(c.id) + " twice");
        l.controls.push_back(c);
    }
    // Width is still zero just when no size line was read, as an accepted one has a positive
    // width.
    if (l.width <= 0)
        fail(p.string(), "no size line");
    return l;
}

std::string unescape(const std::string& text, const std::string& where)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; the loop's own increment then steps past
        // it.
        if (++i == text.size())
            fail(where, "a backslash at the end");
        switch (text[i]) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            fail(where, std::string("unknown escape \\") + text[i]);
        }
    }
    return out;
}

// Reads one table against the finished layout, so layout.txt has to be read first. Lines may come
// in any order; whether a text is missing is settled after the last one.
language read_language(const fs::path& p, const layout& l)
{
    language lang;
    name_book names;
    int n = 0;
    for (const std::string& raw : read_lines(p)) {
        ++n;
        const std::string line = trim(raw);
        const std::string where = p.filename().string() + ":" + std::to_string(n);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("language ", 0) == 0) {
            lang.code = trim(line.substr(9));
            continue;
        }
        // The first " = " separates key from text, so a text may contain another. The line is
        // already trimmed, so a key with nothing after the sign has no separator left and is
        // refused here.
        const auto eq = line.find(" = ");
        if (eq == std::string::npos)
            fail(where, "expected: key = text");
        // Just the key is searched for a name, which leaves an @ in the text untouched.
        std::string key = trim(line.substr(0, eq));
        take_name(key, names, "text", where);
        const std::string text = unescape(line.substr(eq + 3), where);
        // Checked after unescaping, so that an escaped line break at either end is caught too.
        // Extra spaces after the separator are still in the text and are refused rather than
        // dropped.
        if (text.empty() || text != trim(text) || text.front() == '\n' || text.back() == '\n')
            fail(where, "a text is never empty and has no spaces at its ends");
        if (text.find('&') != std::string::npos)
            fail(where, "no ampersand in a text");
        // A slash marks a control's text: "2/6" is control 6 of form 2, while "1002" is a numbered
        // text.
        const auto slash = key.find('/');
        try {
            if (slash == std::string::npos) {
                const int number = std::stoi(key);
                // emplace leaves the first entry in place and reports the repeat, where assigning
                // through [] would silently replace it.
                if (!lang.strings.emplace(number, text).second)
                    fail(where, "text " + key + " twice");
            } else {
                const int form = std::stoi(key.substr(0, slash));
                const int id = std::stoi(key.substr(slash + 1));
                const auto it = std::find_if(l.controls.begin(), l.controls.end(),
                                             [&](const control& c) { return c.form == form && c.id == id; });
                if (it == l.controls.end())
                    fail(where, "the layout has no control " + key);
                if (!may_have_text(it->kind))
                    fail(where, "a " + it->kind + " shows no text");
                if (!lang.control_texts.emplace(std::make_pair(form, id), text).second)
                    fail(where, "control " + key + " twice");
            }
        } catch (const std::logic_error&) {
            fail(where, "a key is a number or form/control");
        }
    }
    if (lang.code.empty())
        fail(p.string(), "no language line");
    for (const control& c : l.controls)
        if (needs_text(c.kind) && !lang.control_texts.count({c.form, c.id}))
            fail(p.string(), "control " + std::to_string(c.form) + "/" + std::to_string(c.id) + " (" + c.kind +
                                 ", layout line " + std::to_string(c.line) + ") needs a text");
    return lang;
}

// Makes text fit for XML content and for a quoted attribute. Line breaks become character
// references because an XML parser normalises raw ones, turning CR LF into a single LF. Each
// character is looked at once, so the ampersands added here are not escaped again.
std::string escape(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// The result depends on nothing but the arguments, with no date or path in it: --check compares it
// byte for byte with the committed file. The layout is repeated in full for each language, with
// that language's texts filled in.
std::string generate(const layout& l, const std::vector<language>& langs)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<!-- Made by tools/resgen from layout.txt and texts_*.txt: edit those, not this. -->\n";
    out << "<resources>\n";
    for (const language& lang : langs) {
        out << "  <language value=\"" << escape(lang.code) << "\">\n";
        out << "    <Forms>\n";
        out << "      <layout width=\"" << l.width << "\" height=\"" << l.height << "\">\n";
        // Collects each form number once and sorts them, so forms come out in ascending order even
        // if their controls are scattered over the layout. A form line without controls leaves no
        // trace in the output.
        std::vector<int> forms;
        for (const control& c : l.controls)
            if (std::find(forms.begin(), forms.end(), c.form) == forms.end())
                forms.push_back(c.form);
        std::sort(forms.begin(), forms.end());
        for (int form : forms) {
            out << "        <form id=\"" << form << "\">\n";
            for (const control& c : l.controls) {
                if (c.form != form)
                    continue;
                out << "          <control id=\"" << c.id << "\" tabIndex=\"" << c.tab << "\" orderIndex=\"" << c.order
                    << "\" top=\"" << c.top << "\" left=\"" << c.left << "\" bottom=\"" << c.bottom << "\" right=\""
                    << c.right << "\">";
                // The language's text comes first, then the fixed text of an arrow; for the
                // remaining kinds the fixed text is empty.
                const auto it = lang.control_texts.find({c.form, c.id});
                out << escape(it != lang.control_texts.end() ? it->second : c.fixed_text) << "</control>\n";
            }
            out << "        </form>\n";
        }
        out << "      </layout>\n";
        out << "    </Forms>\n";
        out << "    <Strings>\n";
        for (const auto& [number, text] : lang.strings)
            out << "      <text id=\"" << number << "\">" << escape(text) << "</text>\n";
        out << "    </Strings>\n";
        out << "  </language>\n";
    }
    out << "</resources>\n";
    return out.str();
}

std::string build(const fs::path& folder)
{
    const layout l = read_layout(folder / "layout.txt");
    std::vector<language> langs;
    // English must be at index 0: the comparison below measures the other languages against
    // langs[0], and it is written first.
    langs.push_back(read_language(folder / "texts_en.txt", l));
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("texts_", 0) == 0 && entry.path().extension() == ".txt" && name != "texts_en.txt")
            others.push_back(entry.path());
    }
    // A directory is listed in no particular order; without the sort the same tables could give
    // different bytes on another machine and fail --check.
    std::sort(others.begin(), others.end());
    for (const fs::path& p : others)
        langs.push_back(read_language(p, l));
    // Every language has every numbered text, and no more.
    for (std::size_t i = 1; i < langs.size(); ++i) {
        const std::string file = "texts_" + langs[i].code + ".txt";
        // Two passes, one for each direction: the first finds texts a language lacks, the second
        // those it has beyond English. Control texts need no such pass, as read_language has held
        // them against the layout.
        for (const auto& [number, text] : langs[0].strings)
            if (!langs[i].strings.count(number))
                fail(file, "text " + std::to_string(number) + " is missing");
        for (const auto& [number, text] : langs[i].strings)
            if (!langs[0].strings.count(number))
                fail(file, "text " + std::to_string(number) + " is not in English");
    }
    return generate(l, langs);
}

} // namespace

constexpr char usage[] = "usage: resgen <table folder> <out resources.dat>\n"
                         "       resgen --check <table folder> <resources.dat>\n";

static int tool_main(const tools::arguments& args)
{
    const bool check = args.has("--check");
    if (args.operands.size() != 2)
        throw tools::bad_command_line();
    const fs::path folder = args.operands[0];
    const fs::path target = args.operands[1];
    // The tables are read and checked in full before the target is touched, and --check applies
    // the same checks as a normal run.
    const std::string made = build(folder);
    if (check) {
        // An exact comparison, so a changed line ending also counts as a difference. The exit
        // status of 1 lets a build or script stop on a stale file.
        if (tools::read_input(target) != made) {
            std::fprintf(stderr, "resgen: %s is not what the tables in %s make; run resgen %s %s\n",
                         target.string().c_str(), folder.string().c_str(), folder.string().c_str(),
                         target.string().c_str());
            return 1;
        }
        return 0;
    }
    tools::write_output(target, made);
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_tool("resgen", usage, "--check", argc, argv, tool_main);
}
