/*
 * Offers the player a daily challenge in a modal window and stores the answer. Start() fetches the
 * challenges, Offer() lets the database pick the one to show, Open() fills the window and wires
 * its buttons, and both buttons end in Answer(). The steps are joined by callbacks, so each checks
 * that this component still exists before using it. `challengeData` carries the shown challenge
 * from Open() to the answer, and `_answering` blocks a second answer while one is being stored.
 */
#include "src/offers/DailyChallenge.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "src/backend/JsonReader.h"
#include "src/backend/KovaltoRequests.h"
#include "src/core/MirelUtility.h"
#include "src/database/DB_Controller.h"
#include "src/database/Player.h"
#include "src/database/SavePoints.h"
#include "src/localization/LocalizeTag.h"
#include "src/ui/Loading.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

namespace Kovalto {

using DataBase::DB_Controller;
using DataBase::Player;

void DailyChallenge::Start() {
    if (!Player::current) return;
    // Test mode replaces just the server request: the parsed JSON still goes through Offer() and
    // its database step.
    if (isTestMode) {
        try {
            if (auto parsed = Networking::JsonReader::Parse<Networking::DailyChallenges>(jsonTest)) Offer(*parsed);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("The daily challenge test JSON does not read: ") + e.what());
        }
        return;
    }
    engine::Ref<DailyChallenge> self(this);
    Networking::KovaltoRequests::GetDailyChallenges([self](Networking::ServerResult<Networking::DailyChallenges> r) {
        // A failed request or a refusal ends the flow silently.
        if (!self || !r.isSuccess || !r.result || !r.result->success) return;
        self->Offer(*r.result);
    });
}

void DailyChallenge::Offer(Networking::DailyChallenges challenges) {
    auto schema = DB_Controller::dbSchema;
    if (!schema || !Player::current) return;
    engine::Ref<DailyChallenge> self(this);
    schema->GetDailyChallenge(*Player::current, std::move(challenges),
                              [self](const DataBase::ServerResult<std::optional<Networking::DailyChallengeData>>& r) {
                                  // `r.result` is an optional, so a successful call without a
                                  // challenge opens no window.
                                  if (!self || !r.isSuccess || !r.result) return;
                                  self->Open(*r.result);
                              });
}

void DailyChallenge::Open(const Networking::DailyChallengeData& challenge) {
    challengeData = challenge;
    auto* window = Manager::WindowManager::SetWindow(Tag::LocalizeTag(tagModal), kWindowName, false, false);
    auto* modal = window ? window->gameObject()->GetComponentInChildren<DailyChallangeModal>() : nullptr;
    if (!modal) return;
    if (modal->description)
        modal->description->text = "<b><size=70>" + challenge.title + "</size></b>\n\n<size=60>" +
                                   challenge.description + "</size>";
    if (modal->points) modal->points->text = "+" + std::to_string(challenge.points) + " Pontos";
    engine::Ref<DailyChallenge> self(this);
    // Shared by the no and close buttons, so closing the window counts as declining and is stored
    // as an answer.
    auto no = [self] {
        if (self) self->IDontWant();
    };
    if (modal->yesButton) modal->yesButton->onClick.AddListener([self] {
        if (self) self->IWantNow();
    });
    if (modal->noButton) modal->noButton->onClick.AddListener(no);
    if (modal->closeButton) modal->closeButton->onClick.AddListener(no);
}

void DailyChallenge::IWantNow() {
    // Tested before the link opens, so a second click during storing neither opens it again nor
    // sends another answer.
    if (_answering) return;
    engine::Application::OpenURL(MirelUtility::ModifyRequestUrl(challengeData.url, kCampaignPrefix));
    Answer(true);
}

void DailyChallenge::IDontWant() {
    if (_answering) return;
    Answer(false);
}

void DailyChallenge::Answer(bool answer) {
    auto schema = DB_Controller::dbSchema;
    auto player = Player::current;
    if (!schema || !player) return;
    _answering = true;
    Loading::ShowLoading();
    // The callbacks and writes below work from this copy, so a later Open() replacing
    // `challengeData` can't alter an answer under way.
    auto challenge = challengeData;
    engine::Ref<DailyChallenge> self(this);
    // Ends both storing paths. The window and the loading display close on failure too, and even
    // when this component is gone; just the flag needs `self`.
    auto done = [self, answer](const DataBase::ServerResultBase& r) {
        if (!r.isSuccess)
            engine::Log::Error("The daily challenge answer was not stored: " + r.Message());
        else if (!answer)
            engine::Log::Error("Daily challenge declined.");
        Manager::WindowManager::CloseWindow(kWindowName);
        Loading::CloseLoading();
        if (self) self->_answering = false;
    };
    // An accepted answer lands in the update that books its points, so neither is ever kept without
    // the other; once it is stored the challenge is never offered again, and the gain key lets the
    // points be booked only once.
    if (answer) {
        DataBase::SaveDailyChallengePoints save(challenge);
        DataBase::SavePointsData points = save.SavePoints();
        auto writes = schema->DailyChallengeAnswerWrites(*player, challenge, true);
        // With no answer writes to attach, the points are not booked and control goes on to the
        // plain store at the end.
        if (!writes.empty()) {
            const std::string key = points.type_gain;
            // Held weakly so that the pending booking doesn't keep the player alive.
            std::weak_ptr<Player> weak = player;
            // A true return means the booking was taken on and its callback will run `done`, hence
            // the return. On false `writes` has been moved from and must not be reused; the call
            // at the end builds on `challenge` instead.
            if (player->SetPointsDB(points._points, key, points.desc, std::move(writes),
                                    [weak, key, done](const DataBase::ServerResultBase& r) {
                                        if (!r.isSuccess)
                                            if (auto p = weak.lock()) p->UndoRefusedBooking(key);
                                        done(r);
                                    }))
                return;
        }
        // Refused (the key is already booked): the answer is still stored, so it is not offered again.
    }
    // Reached by each declined answer, and by an accepted one whose booking was not started; it
    // stores the answer without points.
    schema->SetDailyChallengeAnswer(*player, challenge, answer, done);
}

} // namespace Kovalto
