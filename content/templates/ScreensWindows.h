#pragma once
// The purpose message and the other small screens' windows.
namespace Kovalto::Content {

// Registers "GameStartMessage" and "SettingsModal".
void RegisterScreensWindows();

} // namespace Kovalto::Content
