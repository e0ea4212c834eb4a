#pragma once
// A fresh folder for one benchmark's files, inside a temporary folder of this run alone (removed
// when the run ends), so two runs at once never share files.
#include <string>

namespace mirel::bench {

std::string BenchFolder(const std::string& name);

} // namespace mirel::bench
