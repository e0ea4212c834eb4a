#pragma once
// The screens of advertising: the map's lives shop (a rewarded video refills the lives), the home
// screen's button for another of the maker's games, and the window that presents that game.
namespace engine {
class GameObject;
}

namespace Kovalto::Content {

// The lives counter with its "more lives" button and the "LiveShop" menu, on the map scene.
void AddLivesShop();
// The promotion button (hidden until due) under the home screen's canvas.
void AddOtherGamesButton(engine::GameObject* home);
// The "MeetOtherGamesModal" window template.
engine::GameObject* BuildMeetOtherGamesWindow(engine::GameObject* parent);

} // namespace Kovalto::Content
