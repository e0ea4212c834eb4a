#pragma once
namespace Kovalto::Content {
// Scene 1: the home screen.
void BuildMainScene();
} // namespace Kovalto::Content
