/*
 * Base for UI tests that supplies ready window templates and a way to register more. SetUp runs
 * the engine's own set-up first, then adds the content templates, the windows "A", "B" and "C",
 * and last the settings entry that lists the names that may be opened under "API". Tests open
 * windows with Api() as the tag, and can call RegisterWindow again for a listed name to swap in a
 * variant.
 */
#pragma once
// A clean engine with the content templates and a few small test windows registered under "API".
#include "content/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "src/ui/ModalManager.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTemplates.h"
#include "tests/support/EngineTest.h"

#include <string>

namespace mirel::test {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Kovalto::Content::RegisterTemplates();
        for (const char* name : {"A", "B", "C"})
            RegisterWindow(name);
        // Order matters: "A" has index 0. Opening a name missing here throws, so names that single
        // tests register later are listed too.
        engine::Resources::Add("WindowsSettings/API_WindowManagerSettings",
                               {{"$type", "WindowManagerSettings"},
                                {"_windowList", {"A", "B", "C", "Once", "Modal", "MenuPainelLogin"}}});
    }

    // A window with a title and a close button "Fechar"; `adjust` edits the template's Window.
    static void RegisterWindow(const std::string& name,
                               std::function<void(Kovalto::Manager::Window&)> adjust = nullptr) {
        Kovalto::UI::WindowTemplates::Register(name, [name, adjust](engine::GameObject* parent) {
            auto* root = engine::GameObject::Create(name, parent);
            root->AddComponent<engine::RectTransform>();
            auto* window = root->AddComponent<Kovalto::Manager::Window>();
            engine::GameObject::Create("Title", root)->AddComponent<engine::Text>("Janela " + name);
            auto* close = engine::GameObject::Create("CloseButton", root);
            window->closeButton = close->AddComponent<engine::Button>();
            engine::GameObject::Create("Text", close)->AddComponent<engine::Text>("Fechar");
            // Runs last, so it can override what was set above. It is called when the template is
            // built, so whatever it captures by reference must still exist then.
            if (adjust) adjust(*window);
            return root;
        });
    }

    static Kovalto::Tag::LocalizeTag Api() { return Kovalto::Tag::LocalizeTag("API"); }
};

} // namespace mirel::test
