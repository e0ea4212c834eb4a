#pragma once
// The purpose message and the other small screens' windows.
namespace Kovalto::Content {

// Registers "GameStartMessage".
void RegisterScreensWindows();

} // namespace Kovalto::Content
