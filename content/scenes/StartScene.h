#pragma once
namespace Kovalto::Content {
// Scene 0: the Launcher, the cloud platform check and the remote-configuration manager.
void BuildStartScene();
} // namespace Kovalto::Content
