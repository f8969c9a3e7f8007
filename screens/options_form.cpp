/*
 * Shows the active user's sound, volume and language settings and applies changes as they are
 * made. on_create copies the options into the controls; the event strategies write back to that
 * same options object and then to the audio engine, if there is one. No step here saves or undoes,
 * so Back merely leaves. A change of language requests this screen anew.
 */
#include "screens/options_form.hpp"

#include "player_data/user_management.hpp"
#include "screens/host.hpp"
#include "screens/language_dialog.hpp"

#include <algorithm>

namespace OptionsForm {

Model::Model() : background(std::make_shared<screens::form_background>()) {}

// The top position is 64 - 4 = 60, so a stored 100 shows as 60, -5 as 0, and 30 stays 30.
int slider_position(int volume)
{
    // A hand-edited or older settings file may hold any number; the slider
    // shows the nearest position it has rather than refuse to open.
    return std::clamp(volume, 0, slider_maximum - slider_page);
}

namespace {

// Only the slider is clamped; the stored volume keeps its value until a scroll is handled.
void show_volume(notus::ownerdraw::slider_view& slider, int volume)
{
    slider.model().set_range(slider_maximum, slider_page, slider_position(volume));
    slider.update_model();
}

} // namespace

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    // A reference to the live options, so a write to them during the build would show up in the
    // reads below.
    const user_options& options = screens::current_host().user().options;
    screens::place_form_background(*m.background, res::item::options_background);
    auto button = [&](res::item_ref item) {
        auto b = m.template create_child<notus::ownerdraw::push_button>();
        screens::place_item(item, *b);
        return b;
    };
    m.back = button(res::item::options_back);
    m.language = button(res::item::options_language);
    m.sound = m.template create_child<notus::ownerdraw::checkbox>();
    screens::place_item(res::item::options_sound, *m.sound);
    m.sound->model().checked = options.sound;
    m.music = m.template create_child<notus::ownerdraw::slider_view>();
    m.effects = m.template create_child<notus::ownerdraw::slider_view>();
    screens::place_item(res::item::options_music_volume, *m.music);
    screens::place_item(res::item::options_effects_volume, *m.effects);
    show_volume(*m.music, options.music_volume);
    show_volume(*m.effects, options.effects_volume);
    m.form_label = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::item::options_title, *m.form_label);
    m.music_label = m.template create_child<options_label>();
    screens::place_item(res::item::options_music_caption, *m.music_label);
    m.effects_label = m.template create_child<options_label>();
    screens::place_item(res::item::options_effects_caption, *m.effects_label);
    // Set once both sliders hold their stored positions; from here on scroll events count.
    m.built = true;
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.back->window_object());
    return true;
}

// Handles Back alone. The other click strategy tests for its own two items, so the two never act
// on the same id unless the layout shares one.
bool back_ClickedStrategy::on_event(Model&, notus::impl::ev_clicked& c)
{
    if (c.id == res::item::options_back.item())
        screens::post_show_menu();
    return true;
}

bool slider_manager_button_clicked_strategy::on_event(Model& m, notus::impl::ev_scroll&)
{
    // Without this check, placing the music slider could store the effects slider's position
    // before on_create has read the saved effects volume.
    if (!m.built)
        return true;
    auto& h = screens::current_host();
    user_options& options = h.user().options;
    // Both positions are stored whichever slider moved, so moving one also replaces an
    // out-of-range volume of the other with its clamped position.
    options.music_volume = m.music->model().position;
    options.effects_volume = m.effects->model().position;
    // With no audio engine the choice is still kept in the options.
    if (auto* engine = h.audio()) {
        engine->set_music_volume(options.music_volume);
        engine->set_effects_volume(options.effects_volume);
    }
    return true;
}

bool checkbox_ClickedStrategy::on_event(Model& m, notus::impl::ev_clicked& c)
{
    auto& h = screens::current_host();
    if (c.id == res::item::options_sound.item()) {
        // The check box tells its owner before it flips: it still shows the old state.
        const bool switching_on = !m.sound->model().checked;
        h.user().options.sound = switching_on;
        if (auto* engine = h.audio()) {
            // The engine is called only when its state has to change: no resume unless it is
            // paused, no pause if it already is.
            if (switching_on && engine->paused())
                engine->resume();
            else if (!switching_on && !engine->paused())
                engine->pause();
        }
    } else if (c.id == res::item::options_language.item()) {
        commands::LanguageChangeCommand request(true);
        // The dialog reports through request, which is read once the call returns. If changed is
        // false, this screen stays as it is.
        show_change_language_dialog(request);
        // The screen is built again in the new language's texts and layout.
        if (request.changed)
            screens::post_show_options();
    }
    return true;
}

} // namespace OptionsForm

bool commands::ShowOptionsFormCommand::execute()
{
    auto& h = screens::current_host();
    h.make_current(std::make_shared<OptionsForm::screen>(h.main_frame()));
    return true;
}

namespace screens {

void post_show_options()
{
    // Handed to the host instead of run here, because the language button calls this from a
    // handler of the very screen being replaced. The lambda captures nothing, so it does not
    // depend on that screen still existing.
    current_host().post([] { commands::ShowOptionsFormCommand().execute(); });
}

} // namespace screens
