#pragma once
// What an editor would hold: the scene build list and the window templates, installed at start.
namespace Kovalto::Content {

// Installs the build list (0 start-up, 1 "main", the map, "LoadScene") and registers templates.
void Install();

} // namespace Kovalto::Content
