#include "tools/gui_gallery/controls_page.hpp"
#include "tools/gui_gallery/framework_page.hpp"
#include "tools/gui_gallery/gallery.hpp"

namespace gallery {

// Every page of the gallery; a new family of pages adds its register call here.
void register_all_pages()
{
    if (!pages().empty())
        return;
    register_framework_pages();
    register_controls_pages();
}

} // namespace gallery
