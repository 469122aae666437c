// Version text shared by all three programs.
#include "BASE/BuildInfo.h"

namespace BuildInfo {
const char* VersionText() { return "1.04"; }
const char* TitleText() { return "Pelistra 3 ver 1.04"; }
}  // namespace BuildInfo
