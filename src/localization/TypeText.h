#pragma once
// Which kind of text field a localized text component writes into.
namespace Kovalto {

enum class TypeText { None = 0, EngineText = 1, RichText = 2 };

} // namespace Kovalto
