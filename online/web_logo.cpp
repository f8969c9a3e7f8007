/*
 * Judges bytes as a logo by parsing them and measuring the outline of the root's first child
 * element. Reading the link and loading the stored file both go through that check, so a link is
 * never taken from a picture that fails it. Loading also deletes a file that fails.
 */
#include "online/web_logo.hpp"

#include <cmath>

#include <tinyxml.h>

#include "graphics/svg_reader.hpp"
#include "platform/safe_file.hpp"
#include "platform/web_address.hpp"

namespace online {

const char web_logo_file_name[] = "web_logo.svg";

bool is_valid_logo(std::string_view bytes)
{
    TiXmlDocument doc;
    if (!agg::svg::parse_document(doc, bytes))
        return false;
    const TiXmlElement* root = agg::svg::root_element(doc);
    // The splash starts drawing at the root's first child element.
    if (!root || !root->FirstChildElement())
        return false;
    try {
        agg::svg::path_renderer path;
        agg::svg::read_element(*root->FirstChildElement(), path);
        path.expand(0.0);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        path.bounding_rect(&x1, &y1, &x2, &y2);
        const double w = x2 - x1;
        const double h = y2 - y1;
        // Bounds of 0 to 10 across and 5 to 5 down give w = 10 and h = 0, so a flat line is
        // refused; inverted bounds give a negative size and fail too.
        return std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0;
    } catch (const agg::svg::exception&) {
        return false;
    }
}

std::string logo_site_address(std::string_view bytes)
{
    if (!is_valid_logo(bytes))
        return {};
    // The check above keeps its parsed document to itself, so the bytes are parsed again here.
    TiXmlDocument doc;
    if (!agg::svg::parse_document(doc, bytes))
        return {};
    const TiXmlElement* root = agg::svg::root_element(doc);
    const char* url = root ? root->Attribute("url") : nullptr;
    // The attribute's text belongs to doc, so it is copied before doc goes.
    return url && platform::is_web_address(url) ? std::string(url) : std::string();
}

std::optional<std::string> load_web_logo(const std::filesystem::path& settings_folder)
{
    const std::filesystem::path file = settings_folder / web_logo_file_name;
    std::string bytes;
    if (!platform::load_file(file, bytes, max_web_logo_file)) {
        // Too large to be ours, or unreadable: of no use to the splash.
        platform::remove_file(file);
        return std::nullopt;
    }
    if (!is_valid_logo(bytes)) {
        platform::remove_file(file);
        return std::nullopt;
    }
    return bytes;
}

} // namespace online
