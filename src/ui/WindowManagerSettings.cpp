/*
 * Resolves a tag and a name or index to a window template. The name lists of all tags are loaded
 * together and cached until an engine reset; a lookup then goes from the tag to its list and from
 * the listed name to WindowTemplates. A tag without settings gives an empty answer (null, -1 or
 * 0), while a listed name without a usable template throws.
 */
#include "src/ui/WindowManagerSettings.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Resources.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTemplates.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Kovalto::Manager {
namespace {

const WindowManagerSettings* Find(const Tag::LocalizeTag& tag) {
    auto& all = WindowManagerSettings::_instanceDictionaryWindowSettings();
    auto it = all.find(tag.tag);
    return it == all.end() ? nullptr : &it->second;
}

Window* Template(const std::string& name) {
    engine::GameObject* go = UI::WindowTemplates::Get(name);
    Window* w = go ? go->GetComponent<Window>() : nullptr;
    if (!w) throw std::runtime_error("The window template \"" + name + "\" does not exist or has no Window.");
    return w;
}

} // namespace

WindowManagerSettings WindowManagerSettings::FromJson(const nlohmann::json& j) {
    WindowManagerSettings s;
    // Entries that are not strings are skipped and the later ones move up: ["A", 5, "B"] puts B at
    // index 1.
    for (auto& name : j.value("_windowList", nlohmann::json::array()))
        if (name.is_string()) s._windowList.push_back(name.get<std::string>());
    return s;
}

WindowManagerSettings::DictionaryWindow& WindowManagerSettings::_instanceDictionaryWindowSettings() {
    static engine::ResetStatic<std::unique_ptr<DictionaryWindow>> cache;
    // The pointer tells "not loaded yet" from "loaded but empty", so a project without settings
    // assets does not search for them at each lookup.
    auto& map = cache.Get();
    if (!map) {
        map = std::make_unique<DictionaryWindow>();
        // A tag without an asset gets no entry, which is how Find later knows that it has no
        // settings.
        for (const std::string& tag : Tag::LocalizeTag::GetTags())
            if (auto json = engine::Resources::LoadJson(ResourcePath(tag))) (*map)[tag] = FromJson(*json);
    }
    return *map;
}

Window* WindowManagerSettings::GetWindow(const Tag::LocalizeTag& tag, const std::string& name) {
    const auto* s = Find(tag);
    if (!s) return nullptr;
    // Checked before the template is fetched, so a registered template stays out of reach for a
    // tag that does not list it.
    if (std::find(s->_windowList.begin(), s->_windowList.end(), name) == s->_windowList.end())
        throw std::runtime_error("The window \"" + name + "\" is not in the window settings of the tag \"" +
                                 tag.tag + "\".");
    return Template(name);
}

Window* WindowManagerSettings::GetWindow(const Tag::LocalizeTag& tag, int index) {
    const auto* s = Find(tag);
    // An index out of range gives nullptr, but a valid index whose name has no template still
    // throws.
    if (!s || index < 0 || index >= static_cast<int>(s->_windowList.size())) return nullptr;
    return Template(s->_windowList[static_cast<size_t>(index)]);
}

int WindowManagerSettings::GetWindowIndexOf(const Tag::LocalizeTag& tag, const Window* window) {
    const auto* s = Find(tag);
    if (!s || !window) return -1;
    // Matched by name, so a template and its instances give the same index. A name listed twice
    // gives the first place: with A, B, A the answer for A is 0.
    auto it = std::find(s->_windowList.begin(), s->_windowList.end(), window->NameWindow());
    return it == s->_windowList.end() ? -1 : static_cast<int>(it - s->_windowList.begin());
}

int WindowManagerSettings::WindowsCount(const Tag::LocalizeTag& tag) {
    const auto* s = Find(tag);
    return s ? static_cast<int>(s->_windowList.size()) : 0;
}

bool WindowManagerSettings::ContainsWindow(const Tag::LocalizeTag& tag, const Window* window) {
    return GetWindowIndexOf(tag, window) >= 0;
}

} // namespace Kovalto::Manager
