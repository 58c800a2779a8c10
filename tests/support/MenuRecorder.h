#pragma once

// A stand-in for the desktop's pop-up menus: records the menus a component asks to show
// through an EditorMenu::Show seam, with their options and callbacks.

#include "toolbar/EditorMenu.h"

#include <memory>
#include <vector>

namespace lumbra_test
{
/** The menus asked to show, with their callbacks (owned here, as the desktop would). */
struct MenuRecorder
{
    struct Shown
    {
        juce::PopupMenu menu;
        juce::PopupMenu::Options options;
        std::unique_ptr<juce::ModalComponentManager::Callback> callback;
    };

    EditorMenu::Show shower()
    {
        return [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                       juce::ModalComponentManager::Callback* callback) {
            shown.push_back ({menu, options, std::unique_ptr<juce::ModalComponentManager::Callback> (callback)});
        };
    }

    /** The user picks an item of the last menu (0: dismissed). */
    void choose (int id) { shown.back().callback->modalStateFinished (id); }

    std::vector<Shown> shown;
};
} // namespace lumbra_test
