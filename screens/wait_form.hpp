#pragma once
// The notice shown while the main thread is busy and handles no message
// (form 24): a box and one line. It has no input and no loop: the caller
// shows it, painted at once, does the work, and lets it go; the next frame
// repaints what lay beneath. Work that may take long (an upload) runs
// elsewhere behind the cancellable notice instead.
#include "screens/dialog_views.hpp"

#include <functional>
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

// The notice for work that runs on another thread while the window stays
// alive (form 25): the box, the line and a Cancel button, which has the focus.
class CancellableModel : public Model {
public:
    std::shared_ptr<screens::question_push_button> cancel; // item 3
    bool cancelled = false;
};

struct CreateCancellable {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct CancelClicked {
    bool on_event(CancellableModel& m, notus::impl::ev_clicked& c);
};

using cancellable_form = notus::managers::view_manager<CancellableModel, std::tuple<CreateCancellable, CancelClicked>>;

// Runs the frame step in a display scope of its own, with the notice as its
// only views, until `finished` says so, Cancel is pressed or the window is
// closed. True only when the work finished. The caller stops the work
// otherwise; a close stays raised for the loops around.
bool wait_cancellable(std::shared_ptr<notus::displays::display> parent, const std::function<bool()>& finished);

} // namespace wait_form
