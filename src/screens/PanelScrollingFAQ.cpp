/*
 * Fills a panel with questions and answers taken from a backend reply. Start requests the reply or
 * parses a sample, HandleReply ends the loading state and rejects failures, and Build creates a
 * pair of objects per question and wires the press that shows or hides its answer. A second
 * component in the same namespace works on a list of answers it is given and creates none.
 */
#include "src/screens/PanelScrollingFAQ.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/backend/ServerRequests.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"

#include <algorithm>

namespace Kovalto::Screens {

void PanelScrollingFAQ::RemapRefs(const engine::RefRemapper& map) {
    map(questionPrefab);
    map(answerPrefab);
    map.All(questions);
    map.All(answer);
    map(chargePainel);
    map(privacyButton);
}

void PanelScrollingFAQ::Awake() {
    engine::Ref<PanelScrollingFAQ> self(this);
    if (privacyButton)
        privacyButton->onClick.AddListener([self] {
            if (self) self->OpenUrl();
        });
}

void PanelScrollingFAQ::Start() {
    // The sample goes through the same parser and handler as a live reply. It runs with _loading
    // still false, so no overlay is closed.
    if (isTest) {
        HandleReply(Networking::ServerRequests::ParseReply<DataFAQ>(Networking::RequestStatus::Success,
                                                                    serverResult, ""));
        return;
    }
    if (chargePainel) Loading::ShowLoading(chargePainel.get());
    // Tells HandleReply that an overlay was requested and has to be closed.
    _loading = true;
    engine::Ref<PanelScrollingFAQ> self(this);
    // On the static host: the reply may outlive a window closed meanwhile (the guard drops it).
    Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
        Networking::ServerRequests::ClassRequestURL<DataFAQ>(FAQ_RequestUrl.GetURL(),
                                                             [self](Networking::ServerResult<DataFAQ> reply) {
                                                                 if (self) self->HandleReply(reply);
                                                             }));
}

void PanelScrollingFAQ::HandleReply(const Networking::ServerResult<DataFAQ>& reply) {
    // Closes only what Start opened; a call made outside a request leaves the loading display
    // alone.
    if (_loading && chargePainel) Loading::CloseLoading(chargePainel.get());
    _loading = false;
    if (!reply.isSuccess || !reply.result) {
        engine::Log::Error("Error Server Check Connection!");
        gameObject()->SetActive(false);
        MirelGUIStyle::ShowPopupError("");
        return;
    }
    Build(*reply.result);
}

void PanelScrollingFAQ::Build(const DataFAQ& data) {
    // Each entry needs one object of both kinds, so with either prefab missing nothing is built.
    if (!questionPrefab || !answerPrefab) return;
    // A paged reply may announce more questions than it carries: only those it carries are shown.
    size_t count = std::min(static_cast<size_t>(std::max(data.total, 0)), data.data.size());
    // A negative total was raised to 0 before the cast, since -1 as size_t would be huge and let
    // the whole page through. A total of 30 with 10 carried gives 10 rounds.
    for (size_t i = 0; i < count; ++i) {
        const auto& q = data.data[i];
        auto* question = engine::Instantiate(questionPrefab.get(), gameObject());
        question->SetActive(true);
        if (auto* t = question->GetComponentInChildren<engine::Text>(true)) t->text = q.description;
        // Created right after its question under the same parent, so that each answer follows the
        // question it belongs to.
        auto* item = engine::Instantiate(answerPrefab.get(), gameObject());
        item->SetActive(true);
        if (auto* t = item->GetComponentInChildren<engine::Text>(true))
            t->text = q.faq_answer.empty() ? std::string() : q.faq_answer.front().description;
        // The two lists grow together: questions[i] and answer[i] belong to the same entry.
        questions.push_back(question->ref());
        answer.push_back(item->ref());
        if (auto* b = question->GetComponentInChildren<engine::Button>(true)) {
            // The listener holds this entry's own answer, so a press toggles that one and leaves
            // the other answers as they are.
            engine::Ref<engine::GameObject> shown = item->ref();
            b->onClick.AddListener([shown] {
                if (shown) shown->SetActive(!shown->activeSelf());
            });
        }
    }
    // Shown once so their sizes are computed, then hidden until asked for.
    for (auto& a : answer)
        if (a) a->SetActive(false);
}

void PanelScrollingFAQ::OpenUrl() {
    engine::Application::OpenURL(privacyPolicyUrl);
}

void PanelScrolling::OpenUrl() {
    engine::Application::OpenURL(privacyPolicyUrl);
}

void PanelScrolling::CloseAnswer() {
    for (auto& a : answer)
        if (a) a->SetActive(false);
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        // The top offset is the distance of the upper edge from the upper anchor.
        float top = rect->anchoredPosition.y + rect->sizeDelta.y * (1 - rect->pivot.y);
        rect->sizeDelta.y -= top;
        rect->anchoredPosition.y -= top * (1 - rect->pivot.y);
    }
}

} // namespace Kovalto::Screens
