#pragma once
// The FAQ list: questions loaded from the backend ("MirelFAQ"), each followed by its answer,
// hidden until the question is pressed. A failed load hides the panel and shows the error popup.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "src/backend/ServerResult.h"
#include "src/backend/URLId.h"
#include "src/screens/FAQRecords.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class RectTransform;
} // namespace engine

namespace Kovalto::Screens {

class PanelScrollingFAQ : public engine::ComponentOf<PanelScrollingFAQ> {
public:
    static constexpr const char* kUrlId = "MirelFAQ";

    float value = 0, RectValue = 0;
    engine::Ref<engine::GameObject> questionPrefab, answerPrefab;
    std::vector<engine::Ref<engine::GameObject>> questions, answer;
    Networking::URLId FAQ_RequestUrl{"API", kUrlId};
    bool isTest = false;
    std::string serverResult; // the sample reply used when isTest
    engine::Ref<engine::RectTransform> chargePainel;
    std::string privacyPolicyUrl = "mirel://app/privacy-policy";
    engine::Ref<engine::Button> privacyButton; // bound to OpenUrl when the panel wakes

    void Awake() override;
    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override;
    void OpenUrl();
    // Builds the list from a reply (or reports its failure).
    void HandleReply(const Networking::ServerResult<DataFAQ>& reply);

private:
    void Build(const DataFAQ& data);
    bool _loading = false;
};

// The older FAQ panel: answers laid out in the scene; one call hides them all again.
class PanelScrolling : public engine::ComponentOf<PanelScrolling> {
public:
    float value = 0, RectValue = 0;
    std::vector<engine::Ref<engine::GameObject>> answer;
    float answer_value = 0;
    std::string privacyPolicyUrl = "mirel://app/privacy-policy";

    void RemapRefs(const engine::RefRemapper& map) override { map.All(answer); }
    void OpenUrl();
    // Hides every answer and puts the panel's top edge back (offset 0).
    void CloseAnswer();
};

} // namespace Kovalto::Screens
