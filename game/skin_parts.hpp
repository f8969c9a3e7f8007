#pragma once
// What the skin's own files share among themselves (the sprite tables,
// rendering, the bitmap cache, the document and the loader); not for the rest
// of the game.
#include <agg_trans_affine.h>

#include <string>
#include <vector>

#include "game/skin.hpp"
#include "graphics/svg_reader.hpp"

namespace skin::detail {

// The parsed shapes of one element and the transform that fits their box into
// width x height, centred on the origin (the turn and the move to the frame's
// centre are added per frame).
struct fitted_shape {
    agg::svg::path_renderer path;
    agg::trans_affine fit;
    bool drawable = false;
};
void fit_shape(const TiXmlElement& element, int width, int height, fitted_shape& out);
// The shape turned by `angle` about the target's centre, with `opacity`.
void draw_fitted(fitted_shape& shape, image& target, double opacity, double angle);

// A new transparent width x height surface.
image_ptr new_image(int width, int height);

// Throws load_stopped once request_load_stop() was called: every frame the
// loader renders asks first.
void stop_when_asked();

// The child elements of `e` in document order.
std::vector<const TiXmlElement*> children(const TiXmlElement& e);

// One `size` square frame per child of `parent` side by side, or the cache
// file <settings folder><name>.bmp when it holds whole frames of that size;
// `count` is set to the frames of the strip.
image_ptr effect_strip(const std::u16string& name, const TiXmlElement& parent, int size, int& count);

// Everything load_skin_document checks before it renders, at the current cell
// size, and every shape read as the loader will read it, nothing drawn: throws
// wrong_skin_data, or the SVG reader's exception for a shape it refuses.
void check_document(const std::string& xml_bytes);

} // namespace skin::detail
