// Version text and build variant of the program; used by the main window title and the About box.
#pragma once

namespace BuildInfo {
// The program's version text ("1.04").
const char* VersionText();
// "Pelistra 3 ver " followed by the version text.
const char* TitleText();
}  // namespace BuildInfo

// Provided by the variant objects each program links (HDF5Support*.cpp, ExrSupport*.cpp).
bool HDF5ReaderAvailable();
bool ExrWriterAvailable();
