#pragma once
// The notice shown while the main thread is busy and handles no message
// (form 24): a box and one line. It has no input and no loop: the caller
// shows it, painted at once, does the work, and lets it go; the next frame
// repaints what lay beneath.
#include "screens/dialog_views.hpp"

#include <memory>

namespace wait_form {

class Model {
public:
    virtual ~Model() = default;
    std::shared_ptr<screens::box_label> box;         // item 1
    std::shared_ptr<notus::ownerdraw::label> notice; // item 2
};

// Places the box and the notice from form 24 with their own texts.
struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

using form = notus::managers::view_manager<Model, std::tuple<Create>>;

// Builds the notice in the current scope and paints it into the window at
// once. Hold the result for the time of the work.
std::shared_ptr<form> show(std::shared_ptr<notus::displays::display> parent);
// The same on the screens' main frame.
std::shared_ptr<form> show();

} // namespace wait_form
