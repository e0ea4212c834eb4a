#pragma once
namespace Kovalto::Content {
// The map scene (named by "Scriptable/MapSwitcher"): the level map with its last-level node, the
// end-of-levels notice, the win menu and the points bar. Levels are played in this scene.
void BuildMapScene();
} // namespace Kovalto::Content
