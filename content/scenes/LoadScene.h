#pragma once
namespace Kovalto::Content {
// The loading scene shown during scene changes: a title and the progress bar.
void BuildLoadScene();
} // namespace Kovalto::Content
