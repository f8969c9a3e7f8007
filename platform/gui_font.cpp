#include "platform/gui_font.hpp"

#include "foundation/utf.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::gui_font {

namespace {

// 13 pixels per em gives DejaVu Sans an ascent of 13 and a descent of just
// over 3 pixels. The line is cut to 16 (the descent rounded down), the cell
// of the classic desktop dialog font the layouts were made for: the text
// box's 20-pixel pitch and the help viewer's rows follow from it. Only the
// lowest sliver of a descender can reach below the line.
constexpr int pixel_size = 13;

struct glyph {
    int advance = 0;
    int left = 0; // bitmap offset from the pen position
    int top = 0;  // bitmap top above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage; // width * rows bytes
};

// A face of the system's, found through fontconfig, for the characters the
// GUI font lacks (a player's name in Chinese or Japanese): better a glyph from
// another face than an empty box.
struct fallback_face {
    std::string file;
    int index = 0;
    FT_Face face = nullptr;
};

// The file and face index of an installed scalable face that has the
// character, or an empty file when there is none.
std::pair<std::string, int> system_face_for(char32_t code_point)
{
    std::pair<std::string, int> found{"", 0};
    if (!FcInit())
        return found;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, code_point);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // The best match need not have the character at all.
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, code_point) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
                index = 0;
            found = {reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}

class face_holder {
public:
    ~face_holder() { unload(); }

    void unload()
    {
        glyphs_.clear();
        for (fallback_face& f : fallbacks_)
            if (f.face)
                FT_Done_Face(f.face);
        fallbacks_.clear();
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
        face_ = nullptr;
        library_ = nullptr;
        bytes_.clear();
    }

    void ensure_loaded()
    {
        if (face_)
            return;
        const std::filesystem::path file = file_.empty() ? default_font_file() : file_;
        // Through the one loader: a FIFO or a device in the font's place
        // must not hold the program.
        std::string bytes;
        if (!load_file(file, bytes, max_font_file))
            throw std::runtime_error("The font file " + shown_path(file) +
                                     " cannot be read: " + why_not_loaded(file, max_font_file) + ".");
        const std::string damaged = "The font file " + shown_path(file) + " is damaged: it is not a font.";
        if (bytes.empty())
            throw std::runtime_error(damaged);
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            throw std::runtime_error("The font library cannot be started.");
        bytes_ = std::move(bytes);
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                               static_cast<FT_Long>(bytes_.size()), 0, &face) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0) {
            if (face)
                FT_Done_Face(face);
            FT_Done_FreeType(lib);
            bytes_.clear();
            throw std::runtime_error(damaged);
        }
        library_ = lib;
        face_ = face;
        ascent_ = static_cast<int>((face_->size->metrics.ascender + 63) >> 6);
        // The size metrics come rounded up; the face's own descender scaled
        // to the size keeps the fraction, which is dropped here.
        const int descent = static_cast<int>((-FT_MulFix(face_->descender, face_->size->metrics.y_scale)) >> 6);
        line_height_ = ascent_ + descent;
    }

    const glyph& get(char32_t code_point)
    {
        ++work_.characters;
        auto it = glyphs_.find(code_point);
        if (it != glyphs_.end())
            return it->second;
        ++work_.lookups;
        glyph g;
        FT_Face face = face_;
        FT_UInt index = FT_Get_Char_Index(face_, code_point);
        if (index == 0 && code_point >= 0x20)
            if (FT_Face other = fallback_for(code_point)) {
                face = other;
                index = FT_Get_Char_Index(other, code_point);
            }
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            // No real face moves the pen back; a broken one that claimed to
            // would make a text narrower than its start, and measuring could
            // no longer stop where the start passes a box. It counts as 0.
            g.advance = std::max(static_cast<int>((slot->advance.x + 32) >> 6), 0);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            const FT_Bitmap& bm = slot->bitmap;
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
                g.width = static_cast<int>(bm.width);
                g.rows = static_cast<int>(bm.rows);
                g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
                for (int r = 0; r < g.rows; ++r)
                    std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch, g.width,
                                g.coverage.begin() + static_cast<std::ptrdiff_t>(r) * g.width);
            }
        }
        return glyphs_.emplace(code_point, std::move(g)).first->second;
    }

    bool has(char32_t code_point)
    {
        if (FT_Get_Char_Index(face_, code_point) != 0)
            return true;
        const FT_Face other = code_point >= 0x20 ? fallback_for(code_point) : nullptr;
        return other && FT_Get_Char_Index(other, code_point) != 0;
    }

    int ascent() const { return ascent_; }
    int line_height() const { return line_height_; }
    work_counts work() const { return work_; }
    std::filesystem::path file_;

private:
    // The system face that has the character, opened once at the GUI font's
    // size; nullptr when no face has it.
    FT_Face fallback_for(char32_t code_point)
    {
        const auto [file, index] = system_face_for(code_point);
        if (file.empty())
            return nullptr;
        for (const fallback_face& f : fallbacks_)
            if (f.file == file && f.index == index)
                return f.face;
        FT_Face face = nullptr;
        if (FT_New_Face(library_, file.c_str(), index, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0) {
            if (face)
                FT_Done_Face(face);
            face = nullptr;
        }
        // A face that failed to open is remembered too, so it is tried once.
        fallbacks_.push_back({file, index, face});
        return face;
    }

    std::string bytes_;
    std::vector<fallback_face> fallbacks_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int ascent_ = 0;
    int line_height_ = 0;
    std::unordered_map<char32_t, glyph> glyphs_;
    work_counts work_; // kept through unload: the counts are the program's
};

std::mutex& font_mutex()
{
    static std::mutex m;
    return m;
}

face_holder& holder()
{
    static face_holder h;
    return h;
}

// Calls f(code_point) for each character; a lone surrogate draws nothing.
template <class F>
void for_each_code_point(std::u16string_view text, F&& f)
{
    for (std::size_t i = 0; i < text.size();) {
        const utf16_char c = read_utf16_char(text, i);
        i += static_cast<std::size_t>(c.units);
        if (!c.lone)
            f(c.code_point);
    }
}

} // namespace

std::filesystem::path default_font_file()
{
    return platform::to_path(get_resources_folder()) / "gui_font.ttf";
}

void set_font_file(const std::filesystem::path& path)
{
    std::lock_guard lock(font_mutex());
    holder().unload();
    holder().file_ = path;
}

int line_height()
{
    std::lock_guard lock(font_mutex());
    holder().ensure_loaded();
    return holder().line_height();
}

int ascent()
{
    std::lock_guard lock(font_mutex());
    holder().ensure_loaded();
    return holder().ascent();
}

text_size measure(std::u16string_view text)
{
    std::lock_guard lock(font_mutex());
    face_holder& h = holder();
    h.ensure_loaded();
    text_size size;
    size.cy = h.line_height();
    for_each_code_point(text, [&](char32_t cp) { size.cx += h.get(cp).advance; });
    return size;
}

text_size measure_up_to(std::u16string_view text, int limit)
{
    std::lock_guard lock(font_mutex());
    face_holder& h = holder();
    h.ensure_loaded();
    text_size size;
    size.cy = h.line_height();
    for (std::size_t i = 0; i < text.size() && size.cx <= limit;) {
        const utf16_char c = read_utf16_char(text, i);
        i += static_cast<std::size_t>(c.units);
        if (!c.lone)
            size.cx += h.get(c.code_point).advance;
    }
    return size;
}

work_counts work_done()
{
    std::lock_guard lock(font_mutex());
    return holder().work();
}

bool has_character(char32_t code_point)
{
    std::lock_guard lock(font_mutex());
    face_holder& h = holder();
    h.ensure_loaded();
    return h.has(code_point);
}

void draw(std::u16string_view text, const pixel_view& target, int x, int y, const clip_rect& clip)
{
    std::lock_guard lock(font_mutex());
    face_holder& h = holder();
    h.ensure_loaded();
    if (!target.pixels || target.width <= 0 || target.height <= 0)
        return;
    const int cl = std::max(clip.left, 0);
    const int ct = std::max(clip.top, 0);
    const int cr = std::min(clip.right, target.width);
    const int cb = std::min(clip.bottom, target.height);
    if (cl >= cr || ct >= cb)
        return;
    const int baseline = y + h.ascent();
    int pen = x;
    for_each_code_point(text, [&](char32_t cp) {
        const glyph& g = h.get(cp);
        const int gx = pen + g.left;
        const int gy = baseline - g.top;
        pen += g.advance;
        const int x0 = std::max(gx, cl), x1 = std::min(gx + g.width, cr);
        const int y0 = std::max(gy, ct), y1 = std::min(gy + g.rows, cb);
        for (int py = y0; py < y1; ++py) {
            std::uint8_t* row = target.pixels + static_cast<std::ptrdiff_t>(py) * target.stride;
            const std::uint8_t* cov = g.coverage.data() + static_cast<std::ptrdiff_t>(py - gy) * g.width;
            for (int px = x0; px < x1; ++px) {
                const unsigned a = cov[px - gx];
                if (a == 0)
                    continue;
                std::uint8_t* p = row + static_cast<std::ptrdiff_t>(px) * 4;
                const unsigned keep = 255 - a;
                // Premultiplied "source over" with a black source of alpha a.
                p[0] = static_cast<std::uint8_t>((p[0] * keep + 127) / 255);
                p[1] = static_cast<std::uint8_t>((p[1] * keep + 127) / 255);
                p[2] = static_cast<std::uint8_t>((p[2] * keep + 127) / 255);
                p[3] = static_cast<std::uint8_t>(a + (p[3] * keep + 127) / 255);
            }
        }
    });
}

} // namespace platform::gui_font
