// Entry point shared by the three programs.
#include "APP/MyApp.h"

wxIMPLEMENT_APP(MyApp);
