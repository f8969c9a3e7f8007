#pragma once
// The two device slots through which drawing finds its target, and the
// start-up background that is copied onto the screen. Main thread only.
#include "graphics/surface.hpp"

#include <memory>

namespace notus::impl::details {

// The back buffer of the main window; empty until the first resize.
std::shared_ptr<GDIBuffer>& screen_device();

// The surface the primitives and the text draw on: the screen device, except
// while an image-cache entry is being drawn. Whoever points it elsewhere points
// it back at the screen device when done.
std::shared_ptr<GDIBuffer>& current_target();

// What a window resize does to the slots: a new back buffer of the client
// size with every byte 0xE1 becomes the screen device and the current target.
// The old buffer's drawings are lost.
void replace_screen_device(int width, int height, void* window = nullptr);

} // namespace notus::impl::details

// The start-up background: a surface of the screen's size holding the logo
// stretched to the window (see bitmap.hpp). Empty until the main run makes it.
std::shared_ptr<notus::traits::device::offscreen>& background_surface();

// Resets the screen device's clip box to the whole buffer and copies the
// background onto it at (0, 0) without blending; only the part both surfaces
// cover is copied. Without a screen device or a background nothing happens.
// Returns true.
bool draw_background_surface();

// Copies the background onto the screen device only inside its current clip
// box: a repaint pass sets that box to the part being repainted, and nothing
// outside it may change, since only that part is presented. Returns true.
bool draw_background_surface_in_clip();
