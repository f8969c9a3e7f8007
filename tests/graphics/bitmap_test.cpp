#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "platform/folders.hpp"
#include "platform/disk_seam.hpp"
#include "platform/window.hpp"
#include "tests/graphics/surface_pixels.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using offscreen = notus::traits::device::offscreen;
using surface_pixels::at;
using surface_pixels::bgra;
using surface_pixels::count_not;
using surface_pixels::fill;
using surface_pixels::put;

namespace {

std::u16string wide(const std::filesystem::path& p)
{
    return platform::from_path(p);
}

bool any_size(int, int)
{
    return true;
}

// The picture at the path when it loads whole, of any size.
std::unique_ptr<offscreen> load(const std::u16string& path)
{
    return read_bitmap_file(path, any_size).picture;
}

std::uint32_t le32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
    return v;
}

std::uint32_t le16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8);
}

} // namespace

TEST(BitmapFile, ThreeByTwoRoundTripsWithTheDocumentedHeader)
{
    offscreen s(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            put(s, x, y, bgra{x, y, 10 * x + y, 200});

    test_support::temp_dir dir;
    const auto path = dir.path() / "sprite.bmp";
    ASSERT_TRUE(save_bitmap_file(wide(path), s));
    const std::string bytes = test_support::read_file(path);
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(le32(bytes, 2), 78u);  // file size
    EXPECT_EQ(le32(bytes, 6), 0u);   // reserved
    EXPECT_EQ(le32(bytes, 10), 54u); // pixel offset
    EXPECT_EQ(le32(bytes, 14), 40u); // info header size
    EXPECT_EQ(le32(bytes, 18), 3u);
    EXPECT_EQ(le32(bytes, 22), 2u); // positive although the rows are top-down
    EXPECT_EQ(le16(bytes, 26), 1u);
    EXPECT_EQ(le16(bytes, 28), 32u);
    EXPECT_EQ(le32(bytes, 30), 0u);
    EXPECT_EQ(le32(bytes, 34), 24u); // image size
    for (std::size_t at = 38; at < 54; ++at)
        EXPECT_EQ(bytes[at], 0) << at;
    // The first stored row is the top row, bytes as they lie in memory.
    EXPECT_EQ(std::memcmp(bytes.data() + 54, s.pixels(), 24), 0);

    auto back = load(wide(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(std::memcmp(back->pixels(), s.pixels(), 24), 0);
    const agg::rect_i cb = back->clip_box();
    EXPECT_EQ(cb.x2, 2);
    EXPECT_EQ(cb.y2, 1);
}

TEST(BitmapFile, HandMadeFilesLoadOrAreRefusedByName)
{
    // make_bmp_files.py wrote them; their names start with what must happen.
    const auto folder = test_support::source_dir() / "tests" / "graphics" / "bmp_files";
    int seen = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        SCOPED_TRACE(name);
        ++seen;
        const auto loaded = load(wide(item.path()));
        if (name.rfind("load_", 0) == 0) {
            ASSERT_TRUE(loaded);
            const std::string bytes = test_support::read_file(item.path());
            ASSERT_GE(bytes.size(), 54 + loaded->byte_size());
            EXPECT_EQ(std::memcmp(loaded->pixels(), bytes.data() + 54, loaded->byte_size()), 0);
        } else {
            EXPECT_EQ(name.rfind("refuse_", 0), 0u);
            EXPECT_FALSE(loaded);
        }
    }
    EXPECT_GE(seen, 10);
}

TEST(BitmapFile, StoredRowsAreTakenTopFirstWhateverOtherToolsMeant)
{
    // A bottom-up file from another tool keeps its stored order: upside down.
    const auto path = test_support::source_dir() / "tests/graphics/bmp_files/load_bottom_up_3x2.bmp";
    const std::string bytes = test_support::read_file(path);
    const auto loaded = load(wide(path));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->height(), 2);
    EXPECT_EQ(std::memcmp(loaded->pixels(), bytes.data() + 54, 12), 0); // first stored row on top
}

// The skin's cache lives in the player folder, whose path may not be UTF-8:
// the picture is written to and read from that very folder.
TEST(BitmapFile, APictureInAFolderWhosePathIsNotUtf8IsWrittenAndReadThere)
{
    test_support::temp_dir dir;
    const auto folder = dir.path() / "j\xFCrgen";
    std::filesystem::create_directory(folder);
    offscreen s(2, 1);
    fill(s, bgra{1, 2, 3, 4});
    ASSERT_TRUE(save_bitmap_file(wide(folder / "cache.bmp"), s));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "cache.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "j_rgen"));
    const auto back = load(wide(folder / "cache.bmp"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 2);
}

TEST(BitmapFile, MissingFilesAndFailedWritesAreReported)
{
    test_support::temp_dir dir;
    EXPECT_FALSE(load(wide(dir.path() / "missing.bmp")));

    offscreen s(2, 2);
    EXPECT_FALSE(save_bitmap_file(wide(dir.path() / "no-folder" / "x.bmp"), s));

    // A write that fails half way leaves the earlier file as it was.
    const auto path = dir.path() / "kept.bmp";
    fill(s, bgra{1, 2, 3, 4});
    ASSERT_TRUE(save_bitmap_file(wide(path), s));
    const std::string before = test_support::read_file(path);
    fill(s, bgra{9, 9, 9, 9});
    {
        const platform::disk_seam failing(platform::disk_step_kind::write, EIO);
        EXPECT_FALSE(save_bitmap_file(wide(path), s));
    }
    EXPECT_EQ(test_support::read_file(path), before);

    auto shared = load(wide(path));
    ASSERT_TRUE(shared);
    EXPECT_EQ(at(*shared, 1, 1), (bgra{1, 2, 3, 4}));
}

TEST(BitmapFile, DecodesOnlyWhatTheBytesHold)
{
    offscreen s(5, 4);
    fill(s, bgra{4, 3, 2, 200});
    const std::string good = encode_bitmap(s);
    const auto* data = reinterpret_cast<const std::uint8_t*>(good.data());
    EXPECT_TRUE(decode_bitmap(data, good.size()));
    // Every shorter prefix misses bytes and is refused.
    for (std::size_t n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(decode_bitmap(data, n)) << n;
    }
    EXPECT_FALSE(decode_bitmap(nullptr, 100));
}

TEST(BitmapFile, SidesFromOneTo32767AreReadAndNoOthers)
{
    struct size_case {
        std::int32_t width, height;
        bool loads;
    } cases[] = {
        {1, 1, true},      {32767, 1, true}, {1, 32767, true}, {32768, 1, false},
        {1, 32768, false}, {0, 1, false},    {1, 0, false},    {-1, 1, false},
    };
    for (const size_case& c : cases) {
        // A header that says the size, followed by every pixel byte it asks for.
        offscreen one(1, 1);
        std::string bytes = encode_bitmap(one).substr(0, 54);
        for (int k = 0; k < 4; ++k) {
            bytes[18 + k] = static_cast<char>((static_cast<std::uint32_t>(c.width) >> (8 * k)) & 0xFF);
            bytes[22 + k] = static_cast<char>((static_cast<std::uint32_t>(c.height) >> (8 * k)) & 0xFF);
        }
        if (c.loads)
            bytes.append(static_cast<std::size_t>(c.width) * c.height * 4, '\x11');
        const auto loaded = decode_bitmap(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(static_cast<bool>(loaded), c.loads) << c.width << " x " << c.height;
        if (loaded) {
            EXPECT_EQ(at(*loaded, c.width - 1, c.height - 1), (bgra{0x11, 0x11, 0x11, 0x11}));
        }
    }
}

namespace {

// The game's header for a width x height picture, with the bits per pixel given.
std::string header(std::uint32_t width, std::uint32_t height, int bits = 32)
{
    offscreen one(1, 1);
    std::string bytes = encode_bitmap(one).substr(0, 54);
    for (int k = 0; k < 4; ++k) {
        bytes[18 + k] = static_cast<char>((width >> (8 * k)) & 0xFF);
        bytes[22 + k] = static_cast<char>((height >> (8 * k)) & 0xFF);
    }
    bytes[28] = static_cast<char>(bits);
    return bytes;
}

// The bytes, then as many bytes of nothing as make the file `size` long
// (a sparse file: they take no room on disk).
void write_sparse(const std::filesystem::path& path, const std::string& bytes, off_t size)
{
    test_support::write_file(path, bytes);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

} // namespace

// A picture file is judged by its header before a pixel is read: what is no
// picture of the game's is refused with a reason for the line that names it,
// and what its reader cannot use costs nothing however large the file. The
// 32767 x 2047 picture is 268 MB: read whole, it took seconds of CPU time.
TEST(BitmapFile, IsJudgedByItsHeaderAtOnceAndRefusalsSayWhy)
{
    using outcome = bitmap_file::outcome;
    test_support::temp_dir dir;
    const auto at = [&](const char* name) { return dir.path() / name; };
    ASSERT_EQ(::mkfifo(at("fifo.bmp").c_str(), 0600), 0);
    std::filesystem::create_directory(at("folder.bmp"));
    test_support::write_file(at("one_bit.bmp"), header(48, 48, 1) + std::string(48 * 48 / 8, '\xff'));
    test_support::write_file(at("short_header.bmp"), header(48, 48).substr(0, 30));
    test_support::write_file(at("short_pixels.bmp"), header(48, 48) + std::string(48 * 47 * 4, '\x11'));
    write_sparse(at("huge.bmp"), header(32767, 2047), 54 + 32767ll * 2047 * 4);
    write_sparse(at("huge_cut.bmp"), header(32767, 2047), 54 + 4096);
    // A small picture the reader can use, followed by 268 MB it never reads.
    write_sparse(at("long_tail.bmp"), header(2, 2) + std::string(16, '\x22'), 268000000);
    // Nothing there, however the path says it: no picture, and no fault to name.
    test_support::write_file(at("plain"), "a file where a folder should be");
    std::filesystem::create_symlink(at("nowhere.bmp"), at("dangling.bmp"));

    const std::function<bool(int, int)> icon = platform::window_icon_fits;
    const std::function<bool(int, int)> any = [](int, int) { return true; };
    struct row {
        const char* name;
        const std::function<bool(int, int)>& fits;
        outcome result;
        const char* why; // the start of it
    };
    // clang-format off
    const row rows[] = {
        {"fifo.bmp",         any,  outcome::refused,    "it is a FIFO"},
        {"folder.bmp",       any,  outcome::refused,    "it is a folder"},
        {"one_bit.bmp",      any,  outcome::refused,    "it is not a picture the game reads"},
        {"short_header.bmp", any,  outcome::refused,    "it is cut short: 30 bytes"},
        {"short_pixels.bmp", any,  outcome::refused,    "it is cut short: 9078 bytes where its 48 x 48 pixels take 9270"},
        {"missing.bmp",      any,  outcome::missing,    ""},
        {"plain/under.bmp",  any,  outcome::missing,    ""},
        {"dangling.bmp",     any,  outcome::missing,    ""},
        {"huge.bmp",         icon, outcome::other_size, "it is 32767 x 2047 pixels"},
        {"huge_cut.bmp",     icon, outcome::other_size, "it is 32767 x 2047 pixels"},
        {"huge_cut.bmp",     any,  outcome::refused,    "it is cut short: 4150 bytes"},
        {"long_tail.bmp",    any,  outcome::loaded,     ""},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        bitmap_file file;
        // A few milliseconds at most, even in the sanitizer build.
        EXPECT_TRUE(test_support::costs_within({0.1, 0.1}, [&] { file = read_bitmap_file(wide(at(r.name)), r.fits); }));
        EXPECT_EQ(file.result, r.result);
        EXPECT_EQ(file.why.rfind(r.why, 0), 0u) << file.why;
        EXPECT_EQ(static_cast<bool>(file.picture), r.result == outcome::loaded);
    }
    const bitmap_file tail = read_bitmap_file(wide(at("long_tail.bmp")), any);
    ASSERT_TRUE(tail.picture);
    EXPECT_EQ(surface_pixels::at(*tail.picture, 1, 1), (bgra{0x22, 0x22, 0x22, 0x22}));
}

// The line that names a picture left out: the file, why, and what the game
// does without it.
TEST(BitmapFile, APictureLeftOutIsNamedInOneLine)
{
    test_support::stderr_capture capture;
    say_bitmap_left_out(u"/install/resources/icon.bmp", "it is a folder", "the window has no icon");
    EXPECT_EQ(capture.take(), "varnholt: /install/resources/icon.bmp: it is a folder; the window has no icon\n");
}

TEST(ScaledDrawing, StretchesTheSourceOverTheWholeDestination)
{
    // Quadrants of a 100 x 50 source, stretched twice across and four times down.
    offscreen src(100, 50);
    const bgra tl{0, 0, 255, 255}, tr{0, 255, 0, 255}, bl{255, 0, 0, 255}, br{255, 255, 255, 255};
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            put(src, x, y, x < 50 ? (y < 25 ? tl : bl) : (y < 25 ? tr : br));

    offscreen dst(200, 200);
    const bgra marker{7, 7, 7, 7}; // no blend of the source can give this
    fill(dst, marker);
    dst.set_clip_box(0, 0, 10, 10);
    draw_surface_scaled(dst, src);

    EXPECT_EQ(count_not(dst, marker), 200 * 200);
    EXPECT_EQ(dst.clip_box().x2, 199);
    EXPECT_EQ(at(dst, 50, 50), tl);
    EXPECT_EQ(at(dst, 150, 50), tr);
    EXPECT_EQ(at(dst, 50, 150), bl);
    EXPECT_EQ(at(dst, 150, 150), br);
    // The quadrant border moved to 100 across and 100 down.
    EXPECT_EQ(at(dst, 98, 96), tl);
    EXPECT_EQ(at(dst, 102, 104), br);
    // At the edges the near-black outside colour is mixed in.
    EXPECT_LT(at(dst, 0, 0).r, 255);
    EXPECT_EQ(at(dst, 0, 0).a, 255);
    EXPECT_LT(at(dst, 199, 199).b, 255);

    // Shrinking and degenerate sizes stay within the surfaces.
    offscreen small(7, 3);
    draw_surface_scaled(small, dst);
    EXPECT_EQ(at(small, 1, 0).r, 255);
    offscreen empty(0, 0);
    draw_surface_scaled(small, empty);
    draw_surface_scaled(empty, src);
}

TEST(Background, IsAClearedScreenSizedSurfaceEvenWithoutALogo)
{
    create_background_surface(64, 48);
    ASSERT_TRUE(background_surface());
    EXPECT_EQ(background_surface()->width(), 64);
    EXPECT_EQ(background_surface()->height(), 48);
    const bool logo = std::filesystem::exists(test_support::resources_dir() / "current_logo.bmp");
    if (logo) {
        EXPECT_EQ(at(*background_surface(), 32, 24).a, 255);
    } else {
        EXPECT_EQ(count_not(*background_surface(), bgra{}), 0);
    }
    background_surface().reset();
}
