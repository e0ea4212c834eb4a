#pragma once
namespace Kovalto::Content {
// Scene 0: one Launcher.
void BuildStartScene();
} // namespace Kovalto::Content
